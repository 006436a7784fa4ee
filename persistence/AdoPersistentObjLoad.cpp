// Persistence manager: turning rows of the class table into objects. Every loaded object is
// made by its own class, filled through the host's field bag and cached under its IntOID, so
// that a row loaded again yields the object already in memory.
#include "AdoPersistentObj.h"
#include "AdoConstants.h"
#include "HostClasses.h"
#include "LastProviderError.h"
#include <AfxBestEffort.h>
#include <cstring>

namespace {

// A recordset whose MoveNext keeps failing would never reach its end.
const int kMaxFailedMoves = 3;

long RowSource(_RecordsetPtr& recordset)
{
    return static_cast<long>(recordset->get_Fields()->get_Item(_variant_t(L"SourceID"))->get_Value());
}

// The same for every row of one recordset: the column is looked up by name once, and its Field
// then reads whichever row is current.
long RowSource(_RecordsetPtr& recordset, FieldPtr& column)
{
    if (column == 0)
        column = recordset->get_Fields()->get_Item(_variant_t(L"SourceID"));
    return static_cast<long>(column->get_Value());
}

} // namespace

// However a load of rows ends, the relationship load it began ends and its recordset closes;
// Finish does both on the normal path, where their failures are the load's own.
class AdoPersistentObj::RowsScope {
public:
    RowsScope(AdoPersistentObj& manager, _RecordsetPtr& recordset)
        : m_manager(manager), m_recordset(recordset), m_loadBegun(false), m_open(true) {}
    ~RowsScope()
    {
        BestEffort(Dropped::InTeardown, [&] {
            if (m_loadBegun)
                m_manager.EndRelationshipLoad();
        });
        BestEffort(Dropped::InTeardown, [&] {
            if (m_open)
                m_recordset->Close();
        });
    }
    void Begin(const CString& text)
    {
        m_manager.BeginRelationshipLoad(Bstr(text));
        m_loadBegun = true;
    }
    void Finish()
    {
        m_loadBegun = false;
        m_manager.EndRelationshipLoad();
        m_open = false;
        m_recordset->Close();
    }

private:
    RowsScope(const RowsScope&) = delete;
    RowsScope& operator=(const RowsScope&) = delete;
    AdoPersistentObj& m_manager;
    _RecordsetPtr& m_recordset;
    bool m_loadBegun;
    bool m_open;
};

bool AdoPersistentObj::MoveToNextRow(_RecordsetPtr& recordset)
{
    // A failed move is tried again, not answered by reading the same row once more.
    for (int failed = 0; failed < kMaxFailedMoves; ++failed) {
        try {
            recordset->MoveNext();
            return true;
        } catch (...) {
            DropProviderError();
        }
    }
    return false;
}

void AdoPersistentObj::DropProviderError()
{
    BestEffort<_com_error>(Dropped::AfterFailure, [&] { ReadLastProviderError(m_connection, nullptr, nullptr); });
}

_IObjectCollectionPtr AdoPersistentObj::NewCollection()
{
    _CollectionBuilderHolder collection(HostClass::Collection, nullptr, CLSCTX_ALL);
    return _IObjectCollectionPtr::QueryFrom(collection.GetInterfacePtr());
}

_IPersistentObjectPtr AdoPersistentObj::BuildFromRow(_RecordsetPtr recordset, _FieldBagSqlHolder bag,
                                                     _IPersistentStatePtr& state)
{
    _IPersistentObjectPtr object = m_schema.CreateObject();
    state = _IPersistentStatePtr::QueryFrom(object.GetInterfacePtr());
    bag->FillFromFields(recordset);
    if (state->ReadFields(bag) < 0)
        DropProviderError();
    return object;
}

_IObjectCollectionPtr AdoPersistentObj::LoadRows(_RecordsetPtr recordset, _FieldBagSqlHolder bag,
                                                 const CString& text)
{
    _CollectionBuilderHolder collection(HostClass::Collection, nullptr, CLSCTX_ALL);
    AdoTableSchema::LoadScope loading(m_schema);
    RowsScope rows(*this, recordset);
    if (!recordset->get_EOF())
        rows.Begin(text);
    FieldPtr sourceColumn;
    // Asked for once: the owner is set when the class is defined and stays for the manager's life.
    const _IPersistentFactoryPtr store = OwnerStore();
    while (!recordset->get_EOF()) {
        _IPersistentStatePtr state;
        _IPersistentObjectPtr object = BuildFromRow(recordset, bag, state);
        const long intOID = state->GetIntOID();
        const Cache::const_iterator cached = m_cache->find(intOID);
        if (cached != m_cache->end()) {
            collection->Add(cached->second);
        } else if (GetSource(RowSource(recordset, sourceColumn))) {
            const bool entered = EnterCache(state);
            state->SetStore(store);
            collection->Add(state);
            if (entered)
                state.GetInterfacePtr()->Release();
        }
        if (!MoveToNextRow(recordset))
            break;
    }
    rows.Finish();
    return _IObjectCollectionPtr::QueryFrom(collection.GetInterfacePtr());
}

long AdoPersistentObj::OpenSelectAll(_RecordsetPtr recordset)
{
    return AfxBestEffortOr(Dropped::ToResult, 0L, [&] {
        return OpenRecordset(recordset, m_schema.GetSelectAllText()) != kOpenFailed ? 1L : 0L;
    });
}

