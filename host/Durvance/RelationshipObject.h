// The objects linked to one owner through one relationship, kept as rows of the link table
// named after the relationship: FirstIntID is the IntOID of the origin side, SecondIntID
// that of the end side, RelationshipType the relationship's type word. A linked object is
// found again through OrgSource: the class table that holds its IntOID names the factory
// that loads it. Links to objects whose row is gone, or whose class is not installed, are
// passed over.
//
// The owner is held without a counted reference: it is the object that holds this one, and
// a counted pointer would keep both alive for ever.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <DurvanceRegistrar.h>
#include "PersistenceTables.h"
#include <map>
#include <string>
#include <vector>

class ATL_NO_VTABLE RelationshipObject
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<RelationshipObject, &CLSID_RelationshipObject>,
      public ISupportErrorInfoImpl<&IID__IObjectContainer, &IID__IRelationship>,
      public IDispatchImpl<_IRelationship, &IID__IRelationship, &LIBID_DURVANCELib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_RelationshipObject)

    BEGIN_COM_MAP(RelationshipObject)
        COM_INTERFACE_ENTRY(_IRelationship)
        COM_INTERFACE_ENTRY(_IObjectContainer)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // _IObjectContainer
    STDMETHOD(Add)(_IPersistentObject* obj, long* result) override;
    STDMETHOD(Query)(_IQuery* query, _IObjectCollection** objects) override;
    STDMETHOD(GetCount)(long* count) override;
    STDMETHOD(GetItem)(long intOID, _IPersistentObject** obj) override;
    STDMETHOD(GetAll)(_IObjectCollection** objects) override;
    STDMETHOD(Remove)(_IPersistentObject* obj, long force, long* result) override;
    STDMETHOD(Select)(BSTR filter, _IObjectCollection** objects) override;
    STDMETHOD(Reload)(_IPersistentObject* obj) override;
    // _IRelationship
    STDMETHOD(Initialize)(BSTR dataSource, VARIANT relationshipID, VARIANT endIID,
                          _IPersistentObject* owner) override;

private:
    host::HostDatabase Database() const;
    void RequireInitialized() const;
    long OwnerId() const;                       // 0 while the owner is not stored
    std::wstring OwnerColumn() const;
    std::wstring ItemColumn() const;
    std::vector<long> LinkedIds(host::HostDatabase& db, long owner) const;
    // The objects behind the ids, in the order of the ids; unresolved ids are left out.
    std::vector<CComPtr<IUnknown>> Resolve(host::HostDatabase& db, const std::vector<long>& ids) const;
    void MakeCollection(const std::vector<CComPtr<IUnknown>>& items, _IObjectCollection** out) const;

    bool m_initialized = false;
    std::wstring m_dataSource;
    host::RelationshipDef m_definition;
    bool m_ownerIsOrigin = true;
    _IPersistentObject* m_owner = nullptr;  // not counted, see above
};
