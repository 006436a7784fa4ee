// Creating and deleting the dialog a dialog object owns, under the module's own state.
#pragma once
#include <CBasicDlg.h>

template <class XDlg>
XDlg* CreateOwnedDialog(Handler* owner)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    XDlg* dialog = new XDlg(nullptr);   // no window yet, so no parent
    dialog->m_handler = owner;
    return dialog;
}

namespace dialog_life {
// Reads the framework's "in WM_DESTROY" mark, which it keeps for its own classes.
struct DestroyMark : CWnd {
    static bool Set(const CWnd* wnd) { return (wnd->*(&DestroyMark::m_nFlags) & WF_DESTROYING) != 0; }
};
} // namespace dialog_life

// The window goes first, while the dialog is still whole, so that its WM_DESTROY work (call
// unsubscription, the subclasses' clean-up) runs; a window already in its WM_DESTROY (whose
// end released the object) is left to finish.
inline void DeleteOwnedDialog(CBasicDlg* dialog)
{
    if (!dialog)
        return;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        if (dialog->m_hWnd && ::IsWindow(dialog->m_hWnd) && !dialog_life::DestroyMark::Set(dialog))
            dialog->DestroyWindow();
    } catch (...) {
    }
    try {
        delete dialog;
    } catch (...) {
    }
}
