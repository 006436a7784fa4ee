// Persistence manager: inserting and updating rows, and entering objects into the cache.
// The host's field bag builds the INSERT and UPDATE texts from what the object writes.
#include "AdoPersistentObj.h"
#include "AdoConstants.h"
#include "HostClasses.h"
#include "LastProviderError.h"
#include <BestEffort.h>
#include <cstdio>
#include <vector>

namespace {

const int kInsertRetries = 5;
const int kSourceLookups = 20;
const long kInsertStatement = 1;
const long kUpdateStatement = 2;

} // namespace

IDAllocator& AdoPersistentObj::Allocator()
{
    if (!m_idAllocator) {
        m_idAllocator = new IDAllocator;
        m_idAllocator->SetDataSource(m_schema.GetDataSource());
    }
    return *m_idAllocator;
}

bool AdoPersistentObj::IsCached(long intOID) const
{
    return m_cache->find(intOID) != m_cache->end();
}

_IPersistentObjectPtr AdoPersistentObj::CachedObject(long intOID)
{
    return _IPersistentObjectPtr::QueryFrom((*m_cache)[intOID].GetInterfacePtr());
}

bool AdoPersistentObj::SameClass(_IPersistentStatePtr& state)
{
    const GUID objectClass = GuidVariant(state->GetClassID()).GetGuid();
    const GUID ownClass = GuidVariant(GetClassID()).GetGuid();
    return IsEqualGUID(objectClass, ownClass) != 0;
}

bool AdoPersistentObj::EnterCache(_IPersistentStatePtr& state)
{
    // An object without an id names no row and is never cached.
    const long intOID = state->GetIntOID();
    if (intOID == 0)
        return false;
    // An object already cached under the id stays; the map looks the id up once.
    return m_cache->insert(std::make_pair(intOID, state)).second;
}

void AdoPersistentObj::GiveStore(_IPersistentStatePtr& state)
{
    state->SetStore(OwnerStore());
}

_IPersistentFactoryPtr AdoPersistentObj::OwnerStore()
{
    return _IPersistentFactoryPtr::QueryFrom(reinterpret_cast<IUnknown*>(m_owner));
}

void AdoPersistentObj::CacheObject(_IPersistentStatePtr state)
{
    const bool entered = EnterCache(state);
    GiveStore(state);
    // The entry's reference is given back at once, so the cache keeps nothing alive; an
    // object that was not entered has no reference to give back.
    if (entered)
        state.GetInterfacePtr()->Release();
}

void AdoPersistentObj::ExecuteStatement(const CString& text)
{
    if (m_idAllocator && m_idAllocator->m_idService != 0 &&
        m_idAllocator->m_idService->AcceptsConnection(m_connection->get_ConnectionString())) {
        m_idAllocator->m_idService->Execute(Bstr(text));
        return;
    }
    _variant_t affected;
    m_connection->Execute(Bstr(text), &affected, Ado::adOptionUnspecified);
}

long AdoPersistentObj::Add(_IPersistentObjectPtr object)
{
    _FieldBagSqlHolder bag(HostClass::FieldBag, nullptr, CLSCTX_ALL);
    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(object.GetInterfacePtr());
    if (!SameClass(state))
        return 1;
    IDAllocator& allocator = Allocator();

    const long stored = state->GetIntOID();
    if (stored != 0) {
        if (!IsCached(stored))
            CacheObject(state);
        return 0;
    }

    const CString tableName = Narrow(m_schema.GetTableName());
    for (int retries = kInsertRetries;; --retries) {
        const long id = allocator.GetNewID();
        if (id == 0)
            return 1;
        bag->SetField(_bstr_t("IntOID"), _variant_t(id));
        bag->SetField(_bstr_t("OID"), _variant_t(id));
        bag->SetField(_bstr_t("SourceID"), _variant_t(m_sourceID));
        for (int lookups = 0; m_sourceID == 0 && lookups < kSourceLookups; ++lookups)
            GetSourceID(m_schema.GetTableName());
        if (m_sourceID == 0)
            AfxMessageBox("RefSourceID will be set to zero. Contact Toskel Software", MB_OK);
        bag->SetField(_bstr_t("SourceID"), _variant_t(m_sourceID));
        if (m_connection == 0)
            Connect();
        state->WriteFields(bag);
        state->SetIntOID(id);

        CString text;
        bool refused = false;
        // A failed insert is told below, with the statement logged.
        const bool inserted = BestEffortOr<_com_error>(Dropped::ToResult, false, [&] {
            _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
            _bstr_t key = registry->GetDatabaseKey(m_schema.GetDataSource());
            refused = !NarrowStatement(bag->BuildStatement(kInsertStatement, key), text);
            if (refused)
                RefuseInexactStatement();
            ReplaceAllText(text, "[TABLENAME]", tableName);
            ExecuteStatement(text);
            return true;
        });
        if (inserted) {
            CacheObject(state);
            return 0;
        }

        // The failed id names no row: the object stays new, so that the next attempt (or
        // its next save) inserts it with an id of its own.
        state->SetIntOID(0);
        AppendSqlLog(text);
        AfxMessageBox(CString(" Error while saving1 ") + tableName, MB_OK);
        // A text the code page cannot hold is refused the same way on every attempt.
        if (retries == 0 || refused)
            break;
    }

    long number = 0;
    _bstr_t description;
    if (ReadLastProviderError(m_connection, &number, &description)) {
        AppendSqlLog(Narrow(description));
        m_schema.OnSaveError(number);
    }
    return 1;
}

long AdoPersistentObj::Update(_IPersistentObjectPtr object)
{
    _FieldBagSqlHolder bag(HostClass::FieldBag, nullptr, CLSCTX_ALL);
    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(object.GetInterfacePtr());
    if (state->IsUnchanged())
        return 0;
    Connect();
    const long intOID = state->GetIntOID();
    CString text;
    try {
        if (intOID == 0)
            return Add(object);
        state->WriteFields(bag);
        _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
        _bstr_t key = registry->GetDatabaseKey(m_schema.GetDataSource());
        text = NarrowStatement(bag->BuildStatement(kUpdateStatement, key));
        ReplaceAllText(text, "[TABLENAME]", Narrow(m_schema.GetTableName()));
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(state->GetIntOID()));
        text += " WHERE IntOID =  ";
        text += number;
        Allocator();
        ExecuteStatement(text);
        return 0;
    } catch (_com_error&) {
        AppendSqlLog(text);
        AfxMessageBox(CString(" Error while saving2 ") + Narrow(m_schema.GetTableName()), MB_OK);
        _bstr_t description;
        if (ReadLastProviderError(m_connection, nullptr, &description))
            AppendSqlLog(Narrow(description));
        // Failed whether or not the database told why: the caller keeps the save pending.
        return 1;
    }
}

void AdoPersistentObj::UpdateModified()
{
    std::vector<long> ids;
    for (const Cache::value_type& entry : *m_cache)
        ids.push_back(entry.first);
    for (long id : ids) {
        auto found = m_cache->find(id);
        if (found == m_cache->end())
            continue;
        _IPersistentStatePtr state = found->second;
        if (!state->IsUnchanged())
            Update(_IPersistentObjectPtr::QueryFrom(state.GetInterfacePtr()));
    }
}
