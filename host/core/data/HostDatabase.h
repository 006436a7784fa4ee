// One open database of the shop, reached the way every host component reaches one: by its
// data-connection name through the database registry, as an ADO connection. Statements run
// as given, so callers build them only from SqlText.h literals and checked names; rows are
// read completely into FieldValues.
#pragma once
#include "DataLocation.h"
#include "FieldValues.h"
#include "SqlDialect.h"
#include <AdoInterfaces_ptr.h>
#include <functional>
#include <string>
#include <vector>

namespace host {

extern const CLSID CLSID_AdoConnection;
extern const CLSID CLSID_AdoRecordset;

// ADO's provider codes for a missing table and for a name the statement's tables lack.
constexpr HRESULT kNoSuchTable = static_cast<HRESULT>(0x80040E37);
constexpr HRESULT kNoSuchColumn = static_cast<HRESULT>(0x80040E10);

// An ADO connection opened on a data connection's string (DataConnection::ConnectionString).
_ConnectionPtr OpenConnection(const std::wstring& connectionString);

class HostDatabase {
public:
    // The connection the database registry gives for the data source.
    explicit HostDatabase(const std::wstring& dataSource);
    // An already open connection of a known dialect.
    HostDatabase(const _ConnectionPtr& connection, Dialect dialect);

    const std::wstring& DataSource() const { return m_dataSource; }
    Dialect GetDialect() const { return m_dialect; }
    std::wstring ConnectionString();
    _ConnectionPtr& Connection() { return m_connection; }

    // Runs a statement; returns the number of rows it changed.
    long Execute(const std::wstring& sql);
    std::vector<FieldValues> Query(const std::wstring& sql);
    // Hands each row's values, in the statement's column order, to `row`: for reading many
    // rows of a few columns, with no names to copy or look up.
    void EachRow(const std::wstring& sql, const std::function<void(const _variant_t* values)>& row);
    bool TableExists(const std::wstring& table);

    // The registry's type text for this database (CREATE TABLE statements).
    std::wstring Type(const std::wstring& sqlType) const { return TranslateType(m_dialect, sqlType); }

private:
    // Runs a query and hands each row's values, in column order, to `row`, which may take them
    // over; the column names go to `names` first when it is given.
    void ReadRows(const std::wstring& sql, std::vector<std::wstring>* names,
                  const std::function<void(_variant_t* values)>& row);

    std::wstring m_dataSource;
    Dialect m_dialect = Dialect::Access;
    _ConnectionPtr m_connection;
};

// The error code a caught _com_error carries.
inline bool IsNoSuchTable(const _com_error& e) { return e.Error() == kNoSuchTable; }
inline bool IsNoSuchColumn(const _com_error& e) { return e.Error() == kNoSuchColumn; }

} // namespace host
