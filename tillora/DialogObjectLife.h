// Creating and deleting the dialog a dialog object owns, under the module's own state.
#pragma once
#include <BestEffort.h>
#include <CBasicDlg.h>
#include <atlbase.h>
#include <atlcom.h>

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

// The dialog's window, unless it is already in its WM_DESTROY (whose end may have released
// the object): that one is left to finish.
inline void DestroyOwnedWindow(CBasicDlg* dialog)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    BestEffort(Dropped::InTeardown, [&] {
        if (dialog->m_hWnd && ::IsWindow(dialog->m_hWnd) && !dialog_life::DestroyMark::Set(dialog))
            dialog->DestroyWindow();
    });
}

// The window goes first, while the dialog is still whole, so that its WM_DESTROY work (call
// unsubscription, the subclasses' clean-up) runs.
inline void DeleteOwnedDialog(CBasicDlg* dialog)
{
    if (!dialog)
        return;
    DestroyOwnedWindow(dialog);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    BestEffort(Dropped::InTeardown, [&] { delete dialog; });
}

// A release of a dialog object (its InternalRelease). While the window exists its event
// subscriptions hold the object (source -> object -> dialog -> window -> subscription): once
// nothing else does, the host has let it go, and the object with a window that still takes
// events would live on for ever. The window goes then, its subscriptions with it, and the
// object after them. So too when no subscription holds the object: its last release must not
// delete it under a live window, whose WM_DESTROY work calls the object it belongs to.
template <class CoX>
ULONG ReleaseDialogObject(CoX& object, CBasicDlg* dialog)
{
    typedef CComObjectRootEx<CComSingleThreadModel> Root;
    const ULONG left = object.Root::InternalRelease();
    if (!dialog || static_cast<long>(left) > dialog->m_ownerRefsHeld || !dialog->m_hWnd ||
        !::IsWindow(dialog->m_hWnd) || dialog_life::DestroyMark::Set(dialog))
        return left;
    object.Root::InternalAddRef();
    DestroyOwnedWindow(dialog);
    return object.Root::InternalRelease();
}
