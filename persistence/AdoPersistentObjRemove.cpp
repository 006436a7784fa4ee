// Persistence manager: deleting an object's row and reading it again. Only the class table's
// row is deleted; relationship rows naming the object stay.
#include "AdoPersistentObj.h"
#include "AdoConstants.h"
#include "HostClasses.h"

long AdoPersistentObj::Remove(_IPersistentObjectPtr object, long force)
{
    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(object.GetInterfacePtr());
    if (!SameClass(state))
        return 1;
    // A nonzero force lets an object go that is still referenced.
    const bool mayGo = state->IsUnreferenced() || force;
    if (!mayGo || !m_connected)
        return 1;
    const long intOID = state->GetIntOID();
    const _bstr_t text = m_schema.GetDeleteText(intOID);
    try {
        _variant_t affected(0L);
        m_connection->Execute(text, &affected, Ado::adCmdText);
        // No row had this id, so the cache entry and the id are left alone.
        if (static_cast<long>(affected) == 0)
            return 1;
        // Uncached before the id is given back: EnterCache does not replace an entry, so a stale
        // one would block a new object that received the same id.
        Uncache(intOID);
        Allocator().ReleaseID(intOID);
        return 0;
    } catch (_com_error&) {
        DropProviderError();
        return 1;
    }
}

// Refreshes the object in place, so existing holders see the stored values. GetItem would return a
// cached object without reading its row.
void AdoPersistentObj::Reload(_IPersistentObjectPtr object)
{
    _FieldBagSqlHolder bag(HostClass::FieldBag, nullptr, CLSCTX_ALL);
    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(object.GetInterfacePtr());
    _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    const _bstr_t text = m_schema.GetSelectByIdText(state->GetIntOID());
    try {
        if (OpenRecordset(recordset, text) == kOpenFailed)
            return;
        // Without a row the object keeps its present fields, and the caller is not told.
        if (!recordset->get_EOF()) {
            bag->FillFromFields(recordset);
            state->ReadFields(bag);
        }
        recordset->Close();
    } catch (_com_error&) {
        DropProviderError();
    }
}
