// A fresh database for one test: a data connection of its own, registered with the host's
// database registry and backed by a SQLite file in a folder of its own. The test reads the
// file directly to see what the framework wrote.
#pragma once
#include <comutil.h>
#include <string>
#include <vector>

class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();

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
};

// The text of a table of rows, one row a line, values separated by "|".
std::string Text(const std::vector<std::vector<std::string>>& rows);
