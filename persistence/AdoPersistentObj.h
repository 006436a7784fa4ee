// The persistence manager of one persistent class: stores the objects of the class in the
// class's table of a database served by the host's database registry, through ADO. Each
// factory coclass owns one manager and forwards its COM methods to it. Not a COM object.
//
// The object cache maps IntOID to the object and holds no counted reference of its own: an
// entry is balanced by one Release when it is made and one AddRef when it is dropped, so the
// last outside Release of an object reaches its FinalRelease, which uncaches it.
#pragma once
#include "AdoTableSchema.h"
#include "IDAllocator.h"
#include "PersistentStore.h"
#include "RelationshipDefinition.h"
#include "SharePersistObj.h"
#include "SqlLog.h"
#include "PersistenceSqlText.h"
#include <map>

class AdoPersistentObj : public PersistentStore {
public:
    // OpenRecordset results.
    enum { kOpenFailed = 0, kOpened = 1, kRefused = 2 };

    AdoPersistentObj();
    ~AdoPersistentObj() override;

    // Objects. Remove: 0 deleted, 1 not. Add: 0 inserted or taken as stored, 1 not added.
    // Update: 0 written or nothing to write, 1 failed (the caller keeps its save pending).
    long Remove(_IPersistentObjectPtr object, long force) override;
    void Reload(_IPersistentObjectPtr object) override;
    long Add(_IPersistentObjectPtr object) override;
    _IObjectCollectionPtr Query(_IQueryPtr query) override;
    long GetCount() override;
    long Update(_IPersistentObjectPtr object) override;
    _IPersistentObjectPtr GetItem(long intOID) override;
    _IObjectCollectionPtr GetAll() override;
    void Uncache(long intOID) override;
    _variant_t GetSourceGUID(long sourceID) override;
    long SupportsInterface(const VARIANT& iid) override;
    void SetupTables() override;
    _bstr_t GetSelectAllText() override;
    _variant_t GetClassID() override;
    _IObjectCollectionPtr Select(_bstr_t filter) override;

    // Class definition.
    void AddColumn(_bstr_t name, _bstr_t sqlType, long size) override;
    void SetDataSource(_bstr_t name) override;
    void SetClassCLSID(const VARIANT& clsid) override;
    void SetTableName(_bstr_t table) override;
    long AddRelationship(const VARIANT& relationID, _bstr_t name, const VARIANT& originIID,
                         const VARIANT& endIID, long typeWord, _bstr_t originRole,
                         _bstr_t endRole) override;
    void SetAssociation(const VARIANT& originIID, const VARIANT& endIID, long typeWord) override;
    void SetFactoryCLSID(const VARIANT& clsid) override;
    void SetOwner(LONG_PTR owner) override;
    _IPersistentObjectPtr CreateFromFields(_IFieldBagPtr bag) override;
    IUnknown* GetExtension() override;
    long GetColumnCount() override;
    long GetColumn(long index, VARIANT* a, BSTR* b, VARIANT* c, VARIANT* d, long value, BSTR* e,
                   BSTR* f) override;
    void GetNames(long index, BSTR* first, BSTR* second, long value) override;
    long GetRelationshipCount() override;
    _bstr_t GetText() override;
    void SetText(_bstr_t text) override;

    virtual long ReplaceFirst(CString& text, CString find, CString replacement);
    virtual LONG_PTR GetOwner();
    virtual GUID GetFactoryCLSID();

    // Connection and the class's OrgSource row.
    long Connect();
    long GetSourceID(_bstr_t table);
    long GetSource(long sourceID);

    // Tables. OpenRecordset opens the given recordset in place: kOpened, kRefused (the
    // statement names what the database does not know) or kOpenFailed.
    long CreateTables();
    long OpenRecordset(_RecordsetPtr recordset, _bstr_t statement, long unused = 0);
    _RecordsetPtr OpenTable(_bstr_t table);
    void AlterTableAdd();
    _RecordsetPtr EmptyRecordset(_bstr_t unused);

    // Saving.
    void UpdateModified();
    void CacheObject(_IPersistentStatePtr state);
    void ExecuteStatement(const CString& text);

    // Loading.
    long OpenSelectAll(_RecordsetPtr recordset);
    // Moves to the next row; false when the recordset keeps refusing to move.
    bool MoveToNextRow(_RecordsetPtr& recordset);
    _IObjectCollectionPtr LoadRows(_RecordsetPtr recordset, _FieldBagSqlHolder bag,
                                   const CString& text);
    AdoTableSchema& GetTableSchema() { return m_schema; }

    // Relationships.
    long RegisterRelationships();
    // 1 when the RelationshipDef rows were read, 0 when they could not be opened.
    long ReadRelationshipDefs();
    void BeginRelationshipLoad(_bstr_t queryText);
    long EndRelationshipLoad();

private:
    typedef std::map<long, _IPersistentStatePtr> Cache;
    class RowsScope;

    AdoPersistentObj(const AdoPersistentObj&) = delete;
    AdoPersistentObj& operator=(const AdoPersistentObj&) = delete;

    // Reads the connection's last provider error and discards it.
    void DropProviderError();
    // Runs a rewritten DDL statement on the connection.
    void ExecuteDdl(const CString& statement);
    CString TranslateType(_bstr_t sqlType);
    IDAllocator& Allocator();
    bool IsCached(long intOID) const;
    // Enters the object under its IntOID (the entry's AddRef is for the caller to give back);
    // false when it was not entered (already cached, or IntOID 0).
    bool EnterCache(_IPersistentStatePtr& state);
    void GiveStore(_IPersistentStatePtr& state);
    // The owning factory as the store its objects are given.
    _IPersistentFactoryPtr OwnerStore();
    _IPersistentObjectPtr CachedObject(long intOID);
    _IPersistentObjectPtr BuildFromRow(_RecordsetPtr recordset, _FieldBagSqlHolder bag,
                                       _IPersistentStatePtr& state);
    bool SameClass(_IPersistentStatePtr& state);
    _IObjectCollectionPtr NewCollection();
    CString TranslateDateLiterals(const CString& text);
    long LookUpRelationship(const GUID& relationID, _RecordsetPtr& recordset);
    void InsertRelationshipRow(const CString& name, const GUID& relationID, const GUID& originIID,
                               const GUID& endIID, long typeWord);
    CString LinkTableStatement(const RelationshipDefinition& definition);

    _bstr_t m_text;
    IDAllocator* m_idAllocator;
    // Never destroyed: its entries hold no reference, and an object outliving its factory
    // must not be released through them.
    Cache* m_cache;
    AdoTableSchema m_schema;
    bool m_maintainSchema;
    _ConnectionPtr m_connection;
    long m_connected;
    std::map<long, GUID> m_sources;
    long m_sourceID;
    GUID m_classID;
    std::map<long, RelationshipDefinition*> m_relationshipIndex;
    GUID m_factoryCLSID;
    LONG_PTR m_owner;
    _variant_t m_assocOrigin;
    _variant_t m_assocEnd;
    long m_assocType;
    std::map<_bstr_t, _bstr_t, BstrOrdinalLess> m_relationshipRows;
};

// The factory function the factory coclasses call; the caller deletes the result.
AdoPersistentObj* CreateAdoPersistentObj();

// Free recordset functions over a given connection.
_ConnectionPtr ConnectByName(_bstr_t dataSource);
_RecordsetPtr OpenRecordsetOn(_ConnectionPtr connection, _bstr_t statement);
_RecordsetPtr OpenTableOn(_ConnectionPtr connection, _bstr_t table);
