// The provider's connection over SQLite: see SqliteConnection.h.
#include "SqliteConnection.h"
#include "ConnectionString.h"
#include "SqlTranslator.h"
#include "TestSwitches.h"
#include "Utf8.h"

namespace adosqlite {

namespace {

bool OnlyBlanks(const char* s)
{
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n' && *s != ';')
            return false;
    return true;
}

// A statement prepared for one command: finalized when it goes, unless it was handed on.
struct OwnedStatement {
    sqlite3_stmt* statement = nullptr;
    OwnedStatement() = default;
    OwnedStatement(const OwnedStatement&) = delete;
    OwnedStatement& operator=(const OwnedStatement&) = delete;
    ~OwnedStatement() { sqlite3_finalize(statement); }
    sqlite3_stmt* Release()
    {
        sqlite3_stmt* st = statement;
        statement = nullptr;
        return st;
    }
};

std::string SavepointName(long level)
{
    return "ado_level_" + std::to_string(level);
}

} // namespace

SqliteConnection::SqliteConnection(std::shared_ptr<ErrorList> errors) : ProviderConnection(std::move(errors))
{
}

SqliteConnection::~SqliteConnection()
{
    CloseEngine();
}

int SqliteConnection::ApplyFileSettings(sqlite3* db)
{
    // Write-ahead logging with full syncs: a commit is one flush of the log, and a committed
    // row survives a power loss once the call returned. The last connection to close a file
    // copies the log into it and removes it, so a copy of a closed file is complete.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    int rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // A file another program holds in another mode changes when it can; it works meanwhile.
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        rc = SQLITE_OK;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, ("PRAGMA cache_size=-" + std::to_string(kCacheKb)).c_str(), nullptr, nullptr, nullptr);
    return rc;
}

