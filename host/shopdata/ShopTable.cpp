// Creating the shop's tables (with the columns and indexes added later), remembered per
// process once found, and the statements that select, insert, update and delete their rows.
#include "ShopTable.h"
#include "HostError.h"
#include "PersistenceTables.h"
#include "ShopTransaction.h"
#include "SqlText.h"
#include <mutex>
#include <set>

using namespace host;

namespace shop {

const wchar_t kShopDataSource[] = L"Quelbrook";

namespace {

std::wstring TypeOf(HostDatabase& db, ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number: return db.Type(L"INTEGER");
    case ColumnKind::Real: return db.Type(L"FLOAT");
    case ColumnKind::Key: return db.Type(L"VARCHAR(32)");
    default: return db.Type(L"VARCHAR(255)");
    }
}

std::wstring CreateStatement(HostDatabase& db, const ShopTable& t)
{
    std::wstring ddl = std::wstring(L"CREATE TABLE ") + t.name + L" (OID INTEGER, SourceID INTEGER, IntOID INTEGER "
                       L"CONSTRAINT Const" + t.name + L" PRIMARY KEY, Name " + db.Type(L"VARCHAR(255)") +
                       L", PRefCount INTEGER";
    for (const ShopColumn& c : t.columns)
        ddl += std::wstring(L", ") + c.name + L" " + TypeOf(db, c.kind);
    return ddl + L")";
}

} // namespace

const ShopColumn* ShopTable::Find(const std::wstring& column) const
{
    for (const ShopColumn& c : columns)
        if (EqualsNoCase(c.name, column))
            return &c;
    return nullptr;
}

void ShopTables::Ensure(HostDatabase& db, const ShopTable& table)
{
    // Tables are never dropped: once a table of a database was found or made in this process,
    // every later call (one per business-object call) spares the six existence checks. While a
    // transaction that made a table is open, nothing is remembered: a rollback drops the table.
    static std::mutex lock;
    static std::set<std::wstring> ensured;
    const std::wstring key = db.ConnectionString() + L"|" + table.name;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (ensured.count(key))
            return;
    }
    if (!EnsureTable(db, table))
        ShopTransaction::NoteTableMade();
    if (ShopTransaction::TablesMade())
        return;
    std::lock_guard<std::mutex> hold(lock);
    ensured.insert(key);
}

bool ShopTables::EnsureTable(HostDatabase& db, const ShopTable& table)
{
    EnsureSystemTables(db);
    if (db.TableExists(table.name)) {
        AddLaterColumns(db, table);
        return true;
    }
    try {
        db.Execute(CreateStatement(db, table));
    } catch (const _com_error&) {
        if (db.TableExists(table.name))
            return true; // another process was quicker, and seeds it
        throw;
    }
    // Lookups by these columns would otherwise read the whole table.
    for (const ShopColumn& c : table.columns)
        if (c.indexed)
            db.Execute(std::wstring(L"CREATE INDEX Index") + table.name + c.name + L" ON " + table.name + L" (" +
                       c.name + L")");
    if (table.seed)
        table.seed(db);
    return false;
}

void ShopTables::AddLaterColumns(HostDatabase& db, const ShopTable& table)
{
    for (const ShopColumn& c : table.columns) {
        if (!c.later)
            continue;
        // Only the database's "no such column" means an older table: a busy or lost database
        // is an error, not a reason to alter the table.
        try {
            db.Query(std::wstring(L"SELECT ") + c.name + L" FROM " + table.name + L" WHERE 1 = 0");
        } catch (const _com_error& e) {
            if (!IsNoSuchColumn(e))
                throw;
            db.Execute(std::wstring(L"ALTER TABLE ") + table.name + L" ADD " + c.name + L" " + TypeOf(db, c.kind));
        }
    }
}

std::vector<FieldValues> ShopTables::Select(HostDatabase& db, const ShopTable& table, const std::wstring& condition,
                                            const std::wstring& order)
{
    return db.Query(std::wstring(L"SELECT * FROM ") + table.name + (condition.empty() ? std::wstring() : L" WHERE " + condition) +
                    L" ORDER BY " + order);
}

// The id is drawn on the same connection, inside the caller's transaction, so that it is
// taken only with the row that keeps it (the id service would draw it on a connection of its
// own, from the same numbering, and wait for this transaction).
void ShopTables::Insert(HostDatabase& db, const ShopTable& table, FieldValues& row)
{
    InsertStoredRow(db, table.name, *table.store, row, NextUsedId(db));
}

void ShopTables::Update(HostDatabase& db, const ShopTable& table, long intOID, const FieldValues& row,
                        const std::wstring& condition)
{
    UpdateStoredRow(db, table.name, intOID, row, condition);
}

long ShopTables::Delete(HostDatabase& db, const ShopTable& table, const std::wstring& condition)
{
    return db.Execute(std::wstring(L"DELETE FROM ") + table.name + L" WHERE " + condition);
}

HostDatabase OpenShop(const ShopTable& table)
{
    HostDatabase db = ShopTransaction::Active() ? ShopTransaction::Pinned() : HostDatabase(kShopDataSource);
    ShopTables::Ensure(db, table);
    return db;
}

} // namespace shop
