// The tellers list's run-time class and its Show through the teller lists' one way of
// showing.
#include "TellersListDlg.h"
#include "TellerDialogShow.h"
#include "TellerDialogIds.h"

IMPLEMENT_DYNAMIC(TellersListDlg, CBasicDlg)

BEGIN_MESSAGE_MAP(TellersListDlg, CBasicDlg)
END_MESSAGE_MAP()

TellersListDlg::TellersListDlg(CWnd* parent) : CBasicDlg(IDD_TELLERSLIST, parent) {}

long TellersListDlg::Initialize(ToolkitUnknownPtr)
{
    return 0;
}

long TellersListDlg::Show(ToolkitUnknownPtr, long parentWindow, long)
{
    ShowTellerDialog(*this, parentWindow);
    return 0;
}
