// The customer pole display: two lines of 20 characters. ShowText keeps the first 40
// characters of the text (blank-padded), for the host's shell to show (CounterState.h), notes
// them in the host's journal, and gives back the two lines as shown, joined by a line feed.
#pragma once
#include <Devices.h>
#include <DevicesRegistrar.h>
#include <atlbase.h>
#include <atlcom.h>
#include <string>

class ATL_NO_VTABLE CustomerDisplay : public CComObjectRootEx<CComSingleThreadModel>,
                                      public CComCoClass<CustomerDisplay, &CLSID_CustomerDisplay>,
                                      public IDispatchImpl<_ICustomerDisplay, &IID__ICustomerDisplay, &LIBID_DEVICESLib, 1, 0>,
                                      public ISupportErrorInfoImpl<&IID__ICustomerDisplay> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_CustomerDisplay)
    BEGIN_COM_MAP(CustomerDisplay)
        COM_INTERFACE_ENTRY(_ICustomerDisplay)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    static const size_t kWidth = 20;

    STDMETHOD(ShowText)(BSTR text, BSTR* shown) override;
    STDMETHOD(GetText)(BSTR* text) override;
    STDMETHOD(Clear)() override;
};