_IObjectCollectionPtr AdoPersistentObj::GetAll()
{
    _FieldBagSqlHolder bag(HostClass::FieldBag, nullptr, CLSCTX_ALL);
    _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    if (!OpenSelectAll(recordset))
        return NewCollection();
    return LoadRows(recordset, bag, Narrow(m_schema.GetSelectAllText()));
}

CString AdoPersistentObj::TranslateDateLiterals(const CString& text)
{
    // Only texts with "#" outside their literals hold date literals for the database to rewrite.
    if (FindOutsideQuotes(text, "#") < 0)
        return text;
    _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
    _bstr_t key = registry->GetDatabaseKey(m_schema.GetDataSource());
    return NarrowStatement(registry->TranslateQuery(key, Bstr(text)));
}

_IObjectCollectionPtr AdoPersistentObj::Query(_IQueryPtr query)
{
    _FieldBagSqlHolder bag(HostClass::FieldBag, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr empty = NewCollection();
    _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    CString text;
    bool openFailed = false;
    // A failure here leaves the recordset unopened, which fails LoadRows.
    AfxBestEffort(Dropped::ToResult, [&] {
        text = TranslateDateLiterals(NarrowStatement(query->GetText()));
        openFailed = OpenRecordset(recordset, Bstr(text)) == kOpenFailed;
    });
    if (openFailed)
        return empty;
    return LoadRows(recordset, bag, text);
}

_IObjectCollectionPtr AdoPersistentObj::Select(_bstr_t filter)
{
    CString rest = NarrowStatement(filter);
    const CString statement = TranslateDateLiterals(rest);
    _QueryTextHolder query(HostClass::Query, nullptr, CLSCTX_ALL);
    _QueryTextHolder source(HostClass::Query, nullptr, CLSCTX_ALL);

    // An optional "(TOP n)" before the filter.
    CString prefix;
    const int close = rest.Find(')');
    if (std::strncmp(rest, "(TOP", 4) == 0 && close > 0) {
        prefix = rest.Left(close + 1);
        rest = rest.Mid(close + 1);
    }

    // A filter is a statement of its own when it says SELECT itself, not when a value does.
    if (FindOutsideQuotes(rest, "SELECT") < 0) {
        query->SetText(GetSelectAllText());
        source->SetText(Bstr(rest));
        query->SetSource(source);
        if (!prefix.IsEmpty()) {
            ReplaceAllText(prefix, "(", " ");
            ReplaceAllText(prefix, ")", " ");
            CString text = NarrowStatement(query->GetText());
            ReplaceOutsideQuotes(text, "SELECT", CString("SELECT ") + prefix);
            // The combined text already holds the filter: it runs as a query of its own,
            // without the source that would add the filter a second time.
            query = _QueryTextHolder(HostClass::Query, nullptr, CLSCTX_ALL);
            query->SetText(Bstr(text));
        }
    } else {
        query->SetText(Bstr(statement));
    }
    return Query(query);
}

_IPersistentObjectPtr AdoPersistentObj::GetItem(long intOID)
{
    _FieldBagSqlHolder bag(HostClass::FieldBag, nullptr, CLSCTX_ALL);
    if (IsCached(intOID))
        return CachedObject(intOID);
    _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    const _bstr_t text = m_schema.GetSelectByIdText(intOID);
    try {
        if (OpenRecordset(recordset, text) == kOpenFailed || recordset->get_EOF())
            return _IPersistentObjectPtr();
        _IPersistentStatePtr state;
        _IPersistentObjectPtr object = BuildFromRow(recordset, bag, state);
        const long rowID = state->GetIntOID();
        if (IsCached(rowID))
            return CachedObject(rowID);
        if (!GetSource(RowSource(recordset)))
            return _IPersistentObjectPtr();
        CacheObject(state);
        return object;
    } catch (_com_error&) {
        return _IPersistentObjectPtr();
    }
}

_IPersistentObjectPtr AdoPersistentObj::CreateFromFields(_IFieldBagPtr bag)
{
    _IPersistentObjectPtr object = m_schema.CreateObject();
    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(object.GetInterfacePtr());
    if (state->ReadFields(bag) < 0)
        DropProviderError();
    const long intOID = state->GetIntOID();
    if (IsCached(intOID))
        return CachedObject(intOID);
    if (GetSource(static_cast<long>(bag->GetField(_bstr_t("SourceID")))))
        CacheObject(state);
    return object;
}

void AdoPersistentObj::Uncache(long intOID)
{
    auto found = m_cache->find(intOID);
    // An object of this module on its last release leaves its own entry and no other, wherever
    // its IntOID has gone since it was cached.
    if (IUnknown* releasing = ReleasingObject::Current()) {
        if (found == m_cache->end() || static_cast<IUnknown*>(found->second.GetInterfacePtr()) != releasing) {
            found = m_cache->begin();
            while (found != m_cache->end() && static_cast<IUnknown*>(found->second.GetInterfacePtr()) != releasing)
                ++found;
        }
    }
    if (found == m_cache->end())
        return;
    // Balances the Release of the entry's holder: the object's count stays as it was.
    found->second.GetInterfacePtr()->AddRef();
    m_cache->erase(found);
}

long AdoPersistentObj::GetCount() { return static_cast<long>(m_cache->size()); }
