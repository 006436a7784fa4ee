// The weighing scale's driver. SetPort names the port, Open opens it (the test switch
// "ScaleDriver::Open" makes it fail, ShopSwitches.h); GetWeight reads what lies on the scale
// (CounterState.h) in kilograms, once the driver is open. SetWeight puts goods on the scale:
// the host's shell and tests use it.
#pragma once
#include <Devices.h>
#include <DevicesRegistrar.h>
#include <atlbase.h>
#include <atlcom.h>
#include <string>

class ATL_NO_VTABLE ScaleDriver : public CComObjectRootEx<CComSingleThreadModel>,
                                  public CComCoClass<ScaleDriver, &CLSID_ScaleDriver>,
                                  public IDispatchImpl<_IScaleDriver, &IID__IScaleDriver, &LIBID_DEVICESLib, 1, 0>,
                                  public ISupportErrorInfoImpl<&IID__IScaleDriver> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_ScaleDriver)
    BEGIN_COM_MAP(ScaleDriver)
        COM_INTERFACE_ENTRY(_IScaleDriver)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(GetPort)(BSTR* port) override;
    STDMETHOD(SetPort)(BSTR port) override;
    STDMETHOD(Open)() override;
    STDMETHOD(Close)() override;
    STDMETHOD(GetWeight)(double* kilograms) override;
    STDMETHOD(SetWeight)(double kilograms) override;

private:
    std::wstring m_port;
    bool m_open = false;
};
