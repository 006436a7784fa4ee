// _IGuestView of a dialog object: the host's view calls (keys, size, caption, close). Key
// forwarding and resizing switch to the module's own state inside the dialog.
#pragma once
#include "DialogInterfaceDLG.h"
#include <Vistrel.h>

// Runs each host view call as a lambda inside the base's Call, which forwards it to the dialog
// held in m_dlg. Calls that return a value also hand their out pointers to Call. The dialog must
// be set in the part before the first call arrives.
template <class CoX, class XDlg, class Interface, const IID* piid, const GUID* plibid>
using IGuestViewDLG = DialogInterfaceDLG<CoX, XDlg, Interface, piid, plibid>;

template <class CoX, class XDlg, const GUID* plibid>
class ATL_NO_VTABLE IGuestViewImpl : public IGuestViewDLG<CoX, XDlg, _IGuestView, &IID__IGuestView, plibid> {
public:
    STDMETHOD(KeyDown)(long keyCode, long repeatCount, long flags, long* result)
    {
        // The casts keep the bits: flags of -1073741823 reach the dialog as 0xC0000001.
        return this->Call(
            [&] {
                *result = this->m_dlg->ForwardKeyDown(static_cast<UINT>(keyCode), static_cast<UINT>(repeatCount),
                                                      static_cast<UINT>(flags));
            },
            result);
    }
    STDMETHOD(Resize)(long cx, long cy)
    {
        return this->Call([&] { this->m_dlg->Resize(cx, cy); });
    }
    STDMETHOD(GetGuestFlag)(long* flag)
    {
        return this->Call([&] { *flag = this->m_dlg->GetGuestFlag(); }, flag);
    }
    // 0 and 0 while the dialog has no window.
    STDMETHOD(GetClientSize)(long* cx, long* cy)
    {
        return this->Call(
            [&] {
                // Starting from 0 gives the caller 0 if the dialog leaves a size untouched, and
                // the out values are written only after the dialog's call has returned.
                long width = 0, height = 0;
                this->m_dlg->GetClientSize(&width, &height);
                *cx = width;
                *cy = height;
            },
            cx, cy);
    }
    STDMETHOD(GetCaption)(BSTR* caption)
    {
        return this->Call([&] { *caption = OutString(this->m_dlg->GetCaption()); }, caption);
    }
    STDMETHOD(Close)()
    {
        return this->Call([&] { this->m_dlg->Close(); });
    }
    STDMETHOD(Notify)(long code)
    {
        return this->Call([&] { this->m_dlg->Notify(code); });
    }
};
