// The shared system tables created as the framework creates them, the host's built-in
// relationships, and object ids drawn from the id service or UsedIDs for stored rows.
#include "PersistenceTables.h"
#include "GuidText.h"
#include "HostError.h"
#include <BestEffort.h>
#include <DbRegistry_ptr.h>
#include <cstring>

namespace host {

namespace {

// The framework's statements as it sends them (after its lower-casing rewrite).
std::wstring OrgSourceDdl(HostDatabase& db)
{
    // The intoid column takes the dialect's COUNTER type, so the database itself numbers each
    // class row; SourceIdOf inserts without it and reads the number back.
    return L"create table orgsource (sourceid nchar(32) constraint constrorgsource primary key ,intoid  " +
           LowerAscii(db.Type(L"COUNTER")) + L" ,sourcename nchar(255), factoryclass nchar(32))";
}

std::wstring RelationshipDefDdl(HostDatabase& db)
{
    return L"create table relationshipdef(intoid  " + LowerAscii(db.Type(L"COUNTER")) +
           L" ,relationname ntext,relationid nchar(32) , origintypeid nchar(32),endtypeid nchar(32),"
           L"relationshiptype integer)";
}

// The key spans all three columns, so one pair of ids can be stored once for each relationship
// type. The tables from CreateLinkTable key on the pair alone.
const wchar_t kRelationshipDdl[] =
    L"CREATE TABLE Relationship (FirstIntID INTEGER, \t\t\t\t\t\tSecondIntID INTEGER ,RelationshipType "
    L"INTEGER, CONSTRAINT name \t\t\t\t\t\tPRIMARY KEY(FirstIntID ,SecondIntID,RelationshipType))";

// Looks for the table first, so an existing one is left as it stands whatever its columns are.
// `ddl` must create exactly `table`, because the check after a failed statement looks for that
// name.
void CreateIfMissing(HostDatabase& db, const std::wstring& table, const std::wstring& ddl)
{
    if (db.TableExists(table))
        return;
    try {
        db.Execute(ddl);
    } catch (const _com_error&) {
        // Another process may have created it in the meantime.
        if (!db.TableExists(table))
            throw;
    }
}

long ToLong(const VARIANT* v)
{
    return LongOf(v, L"The database holds an id that is not a number");
}

// A missing column, a NULL and any value that is not a string all read as empty text. The length
// comes from the BSTR, so an embedded NUL does not shorten the result.
std::wstring ToText(const VARIANT* v)
{
    if (!v || V_VT(v) != VT_BSTR || !V_BSTR(v))
        return std::wstring();
    return std::wstring(V_BSTR(v), SysStringLen(V_BSTR(v)));
}

// The ids are kept as text and parsed on each lookup in FindRelationship; `origin` is the owner
// side's interface and `end` the linked side's.
struct BuiltIn {
    const wchar_t* id;
    const wchar_t* name;
    const wchar_t* origin;
    const wchar_t* end;
};

// The host's own relationships, with the type word the framework gives them.
const BuiltIn kBuiltIns[] = {
    {L"{BBA32D91-C4EC-11D3-97D6-0000E847A92C}", L"CompoundComponents",
     L"{0B5AEC62-C1D5-11D3-97D5-0000E847A92C}", L"{0B5AEC62-C1D5-11D3-97D5-0000E847A92C}"},
    {L"{E69BD6F4-0D23-4FBB-AC34-06DC120DA9C9}", L"MapedMenu",
     L"{9EBD8C43-C1B5-4D78-9F11-69D81CFA178C}", L"{E485A5AC-BBD9-4C11-B343-B9146656A003}"},
};
const long kBuiltInType = 2;

// False means only that no row has this id. A row with unreadable interface ids or an unusable
// name throws instead: for a built-in id, false would make FindRelationship insert a second
// definition.
bool ReadDefinition(HostDatabase& db, const GUID& id, RelationshipDef& out)
{
    // KeyText also writes the id when FindRelationship registers a relationship, so the stored and
    // the searched text have the same form.
    auto rows = db.Query(L"SELECT * FROM RelationshipDef WHERE RelationID = " + QuoteText(KeyText(id)));
    if (rows.empty())
        return false;
    const FieldValues& row = rows.front();
    out.id = id;
    out.name = ToText(row.Find(L"RelationName"));
    out.type = ToLong(row.Find(L"RelationshipType"));
    if (!ParseGuidText(ToText(row.Find(L"OriginTypeID")), out.origin) ||
        !ParseGuidText(ToText(row.Find(L"EndTypeID")), out.end))
        Fail(E_UNEXPECTED, L"The relationship \"" + out.name + L"\" has no valid interface ids");
    // The name becomes the link table's name: only a plain name may stand in a statement.
    RequireIdentifier(out.name);
    return true;
}

// The name goes into the statement unquoted, as table name and as part of the constraint name:
// "MapedMenu" gives table mapedmenu with constraint constrmapedmenu. TableExists, called by
// CreateIfMissing, rejects a name that is not plain before the statement runs.
void CreateLinkTable(HostDatabase& db, const RelationshipDef& def)
{
    std::wstring name = LowerAscii(def.name);
    CreateIfMissing(db, def.name,
                    L"create table " + name + L" (firstintid integer, \t\t \t\t\tsecondintid integer "
                    L",relationshiptype integer, constraint constr" + name +
                    L" primary key(firstintid ,secondintid))");
}

} // namespace

// Each table is checked on its own, so a database that has only some of them gets just the rest,
// and a repeated call creates nothing.
void EnsureSystemTables(HostDatabase& db)
{
    CreateIfMissing(db, L"OrgSource", OrgSourceDdl(db));
    CreateIfMissing(db, L"RelationshipDef", RelationshipDefDdl(db));
    CreateIfMissing(db, L"Relationship", kRelationshipDdl);
    CreateIfMissing(db, L"UsedIDs", L"CREATE TABLE UsedIDs (SourceID " + db.Type(L"COUNTER") + L",Auxiliary INTEGER)");
    CreateIfMissing(db, L"RemovedIDs", L"CREATE TABLE RemovedIDs (SourceID INTEGER)");
}

// The first pass normally finds the row. If it does not, it inserts one and the second pass reads
// the number the database gave it. `factoryClsid` matters only for a new row; an existing row
// keeps the factory class it has.
long SourceIdOf(HostDatabase& db, const std::wstring& table, const GUID& factoryClsid)
{
    // Here the name is only quoted text, but InsertStoredRow puts it unquoted into its INSERT
    // after this call, and relies on this check.
    RequireIdentifier(table);
    const std::wstring select = L"SELECT IntOid FROM OrgSource WHERE SourceName = " + QuoteText(table);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto rows = db.Query(select);
        if (!rows.empty())
            return ToLong(rows.front().Find(L"IntOid"));
        GUID source;
        CoCreateGuid(&source);
        db.Execute(L"INSERT INTO orgsource (sourceid, sourcename, factoryclass) VALUES (" +
                   QuoteText(KeyText(source)) + L", " + QuoteText(table) + L", " +
                   QuoteText(KeyText(factoryClsid)) + L")");
    }
    Fail(E_UNEXPECTED, L"The class table \"" + table + L"\" has no source row");
}

