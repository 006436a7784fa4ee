// The menu tree's two tables: their columns, their creation (safe when another process
// creates them first), the host's two seeded menus, and deletion with the node's links.
#include "HostTables.h"
#include "GuidText.h"
#include "HostError.h"
#include "PersistenceTables.h"
#include <Vistrel.h>

using namespace host;

// Describes the menu and command tables and creates, reads and writes them from those
// descriptions. HostRecord and HostStore call Ensure first on the connection they then use. Ensure
// creates a missing table and, for the menu table, adds the two starting menus. It does not alter
// a table that exists, so a column added to a description reaches only tables created afterwards.
const wchar_t kMenuDataSource[] = L"menudata";
const wchar_t kCompoundComponents[] = L"{BBA32D91-C4EC-11D3-97D6-0000E847A92C}";

namespace {

const wchar_t kMainItemType[] = L"{DB6AFF71-AC0F-4458-919F-9EC8E8C64D45}";
const wchar_t kChangePriceType[] = L"{686CAA5A-2995-4998-BBC3-7CC269A2BAC7}";
const wchar_t kHostModule[] = L"{C420B462-A41B-4040-97BB-11C1DAD1635E}";

GUID Guid(const wchar_t* text)
{
    GUID g = GUID_NULL;
    ParseGuidText(text, g);
    return g;
}

std::wstring CreateStatement(HostDatabase& db, const HostTable& t)
{
    // The constraint is named after the table, as in ConstMenuCommand, so the two tables'
    // constraints differ; db.Type gives the column type for the database in use.
    std::wstring ddl = std::wstring(L"CREATE TABLE ") + t.name + L" (OID INTEGER, SourceID INTEGER, IntOID INTEGER "
                       L"CONSTRAINT Const" + t.name + L" PRIMARY KEY, Name " + db.Type(L"VARCHAR(255)") +
                       L", PRefCount INTEGER";
    for (const HostColumn& c : t.columns)
        ddl += std::wstring(L", ") + c.name + L" " + db.Type(c.type);
    return ddl + L")";
}

void Seed(HostDatabase& db)
{
    struct Menu { const wchar_t* name; const wchar_t* type; long position; } menus[] = {
        {L"MainItem", kMainItemType, 1},
        {L"ChangePrice", kChangePriceType, 2},
    };
    for (const Menu& m : menus) {
        FieldValues row;
        row.Set(L"Name", _variant_t(m.name));
        row.Set(L"PRefCount", _variant_t(0L));
        // Stored in KeyText form because HostStore::Select turns a GUID in a filter into the same
        // form before comparing.
        row.Set(L"MenuType", _variant_t(KeyText(Guid(m.type)).c_str()));
        row.Set(L"MenuPosition", _variant_t(m.position));
        row.Set(L"ResourceID", _variant_t(0L));
        row.Set(L"ModuleID", _variant_t(KeyText(Guid(kHostModule)).c_str()));
        HostTables::Insert(db, MenuTable(), row);
    }
}

} // namespace

const HostTable& MenuTable()
{
    // One static object, since records keep a reference to it and Ensure recognises the menu table
    // by its address; a copy would be created without its starting menus.
    static const HostTable table = {L"PopUpMenu", &CLSID_MenuStore,
                                    {{L"MenuType", L"VARCHAR(32)", true},
                                     {L"MenuPosition", L"INTEGER", false},
                                     {L"ResourceID", L"INTEGER", false},
                                     {L"ModuleID", L"VARCHAR(32)", true}}};
    return table;
}

const HostTable& CommandTable()
{
    static const HostTable table = {L"MenuCommand", &CLSID_CommandStore,
                                    {{L"CommandType", L"INTEGER", false},
                                     {L"MenuPosition", L"INTEGER", false},
                                     {L"ResourceID", L"INTEGER", false},
                                     {L"CommandID", L"VARCHAR(32)", true},
                                     {L"DialogCLSID", L"VARCHAR(32)", true},
                                     {L"IconID", L"INTEGER", false}}};
    return table;
}

bool HostTables::Ensure(HostDatabase& db, const HostTable& table)
{
    EnsureSystemTables(db);
    if (db.TableExists(table.name))
        return false;
    try {
        // Two processes may both find the table missing. The slower one's CREATE fails, finds the
        // table on the second look and returns false; if the table is still missing, the error
        // goes up.
        db.Execute(CreateStatement(db, table));
    } catch (const _com_error&) {
        if (db.TableExists(table.name))
            return false; // another process was quicker, and seeds it
        throw;
    }
    if (&table == &MenuTable())
        Seed(db);
    return true;
}

std::vector<FieldValues> HostTables::Select(HostDatabase& db, const HostTable& table, const std::wstring& condition)
{
    // The condition goes into the statement as it stands, so callers pass finished SQL such as
    // "IntOID = 12"; an empty one selects every row.
    return db.Query(std::wstring(L"SELECT * FROM ") + table.name +
                    (condition.empty() ? L"" : L" WHERE " + condition) + L" ORDER BY IntOID");
}

void HostTables::Insert(HostDatabase& db, const HostTable& table, FieldValues& row)
{
    InsertStoredRow(db, table.name, *table.store, row);
}

void HostTables::Update(HostDatabase& db, const HostTable& table, long intOID, const FieldValues& row)
{
    UpdateStoredRow(db, table.name, intOID, row);
}

long HostTables::Delete(HostDatabase& db, const HostTable& table, long intOID)
{
    // The result counts only rows of this table, not the links removed below.
    long deleted = db.Execute(std::wstring(L"DELETE FROM ") + table.name + L" WHERE IntOID = " + std::to_wstring(intOID));
    RelationshipDef links;
    if (FindRelationship(db, Guid(kCompoundComponents), links)) {
        std::wstring id = std::to_wstring(intOID);
        // The record may stand at either end of a link, so both columns are matched; without the
        // relationship there is no link table to clear.
        db.Execute(L"DELETE FROM " + links.name + L" WHERE FirstIntID = " + id + L" OR SecondIntID = " + id);
    }
    return deleted;
}
