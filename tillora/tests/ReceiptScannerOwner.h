// The screen's owner as the module's COM object is to the till's scanner: the screen subscribes
// it to the host's BarcodeSource, and it hands every code to the screen through the module's
// own barcode part (IBarcodeClientImpl), so a scan takes the path it takes in the shop. The
// part's dispatch needs the module object: a program using this defines `_Module`.
#pragma once
#include <IBarcodeClientImpl.h>
#include <RetailReceiptDlg.h>
#include <Handler.h>
#include <ComDouble.h>

namespace receipt_screen {

class ScannerOwner : public IBarcodeClientImpl<ScannerOwner, RetailReceiptDlg, &LIBID_BARCODELib>, public Handler {
public:
    explicit ScannerOwner(RetailReceiptDlg* screen) { m_dlg = screen; }

    IUnknown* GetUnknown() override { return static_cast<_IBarcodeClient*>(this); }
    CLSID GetObjectCLSID() override { return CLSID_NULL; }

    STDMETHODIMP QueryInterface(REFIID iid, void** p) override
    {
        const bool answers = iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__IBarcodeClient;
        return testsupport::HandOut(answers ? static_cast<_IBarcodeClient*>(this) : nullptr, p, false);
    }
    // The test's fixture owns it and outlives every subscription.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};

} // namespace receipt_screen
