// The shop's named data connections, kept in the per-user registry (HostSettings.h) so that
// every process of the shop sees what set-up registered. Names are matched without regard
// to letter case: "menudata" and "MenuData" are one connection, stored under the key of the
// lower-case name, with the spelling of the last registration kept in its Name value.
#pragma once
#include "SqlDialect.h"
#include <string>
#include <vector>

namespace host {

struct DataConnection {
    std::wstring name;      // as last registered
    std::wstring location;  // folder or server, as registered
    std::wstring type;      // "ACCESS" or "MSSQL"
    std::wstring option1;   // the two further registration texts, kept as given
    std::wstring option2;

    Dialect GetDialect() const { return DialectOfType(type); }
    // True for an "MSSQL" connection whose location names a database server (DataLocation.h).
    bool OnServer() const;
    // The database file the location and name lead to (DataLocation.h); fails for a server.
    std::wstring File() const;
    // The ADO connection string: the file's, or the server's ODBC string.
    std::wstring ConnectionString() const;
};

class DataConnections {
public:
    // Checks name, location and type first; registering a name again replaces its values.
    static void Register(const DataConnection& connection);
    // Fails with E_INVALIDARG when the name is not registered.
    static DataConnection Find(const std::wstring& name);
    static bool Exists(const std::wstring& name);
    static std::vector<DataConnection> All();
    static void Remove(const std::wstring& name);
};

} // namespace host
