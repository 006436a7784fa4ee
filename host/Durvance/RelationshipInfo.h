// One relationship of one data source as the relationship registry hands it out. The
// persistence framework brackets every load of objects with BeginLoad and EndLoad; the
// entries of one relationship share their load state across objects, since the framework
// asks a new registry for each of the two calls. An EndLoad without a BeginLoad is harmless.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include "PersistenceTables.h"
#include <memory>
#include <string>

struct RelationshipLoads {
    long depth = 0;          // loads begun and not yet ended
    std::wstring table;      // of the last load begun
    std::wstring query;
    GUID iid = GUID_NULL;
};

class ATL_NO_VTABLE RelationshipInfo
    : public CComObjectRootEx<CComSingleThreadModel>,
      public ISupportErrorInfoImpl<&IID__IRelationshipInfo>,
      public IDispatchImpl<_IRelationshipInfo, &IID__IRelationshipInfo, &LIBID_DURVANCELib, 1, 0> {
public:
    BEGIN_COM_MAP(RelationshipInfo)
        COM_INTERFACE_ENTRY(_IRelationshipInfo)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    void Init(const host::RelationshipDef& definition, std::shared_ptr<RelationshipLoads> loads);

    STDMETHOD(BeginLoad)(BSTR tableName, BSTR queryText, VARIANT iid, long* result) override;
    STDMETHOD(EndLoad)(VARIANT iid) override;

private:
    host::RelationshipDef m_definition;
    std::shared_ptr<RelationshipLoads> m_loads;
};
