// The provider's connection to a server through ODBC: see OdbcConnection.h.
#include "OdbcConnection.h"
#include "ConnectionString.h"
#include "SqlTranslator.h"
#include "TestSwitches.h"
#include "Utf8.h"
#include <windows.h>
#include <sql.h>
#include <sqlext.h>
#include <cstdio>

namespace adosqlite {

namespace {

// Frees a statement handle on every way out of a scope.
class Statement {
public:
    explicit Statement(SQLHDBC dbc)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_handle)))
            m_handle = SQL_NULL_HSTMT;
    }
    ~Statement()
    {
        if (m_handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT Get() const { return m_handle; }

private:
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
};

bool IsIntegerType(SQLSMALLINT type)
{
    return type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT
        || type == SQL_BIT;
}

bool IsBinaryType(SQLSMALLINT type)
{
    return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

bool IsDateType(SQLSMALLINT type)
{
    return type == SQL_TYPE_TIMESTAMP || type == SQL_TYPE_DATE || type == SQL_TIMESTAMP || type == SQL_DATE;
}

// How a column's values are read and kept.
enum class Reading { Integer, Real, Date, Binary, Text };

Reading ReadingOf(SQLSMALLINT type, SQLSMALLINT decimals)
{
    if (IsIntegerType(type))
        return Reading::Integer;
    if (type == SQL_NUMERIC || type == SQL_DECIMAL)
        return decimals == 0 ? Reading::Integer : Reading::Real;
    if (type == SQL_REAL || type == SQL_FLOAT || type == SQL_DOUBLE)
        return Reading::Real;
    if (IsDateType(type))
        return Reading::Date;
    if (IsBinaryType(type))
        return Reading::Binary;
    return Reading::Text;
}

// Reads a long value in pieces: SQLGetData hands out what fits and reports the rest.
template <typename Unit>
SQLRETURN ReadLong(SQLHSTMT st, SQLUSMALLINT column, SQLSMALLINT cType, std::basic_string<Unit>& out,
                   bool& isNull)
{
    out.clear();
    isNull = false;
    Unit buffer[2048];
    const size_t terminator = cType == SQL_C_BINARY ? 0 : 1;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, column, cType, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            return SQL_SUCCESS;
        if (!SQL_SUCCEEDED(rc))
            return rc;
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            return SQL_SUCCESS;
        }
        const size_t capacity = sizeof buffer / sizeof(Unit) - terminator;
        size_t got = capacity;
        if (indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) / sizeof(Unit) <= capacity)
            got = static_cast<size_t>(indicator) / sizeof(Unit);
        out.append(buffer, got);
        if (rc == SQL_SUCCESS)
            return SQL_SUCCESS;
    }
}

// Dates read as the text the file side keeps them in ('YYYY-MM-DD HH:MM:SS'), so that a
// caller sees the same value from both providers.
std::string DateText(const SQL_TIMESTAMP_STRUCT& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// The first value of a query's rows as text; empty for no rows, NULL or a value of another type.
std::string FirstText(const std::shared_ptr<ResultSet>& rows)
{
    if (!rows || rows->AtEnd() || rows->Cell(0).type != CellValue::Type::Text)
        return std::string();
    return std::string(rows->Bytes(rows->Cell(0)), rows->Cell(0).size);
}

// The database's write lock: a lock of the server's own (advisory, scoped to one database, under
// a key of this provider's) that the outermost level of every transaction takes and keeps to
// its end, as the file provider's BEGIN IMMEDIATE takes the file's. Writers of a shop then follow one another, as on a file:
// an id read back as the highest one drawn, or a counter read and raised, is the writer's own.
const char kTakeWriteLock[] = "SELECT pg_advisory_xact_lock(7306093187650318433)";

// Probes of an idle link, in seconds: the server's of its client (the session's settings below)
// and the driver's of the server (keys of the connection string), so that either side notices
// the other vanished within about a minute.
const char kKeepaliveIdleSeconds[] = "30";
const char kKeepaliveIntervalSeconds[] = "10";

// What every session of ours runs with, set when it connects and again each time the pool hands
// it out (a caller may have SET otherwise meanwhile), in one round trip:
//  * the literals our callers write quote with doubled quotes alone: backslashes are plain text
//    (standard_conforming_strings), in the encoding the driver speaks (client_encoding);
//  * a statement waits for a lock another connection holds 10 s before it fails, as the file
//    provider's busy timeout;
//  * a session idle inside a transaction (its till stopped, or its machine gone) is ended, and
//    its write lock freed, after kIdleInTransactionMs: far longer than any transaction of ours
//    waits between two statements, far shorter than the two hours TCP takes to give up;
//  * the server probes an idle client's link, so that a vanished machine is noticed as well.
std::string SessionSettings(DWORD idleInTransactionMs)
{
    const std::pair<const char*, std::string> settings[] = {
        {"standard_conforming_strings", "on"},
        {"client_encoding", "UTF8"},
        {"lock_timeout", "10000"},
        {"idle_in_transaction_session_timeout", std::to_string(idleInTransactionMs)},
        {"tcp_keepalives_idle", kKeepaliveIdleSeconds},
        {"tcp_keepalives_interval", kKeepaliveIntervalSeconds},
        {"tcp_keepalives_count", "3"},
    };
    std::string sql = "SELECT ";
    for (const auto& s : settings)
        sql += std::string(&s == settings ? "" : ", ") + "set_config('" + s.first + "', '" + s.second + "', false)";
    return sql;
}

// The driver's keepalive keys the string does not give itself.
std::wstring DriverKeepalives(const std::wstring& odbcString)
{
    const ConnectionString cs(odbcString);
    std::wstring keys;
    if (cs.Value(L"KeepaliveTime").empty())
        keys += L"KeepaliveTime=" + FromUtf8(kKeepaliveIdleSeconds) + L";";
    if (cs.Value(L"KeepaliveInterval").empty())
        keys += L"KeepaliveInterval=" + FromUtf8(kKeepaliveIntervalSeconds) + L";";
    return keys;
}

// "Provider=MSDASQL", with or without a version after it: ODBC's own provider.
bool NamesOdbcProvider(const ConnectionString& cs)
{
    return SameKey(cs.Value(L"Provider").substr(0, 7), L"msdasql");
}

} // namespace

