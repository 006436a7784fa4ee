// The shop's named data connections (DataConnections.h) and the dialect of each database.
// GetConnection opens a new ADO connection on the connection's database file each time; a
// database of either type ("ACCESS" or "MSSQL") is a file of the same engine here, so both
// open alike and differ only in their key, type texts and literals.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <DbRegistry.h>
#include <DbRegistryRegistrar.h>

class ATL_NO_VTABLE DatabaseRegistry
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<DatabaseRegistry, &CLSID_DatabaseRegistry>,
      public ISupportErrorInfoImpl<&IID__IDatabaseRegistry>,
      public IDispatchImpl<_IDatabaseRegistry, &IID__IDatabaseRegistry, &LIBID_DBREGISTRYLib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_DatabaseRegistry)

    BEGIN_COM_MAP(DatabaseRegistry)
        COM_INTERFACE_ENTRY(_IDatabaseRegistry)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(GetConnection)(BSTR dataSource, IUnknown** connection) override;
    STDMETHOD(Reserved2)() override;
    STDMETHOD(RegisterDatabase)(BSTR name, BSTR location, BSTR option1, BSTR option2, BSTR databaseType) override;
    STDMETHOD(TranslateType)(BSTR databaseKey, BSTR sqlType, BSTR* translated) override;
    STDMETHOD(GetDatabaseKey)(BSTR dataSource, BSTR* databaseKey) override;
    STDMETHOD(TranslateQuery)(BSTR databaseKey, BSTR queryText, BSTR* translated) override;
};
