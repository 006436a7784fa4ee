// A fresh database on the private PostgreSQL server that scripts/pgserver.sh runs for the build
// tree (scripts/test.sh starts it; env.sh tells the test programs where it listens through
// PGSERVER_ADDRESS and PGSERVER_USER, and PostgreSQL's client library finds the password in the
// file PGPASSFILE names). Each object makes a database of its own and drops it when destroyed.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// An environment variable's text (test.sh's PGSERVER_* settings); empty when it is not set.
std::wstring EnvironmentText(const wchar_t* name);

// The two kinds of database a test may run on: a SQLite file, or a database on the server.
enum class Provider { File, Server };
// "File" or "Server", the suffix of a test run on that kind.
const char* ProviderName(Provider provider);
// How GoogleTest prints a parameter of that kind.
inline void PrintTo(Provider provider, std::ostream* out)
{
    *out << ProviderName(provider);
}
// The name generator for GoogleTest's parameterised suites over Provider.
struct ProviderSuffix {
    template <class Info>
    std::string operator()(const Info& info) const { return ProviderName(info.param); }
};
// Runs every TEST_P of a fixture over Provider on both kinds of database.
#define INSTANTIATE_ON_BOTH_PROVIDERS(fixture)                                                             \
    INSTANTIATE_TEST_SUITE_P(Both, fixture,                                                                \
                             ::testing::Values(testsupport::Provider::File, testsupport::Provider::Server), \
                             testsupport::ProviderSuffix())

class ServerDatabase {
public:
    // Whether a server is configured; when not, *why says so (for GTEST_SKIP).
    static bool Available(std::string* why);

    // Makes the database "<prefix>_<process id>_<n>" (lower case); throws std::runtime_error
    // with the server's message when it cannot.
    explicit ServerDatabase(const char* prefix);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    const std::wstring& Name() const { return m_name; }
    // The ODBC connection string of the database (no password: the password file gives it).
    std::wstring ConnectionString() const { return ConnectionStringOf(m_name); }
    // The host's form of a server location: "user@host:port/database".
    std::wstring Location() const;

    static std::wstring ConnectionStringOf(const std::wstring& database);
    // Stops ("stop") or starts ("start") the private server through scripts/pgserver.sh (named
    // by PGSERVER_SCRIPT and PGSERVER_TREE), and returns once the script has ended: true when
    // it succeeded; *output holds what it printed.
    static bool Control(const char* command, std::string* output);
    // Runs one statement on the server's maintenance database; false with *error on failure.
    static bool Administer(const std::wstring& statement, std::wstring* error);

    using Rows = std::vector<std::vector<std::string>>;
    // Every row of a query on this database, each value as UTF-8 text, "NULL" for SQL NULL;
    // throws std::runtime_error with the server's message when the query fails.
    Rows Query(const std::wstring& sql) const;
    void Exec(const std::wstring& sql) const;

private:
    // One statement on a database of the server, its rows into *rows when given.
    static bool Run(const std::wstring& database, const std::wstring& statement, Rows* rows, std::wstring* error);

    std::wstring m_name;
};

} // namespace testsupport