OdbcConnection::OdbcConnection(std::shared_ptr<ErrorList> errors) : ProviderConnection(std::move(errors))
{
}

OdbcConnection::~OdbcConnection()
{
    CloseEngine();
}

bool OdbcConnection::Takes(const std::wstring& connectionString)
{
    const ConnectionString cs(connectionString);
    return !cs.Value(L"Driver").empty() || !cs.Value(L"DSN").empty()
        || NamesOdbcProvider(cs);
}

std::wstring OdbcConnection::OdbcString(const std::wstring& connectionString)
{
    const ConnectionString cs(connectionString);
    const bool msdasql = NamesOdbcProvider(cs);
    std::wstring out;
    for (const auto& pair : cs.Pairs()) {
        if (SameKey(pair.first, L"Provider"))
            continue;
        std::wstring name = pair.first;
        if (msdasql && SameKey(pair.first, L"Data Source"))
            name = L"DSN";
        out += name + L"=";
        // A value with ';' goes in braces, as ODBC quotes values; one in braces stays so.
        const std::wstring& v = pair.second;
        const bool braced = v.size() >= 2 && v.front() == L'{' && v.back() == L'}';
        if (!braced && v.find_first_of(L";{}") != std::wstring::npos)
            out += L"{" + pair.second + L"}";
        else
            out += pair.second;
        out += L";";
    }
    return out;
}

HRESULT OdbcConnection::FailFromHandle(short handleType, void* handle)
{
    SQLWCHAR state[6] = {};
    SQLWCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, 1, state, &native, message,
                                        sizeof message / sizeof message[0], &length);
    if (!SQL_SUCCEEDED(rc))
        return Fail(PlainError(E_FAIL, L"The ODBC driver reported a failure without a diagnostic."));
    const std::wstring sqlState(reinterpret_cast<wchar_t*>(state));
    const HRESULT hr = Fail(MapSqlState(sqlState, reinterpret_cast<wchar_t*>(message), native));
    // A statement's handle is freed before its connection's: Run drops the link after it.
    if (IsConnectionLost(sqlState) && handleType == SQL_HANDLE_STMT)
        m_linkLost = true;
    else if (IsConnectionLost(sqlState) && handleType != SQL_HANDLE_ENV)
        DropLink();
    return hr;
}

HRESULT OdbcConnection::Open(const std::wstring& connectionString)
{
    if (m_open)
        return kObjectOpen;
    m_odbcString = OdbcString(connectionString);
    const HRESULT hr = Connect();
    m_open = SUCCEEDED(hr);
    return hr;
}

