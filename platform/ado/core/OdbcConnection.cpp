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
#include <cwctype>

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

ProviderError PlainError(HRESULT number, const wchar_t* text)
{
    ProviderError e;
    e.number = number;
    e.description = text;
    e.sqlState = L"HY000";
    return e;
}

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

std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

} // namespace

OdbcConnection::OdbcConnection() : m_errors(std::make_shared<ErrorList>())
{
}

OdbcConnection::~OdbcConnection()
{
    Close();
}

bool OdbcConnection::Takes(const std::wstring& connectionString)
{
    const ConnectionString cs(connectionString);
    return !cs.Value(L"Driver").empty() || !cs.Value(L"DSN").empty()
        || Lower(cs.Value(L"Provider")).compare(0, 7, L"msdasql") == 0;
}

std::wstring OdbcConnection::OdbcString(const std::wstring& connectionString)
{
    const ConnectionString cs(connectionString);
    const bool msdasql = Lower(cs.Value(L"Provider")).compare(0, 7, L"msdasql") == 0;
    std::wstring out;
    for (const auto& pair : cs.Pairs()) {
        std::wstring key = Lower(pair.first);
        if (key == L"provider")
            continue;
        std::wstring name = pair.first;
        if (msdasql && key == L"data source")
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

HRESULT OdbcConnection::Fail(const ProviderError& error)
{
    m_errors->assign(1, error);
    return error.number;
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
    // A connection that is gone stays gone: closing it makes the next call report a closed
    // connection, which callers answer by opening it again.
    if (IsConnectionLost(sqlState) && handleType != SQL_HANDLE_ENV)
        Close();
    return hr;
}

HRESULT OdbcConnection::Open(const std::wstring& connectionString)
{
    if (m_dbc)
        return kObjectOpen;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return Fail(PlainError(E_FAIL, L"The ODBC driver manager could not be loaded."));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        const HRESULT hr = FailFromHandle(SQL_HANDLE_ENV, env);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return FAILED(hr) ? hr : E_FAIL;
    }
    std::wstring odbc = OdbcString(connectionString);
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(&odbc[0]),
                                           static_cast<SQLSMALLINT>(odbc.size()), nullptr, 0, &outLength,
                                           SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        FailFromHandle(SQL_HANDLE_DBC, dbc);
        // A server that cannot be reached is no fault of a statement.
        m_errors->front().number = E_FAIL;
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return E_FAIL;
    }
    m_env = env;
    m_dbc = dbc;
    m_level = 0;
    return S_OK;
}

void OdbcConnection::Close()
{
    if (m_dbc) {
        // Work not committed is rolled back, as when the connection ends.
        if (m_level > 0)
            SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
    m_level = 0;
}

HRESULT OdbcConnection::Run(const std::string& sql, std::shared_ptr<ResultSet>* rows, long* affected)
{
    if (!m_dbc)
        return kConnectionClosed;
    Statement st(m_dbc);
    if (st.Get() == SQL_NULL_HSTMT)
        return FailFromHandle(SQL_HANDLE_DBC, m_dbc);
    std::wstring text = FromUtf8(sql);
    SQLRETURN rc = SQLExecDirectW(st.Get(), reinterpret_cast<SQLWCHAR*>(&text[0]), static_cast<SQLINTEGER>(text.size()));
    if (rc == SQL_NO_DATA) {
        // A change that touched no row.
        if (affected)
            *affected = 0;
        return S_OK;
    }
    if (!SQL_SUCCEEDED(rc))
        return FailFromHandle(SQL_HANDLE_STMT, st.Get());

    SQLSMALLINT columns = 0;
    SQLNumResultCols(st.Get(), &columns);
    if (columns == 0) {
        SQLLEN count = -1;
        if (affected && SQL_SUCCEEDED(SQLRowCount(st.Get(), &count)))
            *affected = static_cast<long>(count);
        return S_OK;
    }

    std::vector<std::wstring> names;
    std::vector<Reading> readings;
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        rc = SQLDescribeColW(st.Get(), c, name, 256, &nameLength, &type, &size, &decimals, &nullable);
        if (!SQL_SUCCEEDED(rc))
            return FailFromHandle(SQL_HANDLE_STMT, st.Get());
        names.emplace_back(reinterpret_cast<wchar_t*>(name));
        readings.push_back(ReadingOf(type, decimals));
    }
    auto set = std::make_shared<ResultSet>();
    set->Start(std::move(names));
    std::wstring wide;
    std::string bytes;
    while ((rc = SQLFetch(st.Get())) != SQL_NO_DATA) {
        if (!SQL_SUCCEEDED(rc))
            return FailFromHandle(SQL_HANDLE_STMT, st.Get());
        CellValue* row = set->NewRow();
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            CellValue& cell = row[c - 1];
            SQLLEN indicator = 0;
            switch (readings[c - 1]) {
            case Reading::Integer: {
                SQLBIGINT v = 0;
                rc = SQLGetData(st.Get(), c, SQL_C_SBIGINT, &v, sizeof v, &indicator);
                if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) {
                    cell.type = CellValue::Type::Integer;
                    cell.integer = v;
                }
                break;
            }
            case Reading::Real: {
                double v = 0;
                rc = SQLGetData(st.Get(), c, SQL_C_DOUBLE, &v, sizeof v, &indicator);
                if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) {
                    cell.type = CellValue::Type::Real;
                    cell.real = v;
                }
                break;
            }
            case Reading::Date: {
                SQL_TIMESTAMP_STRUCT v = {};
                rc = SQLGetData(st.Get(), c, SQL_C_TYPE_TIMESTAMP, &v, sizeof v, &indicator);
                if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) {
                    const std::string t = DateText(v);
                    set->Store(cell, CellValue::Type::Text, t.data(), t.size());
                }
                break;
            }
            case Reading::Binary: {
                bool isNull = false;
                rc = ReadLong(st.Get(), c, SQL_C_BINARY, bytes, isNull);
                if (SQL_SUCCEEDED(rc) && !isNull)
                    set->Store(cell, CellValue::Type::Blob, bytes.data(), bytes.size());
                break;
            }
            case Reading::Text: {
                bool isNull = false;
                rc = ReadLong(st.Get(), c, SQL_C_WCHAR, wide, isNull);
                if (SQL_SUCCEEDED(rc) && !isNull) {
                    const std::string utf8 = ToUtf8(wide);
                    set->Store(cell, CellValue::Type::Text, utf8.data(), utf8.size());
                }
                break;
            }
            }
            if (!SQL_SUCCEEDED(rc))
                return FailFromHandle(SQL_HANDLE_STMT, st.Get());
        }
    }
    if (rows)
        *rows = std::move(set);
    return S_OK;
}

