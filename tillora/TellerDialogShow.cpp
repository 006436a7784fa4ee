// Showing a teller list through the host, or embedded in the window the host gives, with the
// host's handle checked before the dialog is made in it.
#include "TellerDialogShow.h"

void ShowTellerDialog(CBasicDlg& dialog, long parentWindow)
{
    if (parentWindow == 0) {
        dialog.ShowThroughHost();
        return;
    }
    CreateEmbedded(dialog, parentWindow);
}

void CreateEmbedded(CBasicDlg& dialog, long parentWindow)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The host passes the window handle as a 32-bit value; handles are sign-extended.
    HWND parent = reinterpret_cast<HWND>(static_cast<LONG_PTR>(parentWindow));
    if (!::IsWindow(parent))
        _com_issue_error(E_INVALIDARG);
    const int created = dialog.CreateHosted(CWnd::FromHandle(parent));
    if (created == -1)
        _com_issue_error(E_OUTOFMEMORY);
    if (created == 0)
        _com_issue_error(E_FAIL);
}
