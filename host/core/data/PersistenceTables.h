// The tables a database shares between the modules' persistence framework and the host's
// own stores: OrgSource (one row per stored class), RelationshipDef and the link tables of
// relationships, UsedIDs (object ids) and RemovedIDs. They are created with the same
// statements the framework uses, so whichever side comes first, the other finds what it
// expects. Object ids come from the id service when it accepts the database, else from
// UsedIDs, so ids stay unique across every class of one database.
#pragma once
#include "FieldValues.h"
#include "HostDatabase.h"
#include <windows.h>
#include <string>

namespace host {

void EnsureSystemTables(HostDatabase& db);

// The IntOid of the class's OrgSource row; the row is added when missing.
long SourceIdOf(HostDatabase& db, const std::wstring& table, const GUID& factoryClsid);

// A new object id for a row of this database.
long NewObjectId(HostDatabase& db);
// Takes the next id from UsedIDs (creating the table when needed).
long NextUsedId(HostDatabase& db);

// Inserts a new row of a stored class's table: numbers it (with `id`, else one from
// NewObjectId) and fills IntOID, OID and SourceID in `row` (the OrgSource row names
// `factoryClsid`).
void InsertStoredRow(HostDatabase& db, const std::wstring& table, const GUID& factoryClsid, FieldValues& row,
                     long id = 0);
// ADO's code for a row that another user changed since it was read.
constexpr HRESULT kConcurrencyViolation = static_cast<HRESULT>(0x80040E38);

// Writes `row` over the stored row `intOID`; fails with E_UNEXPECTED when it no longer exists.
// With a condition (built from literals and checked names only), the row is written only while
// it holds; otherwise the write fails with kConcurrencyViolation.
void UpdateStoredRow(HostDatabase& db, const std::wstring& table, long intOID, const FieldValues& row,
                     const std::wstring& condition = L"");
// A stored object's id as the framework gives it: the GUID of its class's OrgSource row
// (IntOid `sourceId`) and then its OID, 20 bytes in a VT_UI1 array.
void PutObjectId(HostDatabase& db, long sourceId, long oid, VARIANT* objectID);

struct RelationshipDef {
    GUID id = GUID_NULL;
    std::wstring name;          // also the link table's name
    GUID origin = GUID_NULL;    // interface of the owner side (FirstIntID)
    GUID end = GUID_NULL;       // interface of the linked side (SecondIntID)
    long type = 0;
};

// The relationship's definition from RelationshipDef; the host's own relationships
// ("CompoundComponents", "MapedMenu") are registered there, with their link tables, on
// first use. False when the database knows no relationship of that id.
bool FindRelationship(HostDatabase& db, const GUID& id, RelationshipDef& out);

} // namespace host
