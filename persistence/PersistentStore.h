// The operations a factory coclass forwards to the persistence manager of its class, in the
// order the factories call them.
#pragma once
#include "HostInterfaces.h"

// A stateless interface that separates the factories from the class that does the storing.
// Objects, queries and field bags cross it as COM smart pointers, while GUIDs travel as VARIANTs.
// Its setters and AddColumn, AddRelationship and SetAssociation describe the class to be stored;
// the other operations work on its objects or report on that description.
class PersistentStore {
public:
    // Virtual so that deleting an implementation through a PersistentStore pointer runs its own
    // destructor.
    virtual ~PersistentStore() {}

    virtual long Remove(_IPersistentObjectPtr object, long force) = 0;
    virtual void Reload(_IPersistentObjectPtr object) = 0;
    virtual long Add(_IPersistentObjectPtr object) = 0;
    virtual _IObjectCollectionPtr Query(_IQueryPtr query) = 0;
    virtual long GetCount() = 0;
    // SharePersistObj::Save takes 0 from the factory's Update as written; after another value the
    // object stays modified.
    virtual long Update(_IPersistentObjectPtr object) = 0;
    virtual _IPersistentObjectPtr GetItem(long intOID) = 0;
    virtual _IObjectCollectionPtr GetAll() = 0;
    // The id alone may not identify the entry: during a last release ReleasingObject::Current()
    // names the object that is going away.
    virtual void Uncache(long intOID) = 0;
    virtual _variant_t GetSourceGUID(long sourceID) = 0;
    virtual long SupportsInterface(const VARIANT& iid) = 0;
    virtual void SetupTables() = 0;
    virtual _bstr_t GetSelectAllText() = 0;
    virtual _variant_t GetClassID() = 0;
    virtual _IObjectCollectionPtr Select(_bstr_t filter) = 0;
    virtual void AddColumn(_bstr_t name, _bstr_t sqlType, long size) = 0;
    virtual void SetDataSource(_bstr_t name) = 0;
    virtual void SetClassCLSID(const VARIANT& clsid) = 0;
    virtual void SetTableName(_bstr_t table) = 0;
    virtual long AddRelationship(const VARIANT& relationID, _bstr_t name, const VARIANT& originIID,
                                 const VARIANT& endIID, long typeWord, _bstr_t originRole,
                                 _bstr_t endRole) = 0;
    virtual void SetAssociation(const VARIANT& originIID, const VARIANT& endIID, long typeWord) = 0;
    virtual void SetFactoryCLSID(const VARIANT& clsid) = 0;
    virtual void SetOwner(LONG_PTR owner) = 0;
    virtual _IPersistentObjectPtr CreateFromFields(_IFieldBagPtr bag) = 0;
    // The extension object as a new reference; NULL when there is none.
    virtual IUnknown* GetExtension() = 0;
    virtual long GetColumnCount() = 0;
    virtual long GetColumn(long index, VARIANT* a, BSTR* b, VARIANT* c, VARIANT* d, long value,
                           BSTR* e, BSTR* f) = 0;
    virtual void GetNames(long index, BSTR* first, BSTR* second, long value) = 0;
    virtual long GetRelationshipCount() = 0;
    virtual _bstr_t GetText() = 0;
    virtual void SetText(_bstr_t text) = 0;
};
