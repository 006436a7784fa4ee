// The optional id service. It exists only where the shop enables it (DWORD setting Enabled
// under the IdService key, see HostSettings.h); otherwise creating it fails with
// CLASS_E_CLASSNOTAVAILABLE and the modules number their objects themselves. It accepts a
// connection when the setting Accept is on and the connection string names the database of
// a registered data connection; it then numbers objects from that database's UsedIDs table
// and runs statements on it.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <DbRegistry.h>
#include <DbRegistryRegistrar.h>
#include "HostDatabase.h"
#include <memory>

class ATL_NO_VTABLE IdService
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<IdService, &CLSID_IdService>,
      public ISupportErrorInfoImpl<&IID__IIdService>,
      public IDispatchImpl<_IIdService, &IID__IIdService, &LIBID_DBREGISTRYLib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_IdService)

    BEGIN_COM_MAP(IdService)
        COM_INTERFACE_ENTRY(_IIdService)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    HRESULT FinalConstruct();

    STDMETHOD(AcceptsConnection)(BSTR connectionString, VARIANT_BOOL* accepts) override;
    STDMETHOD(NewID)(long* newID) override;
    STDMETHOD(Reserved3)() override;
    STDMETHOD(Execute)(BSTR statement) override;

private:
    host::HostDatabase& Database();

    std::unique_ptr<host::HostDatabase> m_database;  // of the connection last accepted
};