HRESULT SqliteConnection::Open(const std::wstring& connectionString)
{
    if (m_db)
        return kObjectOpen;
    const std::wstring path = ConnectionString(connectionString).DataSource();
    if (path.empty())
        return Fail(PlainError(E_FAIL, L"The connection string names no Data Source."));

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(ToUtf8(path).c_str(), &db, kOpenFlags, nullptr);
    if (rc == SQLITE_OK)
        rc = ApplyFileSettings(db);
    if (rc != SQLITE_OK) {
        const ProviderError e = MapSqliteError(db ? sqlite3_extended_errcode(db) : rc,
                                               db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        // A file that cannot be opened is no fault of a statement.
        ProviderError open = e;
        open.number = E_FAIL;
        return Fail(open);
    }
    m_db = db;
    TestSwitches::Instance().NoteFileOpened();
    return S_OK;
}

void SqliteConnection::CloseEngine()
{
    if (m_db) {
        // Said outright rather than left to the close: the lock goes with it at once.
        DiscardEngineTransaction();
        // A statement left unfinalized would keep the file open after the close.
        m_statements.Clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteConnection::DiscardEngineTransaction()
{
    if (EngineInTransaction())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteConnection::EngineInTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool SqliteConnection::Refused(const std::wstring& text, HRESULT& hr)
{
    ProviderError injected;
    if (!TestSwitches::Instance().OnStatement(text, injected))
        return false;
    hr = IsObjectLevel(injected.number) ? injected.number : Fail(injected);
    return true;
}

HRESULT SqliteConnection::RunControl(const std::string& sql)
{
    HRESULT hr = S_OK;
    if (Refused(FromUtf8(sql), hr))
        return hr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return FailFromSqlite(sqlite3_extended_errcode(m_db));
    return S_OK;
}

HRESULT SqliteConnection::BeginLevel(long level)
{
    return RunControl(level == 1 ? "BEGIN IMMEDIATE" : "SAVEPOINT " + SavepointName(level));
}

HRESULT SqliteConnection::CommitLevel(long level)
{
    return RunControl(level == 1 ? "COMMIT" : "RELEASE " + SavepointName(level));
}

HRESULT SqliteConnection::RollbackLevel(long level)
{
    if (level == 1)
        return RunControl("ROLLBACK");
    // ROLLBACK TO undoes the level's work but keeps its savepoint; RELEASE then ends it.
    const HRESULT hr = RunControl("ROLLBACK TO " + SavepointName(level));
    return FAILED(hr) ? hr : RunControl("RELEASE " + SavepointName(level));
}

HRESULT SqliteConnection::FailFromSqlite(int code)
{
    return Fail(MapSqliteError(code, sqlite3_errmsg(m_db)));
}

HRESULT SqliteConnection::RunStatement(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected)
{
    HRESULT refused = S_OK;
    if (Refused(text, refused))
        return refused;

    // The statement kept for the text, or the one statement it translates to.
    const StatementCache::Entry* kept = m_statements.Find(text);
    OwnedStatement fresh;
    StatementKind kind = StatementKind::Other;
    if (kept) {
        kind = kept->kind;
    } else {
        const Translation t = SqlTranslator::Translate(ToUtf8(text));
        if (t.textAfterStatement)
            return Fail(TextAfterStatement());
        if (t.statements.size() != 1)
            return RunUnit(t.statements, rows);
        kind = t.kind;
        const HRESULT hr = Prepare(t.statements.front(), &fresh.statement);
        if (FAILED(hr))
            return hr;
    }
    sqlite3_stmt* const st = kept ? kept->statement : fresh.statement;
    const HRESULT hr = Run(st, rows);
    if (FAILED(hr)) {
        if (kept)
            m_statements.Forget(text);  // prepared anew when the text comes again
        return hr;
    }
    if (affected && kind == StatementKind::Change)
        *affected = sqlite3_changes(m_db);
    if (fresh.statement && WorthKeeping(fresh.statement))
        m_statements.Keep(text, fresh.Release(), kind);
    return hr;
}

// Several statements stand for one: all of them or none.
HRESULT SqliteConnection::RunUnit(const std::vector<std::string>& statements, std::shared_ptr<ResultSet>* rows)
{
    sqlite3_exec(m_db, "SAVEPOINT ado_unit", nullptr, nullptr, nullptr);
    // An exception (out of memory) undoes the unit as a failure does; an open savepoint would
    // hold every later change uncommitted.
    try {
        for (const std::string& sql : statements) {
            OwnedStatement st;
            HRESULT hr = Prepare(sql, &st.statement);
            if (SUCCEEDED(hr))
                hr = Run(st.statement, rows);
            if (FAILED(hr)) {
                sqlite3_exec(m_db, "ROLLBACK TO ado_unit", nullptr, nullptr, nullptr);
                sqlite3_exec(m_db, "RELEASE ado_unit", nullptr, nullptr, nullptr);
                return hr;
            }
        }
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK TO ado_unit", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE ado_unit", nullptr, nullptr, nullptr);
        throw;
    }
    const int rc = sqlite3_exec(m_db, "RELEASE ado_unit", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const HRESULT hr = FailFromSqlite(sqlite3_extended_errcode(m_db));
        sqlite3_exec(m_db, "ROLLBACK TO ado_unit", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE ado_unit", nullptr, nullptr, nullptr);
        return hr;
    }
    return S_OK;
}

HRESULT SqliteConnection::Prepare(const std::string& sql, sqlite3_stmt** statement)
{
    *statement = nullptr;
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()) + 1, &st, &tail);
    if (rc != SQLITE_OK)
        return FailFromSqlite(sqlite3_extended_errcode(m_db));
    if (!st)
        return Fail(PlainError(kNoCommand, L"The command text holds no statement."));
    // One statement per command: text after it would otherwise go unnoticed or, worse, run.
    if (tail && !OnlyBlanks(tail)) {
        sqlite3_stmt* next = nullptr;
        rc = sqlite3_prepare_v2(m_db, tail, -1, &next, nullptr);
        const bool another = rc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (another) {
            sqlite3_finalize(st);
            return Fail(TextAfterStatement());
        }
    }
    *statement = st;
    return S_OK;
}

HRESULT SqliteConnection::Run(sqlite3_stmt* st, std::shared_ptr<ResultSet>* rows)
{
    // The statement is reset however the run ends: left stepping, it would keep its read lock.
    int rc = SQLITE_OK;
    try {
        if (sqlite3_column_count(st) > 0) {
            auto set = std::make_shared<ResultSet>();
            rc = set->Load(st);
            if (rc == SQLITE_DONE && rows)
                *rows = std::move(set);
        } else {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
        }
    } catch (...) {
        sqlite3_reset(st);
        throw;
    }
    HRESULT hr = S_OK;
    if (rc != SQLITE_DONE)
        hr = FailFromSqlite(sqlite3_extended_errcode(m_db));
    sqlite3_reset(st);
    return hr;
}

// Reads and row changes come again with the same text; definitions and settings do not.
bool SqliteConnection::WorthKeeping(sqlite3_stmt* st)
{
    const char* sql = sqlite3_sql(st);
    while (sql && (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n' || *sql == '('))
        ++sql;
    if (!sql)
        return false;
    for (const char* word : {"SELECT", "INSERT", "UPDATE", "DELETE"})
        if (sqlite3_strnicmp(sql, word, 6) == 0)
            return true;
    return false;
}

} // namespace adosqlite
