// One open database file and the provider's side of a connection: runs statement texts
// (translated to SQLite's dialect), keeps the last provider error list, and reads query
// rows into result sets.
//
// File settings: a rollback journal with full syncs (committed rows are in the file itself and
// survive a power loss) and a busy timeout of kBusyTimeoutMs: a connection that finds the file
// locked waits instead of failing. Locks are short, since query rows are read in full at
// once, so several connections of one or more processes share a file.
#pragma once
#include "ProviderError.h"
#include "ResultSet.h"
#include <memory>
#include <string>
#include <vector>

namespace adosqlite {

using ErrorList = std::vector<ProviderError>;

class SqliteConnection {
public:
    static constexpr int kBusyTimeoutMs = 10000;
    // Apartment objects: a connection is only ever used by the thread that made it.
    static constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

    SqliteConnection();
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens the file that the connection string's Data Source names (created when missing).
    HRESULT Open(const std::wstring& connectionString);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Runs one statement text. When it yields rows and `rows` is given, *rows receives them.
    // `affected` receives the rows an INSERT, UPDATE or DELETE touched, else -1.
    HRESULT Execute(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected);

    // The provider errors of the last failed operation; replaced only by a new failure.
    const std::shared_ptr<ErrorList>& Errors() const { return m_errors; }

    // The settings every connection applies to its file (the benchmark's raw side uses them too).
    static int ApplyFileSettings(sqlite3* db);

private:
    HRESULT Fail(const ProviderError& error);
    HRESULT FailFromSqlite(int code);
    HRESULT RunOne(const std::string& sql, std::shared_ptr<ResultSet>* rows);

    sqlite3* m_db = nullptr;
    std::shared_ptr<ErrorList> m_errors;
};

} // namespace adosqlite
