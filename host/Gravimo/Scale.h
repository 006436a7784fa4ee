// The scales facade's scale object. Opening it records the port settings it was given in the
// host's test journal; a test can make the opening fail (see ScaleSwitches.h).
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Gravimo.h>
#include <GravimoRegistrar.h>

class ATL_NO_VTABLE Scale : public CComObjectRootEx<CComSingleThreadModel>,
                            public CComCoClass<Scale, &CLSID_Scale>,
                            public ISupportErrorInfoImpl<&IID__IScale, &IID__IScaleSetup>,
                            public IDispatchImpl<_IScale, &IID__IScale, &LIBID_GRAVIMOLib, 1, 0>,
                            public IDispatchImpl<_IScaleSetup, &IID__IScaleSetup, &LIBID_GRAVIMOLib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_Scale)

    BEGIN_COM_MAP(Scale)
        COM_INTERFACE_ENTRY(_IScale)
        COM_INTERFACE_ENTRY(_IScaleSetup)
        COM_INTERFACE_ENTRY2(IDispatch, _IScale)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(Reserved1)();
    STDMETHOD(OpenPort)(BSTR port, BSTR setting, long bitRate, long option1, long option2, double factor,
                        long option3);
};