// Inserting a row makes the counter column produce the number, and Max reads it back: if the
// highest is 41 and the counter steps by one, the insert makes 42 and 42 is returned. The row
// stays in the table as the record of the used number.
long NextUsedId(HostDatabase& db)
{
    CreateIfMissing(db, L"UsedIDs", L"CREATE TABLE UsedIDs (SourceID " + db.Type(L"COUNTER") + L",Auxiliary INTEGER)");
    // Inside one transaction the highest number is the one just inserted, even when another
    // process draws ids from the same table. Only a provider without transactions does without:
    // a busy or lost database fails the draw, or two processes could read the same number.
    bool transaction = false;
    try {
        db.Connection()->BeginTrans();
        transaction = true;
    } catch (const _com_error& e) {
        constexpr HRESULT kFeatureNotAvailable = static_cast<HRESULT>(0x800A0CB3);
        if (e.Error() != kFeatureNotAvailable && e.Error() != E_NOTIMPL)
            throw;
    }
    try {
        // With no row inserted, Max would return a number that was already handed out.
        if (db.Execute(L"INSERT INTO UsedIDs (Auxiliary) VALUES (1)") == 0)
            Fail(E_UNEXPECTED, L"No object id could be drawn");
        auto rows = db.Query(L"SELECT Max([SourceID]) AS SourceID FROM UsedIDs");
        long id = rows.empty() ? 0 : ToLong(rows.front().Find(L"SourceID"));
        if (transaction)
            db.Connection()->CommitTrans();
        return id;
    } catch (...) {
        if (transaction)
            BestEffort(Dropped::AfterFailure, [&] { db.Connection()->RollbackTrans(); });
        throw;
    }
}

// An id service that cannot be created is no error, since CreateInstance reports it by its result;
// the id then comes from UsedIDs, as it does when the service declines this connection string.
long NewObjectId(HostDatabase& db)
{
    _IIdServicePtr service;
    if (SUCCEEDED(service.CreateInstance(CLSID_IdService, nullptr, CLSCTX_ALL)) && service != 0 &&
        service->AcceptsConnection(db.ConnectionString().c_str()))
        return service->NewID();
    return NextUsedId(db);
}

