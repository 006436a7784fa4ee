// Fresh databases on the private server: see ServerDatabase.h.
#include "ServerDatabase.h"
#include <windows.h>
#include <sql.h>
#include <sqlext.h>
#include <atomic>
#include <stdexcept>

namespace testsupport {

// Gives a test a database of its own on a PostgreSQL server named by environment variables,
// reached over ODBC. Construction creates the database, queries and statements run in it, and
// destruction drops it. Each statement goes through Run, which opens and closes its own
// connection, so session state such as a temporary table does not carry over to the next call. Run
// reports failure by its result and an error text, which the constructor, Query and Exec turn into
// a std::runtime_error.
std::wstring EnvironmentText(const wchar_t* name)
{
    wchar_t value[1024];
    const DWORD n = GetEnvironmentVariableW(name, value, 1024);
    // When the buffer is too small the call returns the size it needs, so 1024 or more means no
    // value was copied. That, an unset variable and an empty one all give empty text.
    return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

namespace {

std::string Utf8(const wchar_t* text)
{
    // The length -1 makes the count include the null: "ab" gives 3, and the resize below brings it
    // back to 2. A failed conversion gives empty text.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::atomic<int> g_count{0};

} // namespace

const char* ProviderName(Provider provider)
{
    return provider == Provider::File ? "File" : "Server";
}

bool ServerDatabase::Available(std::string* why)
{
    // Looks only at the variable; no connection is tried.
    if (!EnvironmentText(L"PGSERVER_ADDRESS").empty())
        return true;
    if (why)
        *why = "no private database server: PGSERVER_ADDRESS is not set (scripts/test.sh starts the "
               "server, or scripts/pgserver.sh start BUILD_DIR)";
    return false;
}

std::wstring ServerDatabase::ConnectionStringOf(const std::wstring& database)
{
    const std::wstring address = EnvironmentText(L"PGSERVER_ADDRESS");
    // Splits at the last colon: "localhost:5433" gives Server=localhost and Port=5433.
    const size_t colon = address.rfind(L':');
    return L"Driver={PostgreSQL Unicode};Server=" + address.substr(0, colon) + L";Port=" +
           address.substr(colon + 1) + L";Database=" + database + L";Uid=" + EnvironmentText(L"PGSERVER_USER") + L";";
}

bool ServerDatabase::Administer(const std::wstring& statement, std::wstring* error)
{
    // PostgreSQL cannot drop the database a session is connected to, so these statements run from
    // the postgres database.
    return Run(L"postgres", statement, nullptr, error);
}

bool ServerDatabase::Run(const std::wstring& database, const std::wstring& statement, Rows* rows,
                         std::wstring* error)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // The version must be set before a connection handle can be allocated from the environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::wstring cs = ConnectionStringOf(database);
    SQLSMALLINT outLength = 0;
    SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(&cs[0]), SQL_NTS, nullptr, 0,
                                     &outLength, SQL_DRIVER_NOPROMPT);
    // These two follow the call made last, so the diagnostics come from the connection when
    // connecting failed and from the statement afterwards.
    SQLSMALLINT handleType = SQL_HANDLE_DBC;
    SQLHANDLE handle = dbc;
    const bool connected = SQL_SUCCEEDED(rc);
    if (connected) {
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
        std::wstring text = statement;
        rc = SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(&text[0]), SQL_NTS);
        handleType = SQL_HANDLE_STMT;
        handle = st;
        SQLSMALLINT columns = 0;
        if (rows && SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLNumResultCols(st, &columns))) {
            while (SQL_SUCCEEDED(rc = SQLFetch(st))) {
                std::vector<std::string> row;
                for (SQLUSMALLINT c = 1; c <= columns; ++c) {
                    wchar_t value[4096];
                    SQLLEN indicator = 0;
                    SQLGetData(st, c, SQL_C_WCHAR, value, sizeof value, &indicator);
                    // A NULL cell becomes the text "NULL", which a caller cannot tell from a
                    // stored text of that spelling.
                    row.push_back(indicator == SQL_NULL_DATA ? std::string("NULL") : Utf8(value));
                }
                rows->push_back(row);
            }
            // SQL_NO_DATA is the normal end of the loop. Any other failure stays in rc and fails
            // the call, with the rows read so far left in rows.
            if (rc == SQL_NO_DATA)
                rc = SQL_SUCCESS;
        }
    }
    // An UPDATE or DELETE that touches no row returns SQL_NO_DATA, which is no error.
    const bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    if (!ok && error) {
        SQLWCHAR state[6] = {}, message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRecW(handleType, handle, 1, state, &native, message, 1024, &length);
        *error = std::wstring(reinterpret_cast<wchar_t*>(state)) + L" " + reinterpret_cast<wchar_t*>(message);
    }
    // Diagnostics live in the handles, so freeing comes after reading them, and goes from the
    // statement outwards to the environment.
    if (st != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    if (connected)
        SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return ok;
}

ServerDatabase::Rows ServerDatabase::Query(const std::wstring& sql) const
{
    Rows rows;
    std::wstring error;
    if (!Run(m_name, sql, &rows, &error))
        throw std::runtime_error("test query failed: " + Utf8(error.c_str()));
    return rows;
}

void ServerDatabase::Exec(const std::wstring& sql) const
{
    std::wstring error;
    if (!Run(m_name, sql, nullptr, &error))
        throw std::runtime_error("test statement failed: " + Utf8(error.c_str()));
}

ServerDatabase::ServerDatabase(const char* prefix)
{
    // PostgreSQL folds unquoted names to lower case, while the connection string must match the
    // stored name. In process 4120, "Orders" as the second database gives orders_4120_2.
    for (const char* p = prefix; *p; ++p)
        m_name += static_cast<wchar_t>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
    m_name += L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++g_count);
    std::wstring error;
    // Clears a database left by an earlier process with the same id. A failure here is ignored, as
    // CREATE DATABASE then reports a name still taken.
    Administer(L"DROP DATABASE IF EXISTS " + m_name + L" WITH (FORCE)", nullptr);
    if (!Administer(L"CREATE DATABASE " + m_name, &error))
        throw std::runtime_error("cannot make the database " + Utf8(m_name.c_str()) + ": " + Utf8(error.c_str()));
}

ServerDatabase::~ServerDatabase()
{
    // Connections still open are ended by the server.
    Administer(L"DROP DATABASE IF EXISTS " + m_name + L" WITH (FORCE)", nullptr);
}

std::wstring ServerDatabase::Location() const
{
    // Has the form user@host:port/database.
    return EnvironmentText(L"PGSERVER_USER") + L"@" + EnvironmentText(L"PGSERVER_ADDRESS") + L"/" + m_name;
}

} // namespace testsupport
