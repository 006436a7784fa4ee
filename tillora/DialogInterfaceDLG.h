// The lower layer of every interface part of Tillora's dialog objects: the dispatch
// implementation of one dual interface over its type library (version 1.0, loaded on first
// use) and the dialog the part forwards to. Only the owning class writes the dialog pointer,
// in its constructor. The named layers (IDialogDLG, ISDNEventsDLG, IGuestViewDLG,
// IBarcodeClientDLG, IRetailReceiptDlgDLG) are this template.
#pragma once
#include "ComShell.h"
#include <atlbase.h>
#include <atlcom.h>

template <class CoX, class XDlg, class Interface, const IID* piid, const GUID* plibid>
class ATL_NO_VTABLE DialogInterfaceDLG : public IDispatchImpl<Interface, piid, plibid, 1, 0> {
public:
    XDlg* m_dlg = nullptr;

protected:
    // Out-parameters are checked and emptied first; nothing escapes the COM frame.
    template <class Body, class... Outs>
    static HRESULT Call(Body&& body, Outs*... outs)
    {
        return ComCall(*piid, body, outs...);
    }
};