HRESULT OdbcConnection::Control(const char* sql)
{
    return Run(sql, nullptr, nullptr);
}

HRESULT OdbcConnection::SetAutoCommit(bool on)
{
    const SQLRETURN rc = SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                            SQL_IS_UINTEGER);
    return SQL_SUCCEEDED(rc) ? S_OK : FailFromHandle(SQL_HANDLE_DBC, m_dbc);
}

HRESULT OdbcConnection::EndTransaction(bool commit)
{
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    HRESULT hr = SQL_SUCCEEDED(rc) ? S_OK : FailFromHandle(SQL_HANDLE_DBC, m_dbc);
    if (FAILED(hr) && commit && m_dbc) {
        // A commit the server refused leaves nothing half done: what it held is rolled back.
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    }
    if (m_dbc) {
        const HRESULT back = SetAutoCommit(true);
        if (SUCCEEDED(hr))
            hr = back;
    }
    return hr;
}

HRESULT OdbcConnection::RunUnit(const std::vector<std::string>& statements, std::shared_ptr<ResultSet>* rows,
                                long* affected)
{
    // Outside a transaction one statement runs on its own (the server commits it); several
    // standing for one run in a transaction of their own. Inside a transaction a savepoint
    // keeps a failure from spoiling the work around it.
    const bool inTransaction = m_level > 0;
    if (!inTransaction && statements.size() == 1)
        return Run(statements.front(), rows, affected);
    HRESULT hr = inTransaction ? Control("SAVEPOINT ado_statement") : SetAutoCommit(false);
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
        const HRESULT end = EndTransaction(SUCCEEDED(hr));
        return FAILED(hr) ? hr : end;
    }
    if (FAILED(hr)) {
        // Keep the statement's own error for the caller.
        const ErrorList failure = *m_errors;
        Control("ROLLBACK TO SAVEPOINT ado_statement");
        Control("RELEASE SAVEPOINT ado_statement");
        *m_errors = failure;
        return hr;
    }
    return Control("RELEASE SAVEPOINT ado_statement");
}

HRESULT OdbcConnection::Execute(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected)
{
    if (affected)
        *affected = -1;
    if (!m_dbc)
        return kConnectionClosed;
    ProviderError injected;
    if (TestSwitches::Instance().OnStatement(text, injected))
        return IsObjectLevel(injected.number) ? injected.number : Fail(injected);
    const Translation t = SqlTranslator::Translate(ToUtf8(text), SqlTarget::Server);
    long count = -1;
    const HRESULT hr = RunUnit(t.statements, rows, &count);
    if (SUCCEEDED(hr) && affected && t.kind == StatementKind::Change)
        *affected = count;
    return hr;
}

HRESULT OdbcConnection::BeginTrans(long* level)
{
    if (!m_dbc)
        return kConnectionClosed;
    HRESULT hr;
    if (m_level == 0) {
        hr = SetAutoCommit(false);
    } else {
        const std::string sql = "SAVEPOINT ado_level_" + std::to_string(m_level + 1);
        hr = Control(sql.c_str());
    }
    if (FAILED(hr))
        return hr;
    ++m_level;
    if (level)
        *level = m_level;
    return S_OK;
}

HRESULT OdbcConnection::CommitTrans()
{
    if (!m_dbc)
        return kConnectionClosed;
    if (m_level == 0)
        return Fail(PlainError(kNoTransaction, L"No transaction is active."));
    if (m_level == 1) {
        m_level = 0;
        return EndTransaction(true);
    }
    const std::string sql = "RELEASE SAVEPOINT ado_level_" + std::to_string(m_level);
    --m_level;
    return Control(sql.c_str());
}

HRESULT OdbcConnection::RollbackTrans()
{
    if (!m_dbc)
        return kConnectionClosed;
    if (m_level == 0)
        return Fail(PlainError(kNoTransaction, L"No transaction is active."));
    if (m_level == 1) {
        m_level = 0;
        return EndTransaction(false);
    }
    const std::string name = "ado_level_" + std::to_string(m_level);
    --m_level;
    const HRESULT hr = Control(("ROLLBACK TO SAVEPOINT " + name).c_str());
    const HRESULT released = m_dbc ? Control(("RELEASE SAVEPOINT " + name).c_str()) : S_OK;
    return FAILED(hr) ? hr : released;
}

} // namespace adosqlite