HRESULT OdbcConnection::Connect()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return Fail(PlainError(E_FAIL, L"The ODBC driver manager could not be loaded."));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        FailFromHandle(SQL_HANDLE_ENV, env);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return E_FAIL;
    }
    std::wstring odbc = m_odbcString + DriverKeepalives(m_odbcString);
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(&odbc[0]),
                                           static_cast<SQLSMALLINT>(odbc.size()), nullptr, 0, &outLength,
                                           SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // A server that cannot be reached is no fault of a statement.
        FailFromHandle(SQL_HANDLE_DBC, dbc);
        Errors()->front().number = E_FAIL;
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return E_FAIL;
    }
    m_env = env;
    m_dbc = dbc;
    m_inTransaction = false;
    const HRESULT hr = ApplySessionSettings();
    if (FAILED(hr))
        DropLink();
    return hr;
}

HRESULT OdbcConnection::ApplySessionSettings()
{
    return Run(SessionSettings(TestSwitches::Instance().IdleInTransactionLimit(kIdleInTransactionMs)), nullptr,
               nullptr);
}

HRESULT OdbcConnection::Refresh()
{
    // The pool keeps no connection inside a transaction, so a new link loses no work.
    if (m_dbc && SUCCEEDED(ApplySessionSettings()))
        return S_OK;
    DropLink();
    return Connect();
}

void OdbcConnection::DropLink()
{
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
    m_inTransaction = false;
    m_linkLost = false;
}

void OdbcConnection::CloseEngine()
{
    // Work not committed is rolled back, as when the connection ends.
    DiscardEngineTransaction();
    DropLink();
    m_open = false;
}

void OdbcConnection::DiscardEngineTransaction()
{
    // Said outright (no test switch applies): the work of a connection given back or closed
    // must never outlive it. A link that cannot return to autocommit still counts as in a
    // transaction, so the pool closes it instead of keeping it.
    if (!m_dbc || !m_inTransaction)
        return;
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    if (SQL_SUCCEEDED(SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)),
                                         SQL_IS_UINTEGER)))
        m_inTransaction = false;
}

HRESULT OdbcConnection::Run(const std::string& sql, std::shared_ptr<ResultSet>* rows, long* affected)
{
    if (!m_dbc)
        return kConnectionClosed;
    HRESULT hr = S_OK;
    {
        Statement st(m_dbc);
        hr = RunOn(st.Get(), sql, rows, affected);
    }
    if (m_linkLost)
        DropLink();
    return hr;
}

HRESULT OdbcConnection::RunOn(void* statement, const std::string& sql, std::shared_ptr<ResultSet>* rows,
                              long* affected)
{
    const SQLHSTMT st = statement;
    if (st == SQL_NULL_HSTMT)
        return FailFromHandle(SQL_HANDLE_DBC, m_dbc);
    std::wstring text = FromUtf8(sql);
    SQLRETURN rc = SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(&text[0]), static_cast<SQLINTEGER>(text.size()));
    if (rc == SQL_NO_DATA) {
        // A change that touched no row.
        if (affected)
            *affected = 0;
        return S_OK;
    }
    if (!SQL_SUCCEEDED(rc))
        return FailFromHandle(SQL_HANDLE_STMT, st);

    SQLSMALLINT columns = 0;
    SQLNumResultCols(st, &columns);
    if (columns == 0) {
        SQLLEN count = -1;
        if (affected && SQL_SUCCEEDED(SQLRowCount(st, &count)))
            *affected = static_cast<long>(count);
        return S_OK;
    }

    std::vector<std::wstring> names;
    std::vector<Reading> readings;
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        rc = SQLDescribeColW(st, c, name, 256, &nameLength, &type, &size, &decimals, &nullable);
        if (!SQL_SUCCEEDED(rc))
            return FailFromHandle(SQL_HANDLE_STMT, st);
        names.emplace_back(reinterpret_cast<wchar_t*>(name));
        readings.push_back(ReadingOf(type, decimals));
    }
    auto set = std::make_shared<ResultSet>();
    set->Start(std::move(names));
    std::wstring wide;
    std::string bytes;
    while ((rc = SQLFetch(st)) != SQL_NO_DATA) {
        if (!SQL_SUCCEEDED(rc))
            return FailFromHandle(SQL_HANDLE_STMT, st);
        CellValue* row = set->NewRow();
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            CellValue& cell = row[c - 1];
            SQLLEN indicator = 0;
            switch (readings[c - 1]) {
            case Reading::Integer: {
                SQLBIGINT v = 0;
                rc = SQLGetData(st, c, SQL_C_SBIGINT, &v, sizeof v, &indicator);
                if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) {
                    cell.type = CellValue::Type::Integer;
                    cell.integer = v;
                }
                break;
            }
            case Reading::Real: {
                double v = 0;
                rc = SQLGetData(st, c, SQL_C_DOUBLE, &v, sizeof v, &indicator);
                if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) {
                    cell.type = CellValue::Type::Real;
                    cell.real = v;
                }
                break;
            }
            case Reading::Date: {
                SQL_TIMESTAMP_STRUCT v = {};
                rc = SQLGetData(st, c, SQL_C_TYPE_TIMESTAMP, &v, sizeof v, &indicator);
                if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) {
                    const std::string t = DateText(v);
                    set->Store(cell, CellValue::Type::Text, t.data(), t.size());
                }
                break;
            }
            case Reading::Binary: {
                bool isNull = false;
                rc = ReadLong(st, c, SQL_C_BINARY, bytes, isNull);
                if (SQL_SUCCEEDED(rc) && !isNull)
                    set->Store(cell, CellValue::Type::Blob, bytes.data(), bytes.size());
                break;
            }
            case Reading::Text: {
                bool isNull = false;
                rc = ReadLong(st, c, SQL_C_WCHAR, wide, isNull);
                if (SQL_SUCCEEDED(rc) && !isNull) {
                    const std::string utf8 = ToUtf8(wide);
                    set->Store(cell, CellValue::Type::Text, utf8.data(), utf8.size());
                }
                break;
            }
            }
            if (!SQL_SUCCEEDED(rc))
                return FailFromHandle(SQL_HANDLE_STMT, st);
        }
    }
    if (rows)
        *rows = std::move(set);
    return S_OK;
}

