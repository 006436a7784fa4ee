// Where the relationships of a data source are described: GetRelationshipInfo gives the
// entry of a relationship that the data source's RelationshipDef table (or the host itself)
// defines, and no object for an id nobody defined.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <DurvanceRegistrar.h>
#include <string>

class ATL_NO_VTABLE RelationshipRegistry
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<RelationshipRegistry, &CLSID_RelationshipRegistry>,
      public ISupportErrorInfoImpl<&IID__IRelationshipRegistry>,
      public IDispatchImpl<_IRelationshipRegistry, &IID__IRelationshipRegistry, &LIBID_DURVANCELib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_RelationshipRegistry)

    BEGIN_COM_MAP(RelationshipRegistry)
        COM_INTERFACE_ENTRY(_IRelationshipRegistry)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(SetDataSource)(BSTR dataSource) override;
    STDMETHOD(GetRelationshipInfo)(VARIANT relationshipID, IUnknown** info) override;

private:
    std::wstring m_dataSource;
};
