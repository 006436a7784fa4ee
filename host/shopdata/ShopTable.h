// The tables of the shop's retail data in its main database ("Quelbrook"): one table per
// stored class. Their first five columns are those of every persistent class of the shop
// (OID, SourceID, IntOID, Name, PRefCount), ids come from the database's shared numbering and
// each table has its OrgSource row naming its store, as the menu tree's tables do. Columns
// are described once here, so statements are built only from these names and from literals.
#pragma once
#include "FieldValues.h"
#include "HostDatabase.h"
#include <windows.h>
#include <string>
#include <vector>

namespace shop {

extern const wchar_t kShopDataSource[];

enum class ColumnKind { Number, Real, Text, Key };

struct ShopColumn {
    const wchar_t* name;
    ColumnKind kind;
    bool indexed = false;  // looked up by value: the table gets an index on it
    bool later = false;    // added after shops were first made: an older table gets it on first use
};

struct ShopTable {
    const wchar_t* name;
    const CLSID* store;               // the store named in OrgSource
    std::vector<ShopColumn> columns;  // besides the five common ones
    bool writeThrough = false;        // a stored record writes every change at once
    void (*seed)(host::HostDatabase&) = nullptr;  // rows a new table starts with

    const ShopColumn* Find(const std::wstring& column) const;
};

class ShopTables {
public:
    // System tables and the table (seeded when this call made it).
    static void Ensure(host::HostDatabase& db, const ShopTable& table);
    // Rows matching a condition built from literals and checked names only (empty: all).
    static std::vector<host::FieldValues> Select(host::HostDatabase& db, const ShopTable& table,
                                                 const std::wstring& condition,
                                                 const std::wstring& order = L"IntOID");
    // Numbers a new row and fills IntOID, OID and SourceID in `row`.
    static void Insert(host::HostDatabase& db, const ShopTable& table, host::FieldValues& row);
    static void Update(host::HostDatabase& db, const ShopTable& table, long intOID, const host::FieldValues& row,
                       const std::wstring& condition = L"");
    static long Delete(host::HostDatabase& db, const ShopTable& table, const std::wstring& condition);

private:
    // False when this call made the table.
    static bool EnsureTable(host::HostDatabase& db, const ShopTable& table);
    static void AddLaterColumns(host::HostDatabase& db, const ShopTable& table);
};

// The shop's main database, with the table ensured: the connection of the thread's open
// ShopTransaction, else a new one.
host::HostDatabase OpenShop(const ShopTable& table);

} // namespace shop
