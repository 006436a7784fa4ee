// The till's scanner: one object per process (a singleton class object), so the host's shell
// that feeds it and the screens that listen to it meet on the same object. Scan hands the code
// to every advised _IBarcodeClient in advise order, through the client's own vtable (a client
// that merges several dual interfaces behind one IDispatch still gets the right method), on
// the calling thread, which is the user-interface thread. A client that fails does not stop
// the others; its failure is journaled and Scan counts only the clients that took the code.
#pragma once
#include <Barcode.h>
#include <BarcodeRegistrar.h>
#include <atlbase.h>
#include <atlcom.h>

class ATL_NO_VTABLE BarcodeSource : public CComObjectRootEx<CComSingleThreadModel>,
                                    public CComCoClass<BarcodeSource, &CLSID_BarcodeSource>,
                                    public IDispatchImpl<_IBarcodeSource, &IID__IBarcodeSource, &LIBID_BARCODELib, 1, 0>,
                                    public ISupportErrorInfoImpl<&IID__IBarcodeSource>,
                                    public IConnectionPointContainerImpl<BarcodeSource>,
                                    public IConnectionPointImpl<BarcodeSource, &IID__IBarcodeClient> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_BarcodeSource)
    DECLARE_CLASSFACTORY_SINGLETON(BarcodeSource)
    BEGIN_COM_MAP(BarcodeSource)
        COM_INTERFACE_ENTRY(_IBarcodeSource)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()
    BEGIN_CONNECTION_POINT_MAP(BarcodeSource)
        CONNECTION_POINT_ENTRY(IID__IBarcodeClient)
    END_CONNECTION_POINT_MAP()

    STDMETHOD(Scan)(BSTR code, long* delivered) override;
    STDMETHOD(GetClientCount)(long* count) override;
};
