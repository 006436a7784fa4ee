// Where the database file of a data connection lives. Every registered connection is a
// SQLite file "<folder>\<name in lower case>.sqlite"; the folder comes from the location:
//
//   ""  or "\"                 the host's data folder (setting DataFolder, see HostSettings)
//   "X:\dir\...[\]"            that folder (drive letter and absolute path)
//   "\\server\share\...[\]"    that folder (UNC path)
//   "host" or "host\instance"  a database server: <data folder>\Servers\<host>[\<instance>]
//                              ("(local)" and "." name the local server, kept as "local")
//
// The rule keeps a name or a location from steering the file anywhere else: a name is 1 to
// 64 of A-Z a-z 0-9 _ - and no device name (CON, NUL, COM1, ...), so it cannot hold a path
// separator, a drive or "..". A folder path may not be relative, may not hold ".", "..",
// or empty segments, device names, segments ending in "." or blank, nor any of
// < > : " / | ? * ; or control characters (";" would also split the connection string).
// A server host is letters, digits, "-", "_" and inner dots; an instance letters, digits,
// "-" and "_". Anything else is refused with E_INVALIDARG.
//
// A connection of type "MSSQL" may instead name a database on a real server, reached through
// ODBC (PostgreSQL here):
//
//   "[user@]host:port/database"   e.g. "shop@127.0.0.1:5432/quelbrook"
//
// user and database are 1 to 63 of A-Z a-z 0-9 _ (starting with a letter or _), host as above,
// port 1 to 65535. The location holds no password: PostgreSQL's client library takes it from the
// user's password file (~/.pgpass, or the file PGPASSFILE names), which it reads only when no
// one but its owner can.
#pragma once
#include "SqlText.h"
#include <string>

namespace host {

void RequireConnectionName(const std::wstring& name);

struct ServerLocation {
    std::wstring user;       // empty: the client library's default
    std::wstring host;
    std::wstring port;
    std::wstring database;
};

// True when the location has the server form ("/" in it); a location of that form that breaks
// its rules fails with E_INVALIDARG.
bool ParseServerLocation(const std::wstring& location, ServerLocation& out);
// The connection string of a database file: "Data Source=<file>".
std::wstring ConnectionStringOf(const std::wstring& file);
// The file a connection string names ("" when it names none).
std::wstring FileOfConnectionString(const std::wstring& connectionString);
// The ODBC connection string of a server location (no password in it).
std::wstring ServerConnectionString(const ServerLocation& server);

// The folder that a location names (without a final backslash).
std::wstring DatabaseFolder(const std::wstring& location, const std::wstring& dataFolder);
// Creates the folder and the folders above it that do not exist yet.
void CreateFolders(const std::wstring& folder);
// The database file of a connection.
std::wstring DatabaseFile(const std::wstring& location, const std::wstring& name,
                          const std::wstring& dataFolder);

} // namespace host