bool OdbcConnection::Refused(const std::wstring& text, HRESULT& hr)
{
    ProviderError injected;
    if (!TestSwitches::Instance().OnStatement(text, injected))
        return false;
    hr = IsObjectLevel(injected.number) ? injected.number : Fail(injected);
    return true;
}

HRESULT OdbcConnection::RunControl(const std::string& sql)
{
    HRESULT hr = S_OK;
    if (Refused(FromUtf8(sql), hr))
        return hr;
    return Run(sql, nullptr, nullptr);
}

HRESULT OdbcConnection::SetAutoCommit(bool on)
{
    const SQLRETURN rc = SQLSetConnectAttrW(
        m_dbc, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
        SQL_IS_UINTEGER);
    return SQL_SUCCEEDED(rc) ? S_OK : FailFromHandle(SQL_HANDLE_DBC, m_dbc);
}

HRESULT OdbcConnection::TakeTransactionId(std::string& id)
{
    std::shared_ptr<ResultSet> rows;
    const HRESULT hr = Run("SELECT pg_current_xact_id_if_assigned()::text", &rows, nullptr);
    id = SUCCEEDED(hr) ? FirstText(rows) : std::string();
    return hr;
}

HRESULT OdbcConnection::CommitOutcome(const std::string& id, HRESULT lost)
{
    // A transaction that wrote nothing has nothing to lose either way.
    if (id.empty())
        return S_OK;
    const std::string ask = "SELECT pg_xact_status('" + id + "'::xid8)";
    std::shared_ptr<ResultSet> rows;
    HRESULT asked = S_OK;
    if (!Refused(FromUtf8(ask), asked) && SUCCEEDED(asked = Connect()))
        asked = Run(ask, &rows, nullptr);
    if (SUCCEEDED(asked)) {
        const std::string status = FirstText(rows);
        if (status == "committed")
            return S_OK;
        if (status == "aborted")
            return lost;
    }
    // Still running on a backend that has not yet seen the link end, or no answer at all.
    return Fail(PlainError(kCommitInDoubt,
                           L"The link to the server was lost while the transaction committed; whether its "
                           L"changes were stored is unknown.",
                           L"08007"));
}

HRESULT OdbcConnection::EndTransaction(bool commit)
{
    if (!m_dbc)
        return Fail(PlainError(E_FAIL, L"The connection to the server was lost."));
    // Taken before COMMIT: once its reply is lost, the id is all that tells the outcome. Without
    // it nothing is committed (a lost link loses the transaction, which the server rolls back).
    std::string id;
    if (commit) {
        const HRESULT taken = TakeTransactionId(id);
        if (FAILED(taken))
            return taken;
    }
    const wchar_t* const end = commit ? L"COMMIT" : L"ROLLBACK";
    HRESULT refused = S_OK;
    if (Refused(end, refused))
        return refused;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    HRESULT hr = SQL_SUCCEEDED(rc) ? S_OK : FailFromHandle(SQL_HANDLE_DBC, m_dbc);
    if (m_dbc && TestSwitches::Instance().ReplyLost(end)) {
        DropLink();
        hr = Fail(PlainError(E_FAIL, L"The link to the server was lost before its reply arrived.", L"08S01"));
    }
    if (commit && !m_dbc)
        return CommitOutcome(id, hr);   // the link went with the reply: the server may have committed
    // Whatever the outcome, the server holds no transaction now: a commit it refused has
    // rolled the work back.
    if (m_dbc) {
        if (FAILED(hr))
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        const HRESULT back = SetAutoCommit(true);
        if (SUCCEEDED(hr))
            hr = back;
    }
    m_inTransaction = false;
    return hr;
}

