// The tables of the host's menu tree in the "menudata" database: PopUpMenu (menus) and
// MenuCommand (commands). Their first five columns are those of every persistent class of
// the shop (OID, SourceID, IntOID, Name, PRefCount), their ids come from the database's
// shared numbering and each has its OrgSource row naming its store, so that relationship
// links to menus and commands resolve like links to the modules' objects. A new PopUpMenu
// table starts with the host's own menus "MainItem" and "ChangePrice", under which modules
// hang their nodes.
#pragma once
#include "FieldValues.h"
#include "HostDatabase.h"
#include <windows.h>
#include <string>
#include <vector>

struct HostColumn {
    const wchar_t* name;
    const wchar_t* type;   // before the registry's translation
    bool isKey;            // holds a GUID key (32 hexadecimal digits)
};

struct HostTable {
    const wchar_t* name;
    const CLSID* store;    // the store that loads its rows
    std::vector<HostColumn> columns;   // besides the five common ones
};

extern const wchar_t kMenuDataSource[];
// The relationship "CompoundComponents", which links a menu to its children, as braced text.
extern const wchar_t kCompoundComponents[];
const HostTable& MenuTable();
const HostTable& CommandTable();

class HostTables {
public:
    // System tables and the table; returns true when this call created the table.
    static bool Ensure(host::HostDatabase& db, const HostTable& table);
    // Rows matching a condition built from literals only (empty: every row), by IntOID.
    static std::vector<host::FieldValues> Select(host::HostDatabase& db, const HostTable& table,
                                                 const std::wstring& condition);
    // Inserts a new row: numbers it and fills IntOID, OID and SourceID in `row`.
    static void Insert(host::HostDatabase& db, const HostTable& table, host::FieldValues& row);
    static void Update(host::HostDatabase& db, const HostTable& table, long intOID,
                       const host::FieldValues& row);
    // Deletes the row and every CompoundComponents link that names it; the rows deleted.
    static long Delete(host::HostDatabase& db, const HostTable& table, long intOID);
};
