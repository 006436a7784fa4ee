// Fresh databases for the tests, and direct reads of their files.
#include "TestDatabase.h"
#include "DbRegistry_ptr.h"
#include "HostClasses.h"
#include "TextConversion.h"
#include <sqlite3.h>
#include <stdexcept>
#include <windows.h>
#include <cwchar>

namespace {

// Rows and Exec each make one of these for a single call on a SQLite file. The destructor closes
// it on return and when an exception leaves, so the test keeps no connection of its own between
// calls.
struct Handle {
    sqlite3* db = nullptr;
    // sqlite3_open16 creates a missing file, so reading before anything was written finds an empty
    // database instead of failing.
    explicit Handle(const std::wstring& file)
    {
        if (sqlite3_open16(file.c_str(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open the test database");
        // The framework may hold a lock on the same file: SQLite retries for up to 2000 ms before
        // it reports the database as busy.
        sqlite3_busy_timeout(db, 2000);
    }
    ~Handle() { sqlite3_close(db); }
};

} // namespace

TestDatabase::TestDatabase(Provider provider)
{
    // Process ids come back under Wine: a GUID keeps every database new.
    GUID guid;
    CoCreateGuid(&guid);
    // The GUID prints as 8 + 4 + 4 + 16 = 32 hex digits, which with the terminator fit in 40.
    wchar_t unique[40];
    swprintf(unique, 40, L"%08lX%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", guid.Data1, guid.Data2, guid.Data3,
             guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
             guid.Data4[6], guid.Data4[7]);
    m_name = std::wstring(L"T") + unique;
    _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
    // Without a server the test is skipped; a file stands in so that its fixture can be made.
    if (provider == Provider::Server && testsupport::ServerDatabase::Available(&m_unavailable)) {
        m_server = std::make_unique<testsupport::ServerDatabase>("persistence");
        registry->RegisterDatabase(_bstr_t(m_name.c_str()), _bstr_t(m_server->Location().c_str()), _bstr_t(L""),
                                   _bstr_t(L""), _bstr_t(L"MSSQL"));
        // m_folder stays empty on this path, and the destructor relies on that to tell the two
        // kinds apart.
        return;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its result with a backslash, so none is added here.
    m_folder = std::wstring(temp) + L"persistence_" + unique;
    CreateDirectoryW(m_folder.c_str(), nullptr);
    registry->RegisterDatabase(_bstr_t(m_name.c_str()), _bstr_t(m_folder.c_str()), _bstr_t(L""),
                               _bstr_t(L""), _bstr_t(L"ACCESS"));
}

bool TestDatabase::Ready(std::string* why) const
{
    *why = m_unavailable;
    return m_unavailable.empty();
}


TestDatabase::~TestDatabase()
{
    std::wstring lower = m_name;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(towlower(c));
    // Both kinds were registered, so this comes before the return for the server kind.
    RegDeleteKeyW(HKEY_CURRENT_USER, (L"Software\\ToskelSoftware\\Parvanel\\Databases\\" + lower).c_str());
    if (m_folder.empty())
        return;   // the server database drops itself
    // Best effort: a connection still open keeps its file.
    DeleteFileW(File().c_str());
    // RemoveDirectoryW removes only an empty folder, so the file has to go first.
    RemoveDirectoryW(m_folder.c_str());
}

// Meaningful for the file kind alone: with a server m_folder is empty, which is why Rows and Exec
// test m_server before they call this.
std::wstring TestDatabase::File() const
{
    std::wstring lower = m_name;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(towlower(c));
    return m_folder + L"\\" + lower + L".sqlite";
}

std::vector<std::vector<std::string>> TestDatabase::Rows(const char* sql) const
{
    if (m_server)
        return m_server->Query(testsupport::Wide(sql, CP_UTF8));
    Handle handle(File());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle.db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("bad test query: ") + sqlite3_errmsg(handle.db));
    std::vector<std::vector<std::string>> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // SQLite owns this text and may free it at the next step, so it is copied into the row
            // at once. A null pointer stands for SQL NULL, and a stored text "NULL" reads the same
            // in the result.
            const unsigned char* text = sqlite3_column_text(statement, i);
            row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    return rows;
}

std::vector<std::string> TestDatabase::Tables() const
{
    std::vector<std::string> names;
    if (m_server) {
        for (const auto& row : Rows("SELECT lower(table_name) FROM information_schema.tables "
                                    "WHERE table_schema = 'public' ORDER BY 1"))
            names.push_back(row[0]);
        return names;
    }
    // SQLite keeps tables of its own, such as sqlite_sequence, under the reserved prefix; they are
    // left out. Lower case and sorting let a test expect the same list from either kind.
    for (const auto& row : Rows("SELECT lower(name) FROM sqlite_master WHERE type = 'table' "
                                "AND name NOT LIKE 'sqlite%' ORDER BY 1"))
        names.push_back(row[0]);
    return names;
}

std::vector<std::string> TestDatabase::Columns(const char* table) const
{
    std::vector<std::string> names;
    if (m_server) {
        for (const auto& row : Rows((std::string("SELECT lower(column_name) FROM information_schema.columns "
                                                 "WHERE table_name = lower('") + table + "') ORDER BY ordinal_position").c_str()))
            names.push_back(row[0]);
        return names;
    }
    // cid is the column's position, so names come in declared order. An unknown table gives no
    // rows and thus an empty list.
    for (const auto& row : Rows((std::string("SELECT lower(name) FROM pragma_table_info('") + table +
                                 "') ORDER BY cid").c_str()))
        names.push_back(row[0]);
    return names;
}

void TestDatabase::Exec(const char* sql) const
{
    if (m_server)
        return m_server->Exec(testsupport::Wide(sql, CP_UTF8));
    Handle handle(File());
    char* error = nullptr;
    // sqlite3_exec runs several statements separated by semicolons and stops at the first that
    // fails; those before it have already run.
    if (sqlite3_exec(handle.db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied before sqlite3_free and the throw.
        std::string message = error ? error : "";
        sqlite3_free(error);
        throw std::runtime_error("test statement failed: " + message);
    }
}

std::string Text(const std::vector<std::vector<std::string>>& rows)
{
    std::string out;
    for (const auto& row : rows) {
        // The separator goes before every value but the first: rows {1, a} and {2, NULL} give
        // "1|a\n2|NULL\n", and no rows give an empty string.
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? "|" : "") + row[i];
        out += "\n";
    }
    return out;
}
