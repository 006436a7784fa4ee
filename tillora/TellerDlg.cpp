// The login form's run-time class and its Initialize and Show, which make no window.
#include "TellerDlg.h"
#include "TellerDialogIds.h"

IMPLEMENT_DYNAMIC(TellerDlg, CBasicDlg)

BEGIN_MESSAGE_MAP(TellerDlg, CBasicDlg)
END_MESSAGE_MAP()

TellerDlg::TellerDlg(CWnd* parent) : CBasicDlg(IDD_TELLER, parent) {}

long TellerDlg::Initialize(ToolkitUnknownPtr)
{
    return 0;
}

// The login form is shown by nothing: no window is made.
long TellerDlg::Show(ToolkitUnknownPtr, long, long)
{
    return 0;
}