HRESULT OdbcConnection::RunUnit(const std::vector<std::string>& statements, std::shared_ptr<ResultSet>* rows,
                                long* affected)
{
    // One statement runs on its own (outside a transaction the server commits it). Several
    // standing for one run in a transaction of their own, or inside one under a savepoint, so
    // that a failure undoes them all and nothing around them.
    const bool inTransaction = m_inTransaction;
    if (statements.size() == 1)
        return Run(statements.front(), rows, affected);
    HRESULT hr = inTransaction ? Run("SAVEPOINT ado_statement", nullptr, nullptr) : SetAutoCommit(false);
    if (FAILED(hr))
        return hr;
    for (const std::string& sql : statements) {
        hr = Run(sql, rows, affected);
        if (FAILED(hr))
            break;
    }
    if (!m_dbc)
        return hr;   // the connection is gone, and with it the unfinished work
    if (!inTransaction) {
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SUCCEEDED(hr) ? SQL_COMMIT : SQL_ROLLBACK);
        const HRESULT end = SQL_SUCCEEDED(rc) ? S_OK : FailFromHandle(SQL_HANDLE_DBC, m_dbc);
        const HRESULT back = m_dbc ? SetAutoCommit(true) : S_OK;
        return FAILED(hr) ? hr : FAILED(end) ? end : back;
    }
    if (FAILED(hr)) {
        // Keep the statement's own error for the caller.
        const ErrorList failure = *Errors();
        Run("ROLLBACK TO SAVEPOINT ado_statement", nullptr, nullptr);
        Run("RELEASE SAVEPOINT ado_statement", nullptr, nullptr);
        *Errors() = failure;
        return hr;
    }
    return Run("RELEASE SAVEPOINT ado_statement", nullptr, nullptr);
}

HRESULT OdbcConnection::RunStatement(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected)
{
    HRESULT refused = S_OK;
    if (Refused(text, refused))
        return refused;
    const Translation t = SqlTranslator::Translate(ToUtf8(text), SqlTarget::Server);
    // The driver would run every statement of the text: refused as the file provider does.
    if (t.textAfterStatement)
        return Fail(TextAfterStatement());
    if (!m_dbc) {
        const HRESULT hr = Connect();
        if (FAILED(hr))
            return hr;
    }
    long count = -1;
    const HRESULT hr = RunUnit(t.statements, rows, &count);
    if (SUCCEEDED(hr) && affected && t.kind == StatementKind::Change)
        *affected = count;
    return hr;
}

HRESULT OdbcConnection::BeginLevel(long level)
{
    if (level > 1)
        return RunControl("SAVEPOINT ado_level_" + std::to_string(level));
    HRESULT hr = S_OK;
    if (Refused(L"BEGIN", hr))
        return hr;
    if (!m_dbc && FAILED(hr = Connect()))
        return hr;
    // The driver opens the transaction with the next statement: the write lock's.
    hr = SetAutoCommit(false);
    if (FAILED(hr))
        return hr;
    m_inTransaction = true;
    hr = Run(kTakeWriteLock, nullptr, nullptr);
    if (FAILED(hr))
        DiscardEngineTransaction();  // not begun after all (a lock wait that timed out)
    return hr;
}

HRESULT OdbcConnection::CommitLevel(long level)
{
    if (level > 1)
        return RunControl("RELEASE SAVEPOINT ado_level_" + std::to_string(level));
    return EndTransaction(true);
}

HRESULT OdbcConnection::RollbackLevel(long level)
{
    if (level == 1)
        return EndTransaction(false);
    // ROLLBACK TO undoes the level's work but keeps its savepoint; RELEASE then ends it.
    const std::string name = "ado_level_" + std::to_string(level);
    const HRESULT hr = RunControl("ROLLBACK TO SAVEPOINT " + name);
    return FAILED(hr) ? hr : RunControl("RELEASE SAVEPOINT " + name);
}

} // namespace adosqlite
