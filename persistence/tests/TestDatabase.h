// A fresh database for one test: a data connection of its own, registered with the host's
// database registry, of either kind the shop may use: a SQLite file in a folder of its own
// ("ACCESS"), or a database of its own on the private PostgreSQL server ("MSSQL", through the
// server provider). The test reads the database directly to see what the framework wrote.
#pragma once
#include "ServerDatabase.h"
#include <comutil.h>
#include <memory>
#include <string>
#include <vector>

using testsupport::Provider;
using testsupport::ProviderName;

class TestDatabase {
public:
    explicit TestDatabase(Provider provider = Provider::File);
    ~TestDatabase();

    // False (with the reason) when the kind asked for cannot be had here: no server runs.
    bool Ready(std::string* why) const;
    // The name of the data connection, for SetDataSource.
    _bstr_t Name() const { return _bstr_t(m_name.c_str()); }
    std::wstring File() const;

    // Every row of a query, each value as UTF-8 text, "NULL" for SQL NULL.
    std::vector<std::vector<std::string>> Rows(const char* sql) const;
    std::vector<std::string> Tables() const;
    std::vector<std::string> Columns(const char* table) const;
    void Exec(const char* sql) const;

private:
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    std::wstring m_folder;
    std::wstring m_name;
    std::unique_ptr<testsupport::ServerDatabase> m_server;
    std::string m_unavailable;
};


// The text of a table of rows, one row a line, values separated by "|".
std::string Text(const std::vector<std::vector<std::string>>& rows);