// An `id` of 0 asks for a new one. The caller's `row` keeps the three columns set here, so the id
// can be read from it afterwards.
void InsertStoredRow(HostDatabase& db, const std::wstring& table, const GUID& factoryClsid, FieldValues& row,
                     long id)
{
    if (id == 0)
        id = NewObjectId(db);
    row.Set(L"IntOID", _variant_t(id));
    row.Set(L"OID", _variant_t(id));
    row.Set(L"SourceID", _variant_t(SourceIdOf(db, table, factoryClsid)));
    std::wstring sql = row.BuildInsert(db.GetDialect());
    // BuildInsert leaves the 11-character placeholder [TABLENAME] where the table name belongs.
    sql.replace(sql.find(L"[TABLENAME]"), 11, table);
    db.Execute(sql);
}

void UpdateStoredRow(HostDatabase& db, const std::wstring& table, long intOID, const FieldValues& row,
                     const std::wstring& condition)
{
    std::wstring sql = row.BuildUpdate(db.GetDialect());
    sql.replace(sql.find(L"[TABLENAME]"), 11, table);
    // For id 7 and the condition "Position = 3" the statement ends in WHERE IntOID = 7 AND
    // Position = 3.
    const std::wstring where = L" WHERE IntOID = " + std::to_wstring(intOID);
    if (db.Execute(sql + where + (condition.empty() ? std::wstring() : L" AND " + condition)) != 0)
        return;
    // No changed row can mean two things, so the row is looked up again without the condition: if
    // it is still there, the condition no longer held; if not, the row is gone.
    if (!condition.empty() && !db.Query(L"SELECT IntOID FROM " + table + where).empty())
        Fail(kConcurrencyViolation, std::wstring(L"The row ") + std::to_wstring(intOID) + L" of " + table +
                                        L" was changed by another user since it was read");
    Fail(E_UNEXPECTED, std::wstring(L"The row ") + std::to_wstring(intOID) + L" of " + table +
                           L" no longer exists");
}

// Overwrites `objectID` without clearing it, so it must hold nothing that needs freeing; the
// caller then owns the array. A `sourceId` without an OrgSource row gives a zero GUID, not a
// failure.
void PutObjectId(HostDatabase& db, long sourceId, long oid, VARIANT* objectID)
{
    auto rows = db.Query(L"SELECT SourceID FROM OrgSource WHERE IntOid = " + std::to_wstring(sourceId));
    GUID source = GUID_NULL;
    if (!rows.empty())
        source = GuidOfVariant(*rows.front().Find(L"SourceID"), L"The source id");
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 20);
    if (!bytes)
        Fail(E_OUTOFMEMORY, L"Out of memory");
    BYTE* data = static_cast<BYTE*>(bytes->pvData);
    memcpy(data, &source, 16);
    // The OID follows the 16 GUID bytes, lowest byte first: 258 is stored as 02 01 00 00.
    memcpy(data + 16, &oid, 4);
    V_VT(objectID) = VT_ARRAY | VT_UI1;
    V_ARRAY(objectID) = bytes;
}

// A stored definition wins over the built-in one. The table is tested first because querying a
// missing table throws, and an unknown id returns false without creating any table.
bool FindRelationship(HostDatabase& db, const GUID& id, RelationshipDef& out)
{
    if (db.TableExists(L"RelationshipDef") && ReadDefinition(db, id, out)) {
        CreateLinkTable(db, out);
        return true;
    }
    for (const BuiltIn& b : kBuiltIns) {
        GUID builtIn;
        ParseGuidText(b.id, builtIn);
        if (!InlineIsEqualGUID(builtIn, id))
            continue;
        RelationshipDef def;
        def.id = id;
        def.name = b.name;
        ParseGuidText(b.origin, def.origin);
        ParseGuidText(b.end, def.end);
        def.type = kBuiltInType;
        EnsureSystemTables(db);
        db.Execute(L"INSERT INTO relationshipdef (relationname, relationid, origintypeid, endtypeid, "
                   L"relationshiptype) VALUES (" +
                   QuoteText(def.name) + L", " + QuoteText(KeyText(def.id)) + L", " +
                   QuoteText(KeyText(def.origin)) + L", " + QuoteText(KeyText(def.end)) + L", " +
                   std::to_wstring(def.type) + L")");
        // If this fails, the definition is already stored, and the next call finds it and creates
        // the link table then.
        CreateLinkTable(db, def);
        out = def;
        return true;
    }
    return false;
}

} // namespace host
