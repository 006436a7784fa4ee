// The schema store: the table definitions that modules hand over, one per class GUID, kept
// across processes in the catalogue (SchemaCatalog.h). GetTableDef gives a new definition
// object filled from the catalogue, or none; CreateTable stores a definition under a GUID.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <DurvanceRegistrar.h>

class ATL_NO_VTABLE TableStore
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<TableStore, &CLSID_TableStore>,
      public ISupportErrorInfoImpl<&IID__ITableStore>,
      public IDispatchImpl<_ITableStore, &IID__ITableStore, &LIBID_DURVANCELib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_TableStore)

    BEGIN_COM_MAP(TableStore)
        COM_INTERFACE_ENTRY(_ITableStore)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(GetTableDef)(GUID classGuid, _ITableDef** tableDef) override;
    STDMETHOD(CreateTable)(GUID classGuid, _ITableDef* tableDef) override;
    STDMETHOD(Open)() override;
};
