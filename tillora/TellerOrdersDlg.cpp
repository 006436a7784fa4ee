// The orders list's run-time class and its Show, which registers the date pickers' window
// class before the dialog is made.
#include "TellerOrdersDlg.h"
#include "TellerDialogShow.h"
#include "TellerDialogIds.h"
#include <commctrl.h>

IMPLEMENT_DYNAMIC(TellerOrdersDlg, CBasicDlg)

BEGIN_MESSAGE_MAP(TellerOrdersDlg, CBasicDlg)
END_MESSAGE_MAP()

TellerOrdersDlg::TellerOrdersDlg(CWnd* parent) : CBasicDlg(IDD_TELLERORDERS, parent) {}

long TellerOrdersDlg::Initialize(ToolkitUnknownPtr)
{
    return 0;
}

long TellerOrdersDlg::Show(ToolkitUnknownPtr, long parentWindow, long)
{
    // The template's date pickers need their window class before the dialog is made.
    INITCOMMONCONTROLSEX classes = { sizeof(classes), ICC_DATE_CLASSES };
    ::InitCommonControlsEx(&classes);
    ShowTellerDialog(*this, parentWindow);
    return 0;
}
