// One open database file and the provider's side of a connection: runs statement texts
// (translated to SQLite's dialect), keeps the last provider error list, and reads query
// rows into result sets.
//
// File settings: write-ahead logging with full syncs (a commit is one flush; committed rows
// survive a power loss; the last connection to close the file checkpoints the log into it),
// a page cache of at most kCacheKb, and a busy timeout of kBusyTimeoutMs: a connection that
// finds the file locked waits instead of failing. Locks are short, since query rows are read in
// full at once, so several connections of one or more processes share a file.
//
// Statements: a single statement's text that comes again reuses its prepared statement
// (StatementCache), reset after each run.
//
// Transactions: the outermost level is BEGIN IMMEDIATE, which takes the write lock at once, so
// a writer waits on the busy timeout at its start instead of failing half-way; inner levels are
// savepoints. COMMIT that finds readers still busy after the timeout fails with the
// transaction left open (it can be committed again or rolled back).
#pragma once
#include "ProviderConnection.h"
#include "StatementCache.h"

namespace adosqlite {

class SqliteConnection : public ProviderConnection {
public:
    static constexpr int kBusyTimeoutMs = 10000;
    // The most page cache a connection keeps (kB). A pooled connection lives as long as the
    // process: with SQLite's default of 2,000 kB its cache grew with every sale written until
    // it held that much, one per pooled connection.
    static constexpr int kCacheKb = 512;
    // Apartment objects: a connection is only ever used by the thread that made it.
    static constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

    explicit SqliteConnection(std::shared_ptr<ErrorList> errors);
    ~SqliteConnection() override;

    // Opens the file that the connection string's Data Source names (created when missing).
    HRESULT Open(const std::wstring& connectionString) override;
    bool IsOpen() const override { return m_db != nullptr; }

    // The settings every connection applies to its file (the benchmark's raw side uses them too).
    static int ApplyFileSettings(sqlite3* db);

protected:
    HRESULT RunStatement(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected) override;
    void CloseEngine() override;
    void DiscardEngineTransaction() override;
    HRESULT BeginLevel(long level) override;
    HRESULT CommitLevel(long level) override;
    HRESULT RollbackLevel(long level) override;
    bool EngineInTransaction() const override;

private:
    HRESULT FailFromSqlite(int code);
    // Prepares one statement; text after it fails the command.
    HRESULT Prepare(const std::string& sql, sqlite3_stmt** statement);
    // Runs a prepared statement, its rows read into a result set, and resets it.
    HRESULT Run(sqlite3_stmt* st, std::shared_ptr<ResultSet>* rows);
    // Runs the statements one text translates to as one unit (a savepoint).
    HRESULT RunUnit(const std::vector<std::string>& statements, std::shared_ptr<ResultSet>* rows);
    static bool WorthKeeping(sqlite3_stmt* st);
    // Whether the test switches refuse the statement; hr then holds the injected failure.
    bool Refused(const std::wstring& text, HRESULT& hr);
    // A transaction statement, offered to the test switches and journal as statements are.
    HRESULT RunControl(const std::string& sql);

    sqlite3* m_db = nullptr;
    StatementCache m_statements;
};

} // namespace adosqlite
