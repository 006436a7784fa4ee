// _IBarcodeClient of the receipt screen's object: one call per scanned code, handed to
// XDlg::OnBarcode(_bstr_t code, ToolkitUnknownPtr source) whole, to its string length (a NUL
// inside does not cut it short). A null code is empty text.
#pragma once
#include "DialogInterfaceDLG.h"
#include <Barcode.h>
#include <CBasicDlg.h>

template <class CoX, class XDlg, class Interface, const IID* piid, const GUID* plibid>
using IBarcodeClientDLG = DialogInterfaceDLG<CoX, XDlg, Interface, piid, plibid>;

template <class CoX, class XDlg, const GUID* plibid>
class ATL_NO_VTABLE IBarcodeClientImpl
    : public IBarcodeClientDLG<CoX, XDlg, _IBarcodeClient, &IID__IBarcodeClient, plibid> {
public:
    STDMETHOD(OnBarcodeScanned)(BSTR code, IUnknown* source)
    {
        return this->Call([&] { this->m_dlg->OnBarcode(_bstr_t(code, true), ToolkitUnknownPtr(source, true)); });
    }
};
