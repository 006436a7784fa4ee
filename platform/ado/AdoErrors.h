// Errors: the provider errors of a connection's last failed operation. It views the
// connection's list, so it always shows the latest failure; Clear empties the list.
#pragma once
#include "AdoInterfaces.h"
#include "ProviderConnection.h"
#include <atlcom.h>
#include <memory>

class ATL_NO_VTABLE AdoErrors
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<Errors, &IID_Errors, &LIBID_AdoSqliteLib>,
      public ISupportErrorInfoImpl<&IID_Errors, &IID__Collection> {
public:
    BEGIN_COM_MAP(AdoErrors)
        COM_INTERFACE_ENTRY(Errors)
        COM_INTERFACE_ENTRY(_Collection)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    static HRESULT Create(std::shared_ptr<adosqlite::ErrorList> list, Errors** out);

    // _Collection
    STDMETHOD(get_Count)(long* c) override;
    STDMETHOD(_NewEnum)(IUnknown** ppvObject) override;
    STDMETHOD(Refresh)() override;
    // Errors
    STDMETHOD(get_Item)(VARIANT Index, Error** ppvObject) override;
    STDMETHOD(Clear)() override;

private:
    std::shared_ptr<adosqlite::ErrorList> m_list;
};
