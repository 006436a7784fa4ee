// Error: one provider error, a copy taken when the caller asked the Errors collection for it.
#pragma once
#include "AdoInterfaces.h"
#include "ProviderError.h"
#include <atlcom.h>

// Holds its own copy of one ProviderError and serves the parts through the Error interface. Create
// fills m_error before the caller gets the pointer, and the property members only read it.
// Clearing or refilling the connection's list therefore does not change an Error that was handed
// out earlier.
class ATL_NO_VTABLE AdoError
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<Error, &IID_Error, &LIBID_AdoSqliteLib>,
      public ISupportErrorInfoImpl<&IID_Error> {
public:
    BEGIN_COM_MAP(AdoError)
        COM_INTERFACE_ENTRY(Error)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    static HRESULT Create(const adosqlite::ProviderError& error, Error** out);

    STDMETHOD(get_Number)(long* pl) override;
    STDMETHOD(get_Source)(BSTR* pbstr) override;
    STDMETHOD(get_Description)(BSTR* pbstr) override;
    STDMETHOD(get_HelpFile)(BSTR* pbstr) override;
    STDMETHOD(get_HelpContext)(long* pl) override;
    STDMETHOD(get_SQLState)(BSTR* pbstr) override;
    STDMETHOD(get_NativeError)(long* pl) override;

private:
    adosqlite::ProviderError m_error;
};
