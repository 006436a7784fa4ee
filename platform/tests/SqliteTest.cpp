// The embedded database as the data layer uses it: a file in the prefix, UTF-8 text.
#include <windows.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace {
std::string TempDbPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    DeleteFileA(path.c_str());
    return path;
}
} // namespace

TEST(Sqlite, GreekTextRoundTripsThroughAFile)
{
    const std::string path = TempDbPath("platform_sqlite_test.db");
    const char* greek = u8"Ενημέρωση Ζυγών";

    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "CREATE TABLE t (name TEXT)", nullptr, nullptr, nullptr));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?)", -1, &st, nullptr));
    sqlite3_bind_text(st, 1, greek, -1, SQLITE_STATIC);
    ASSERT_EQ(SQLITE_DONE, sqlite3_step(st));
    sqlite3_finalize(st);
    sqlite3_close(db);

    // Read back through a new connection, so the text really went through the file.
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "SELECT name FROM t", -1, &st, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
    EXPECT_STREQ(greek, reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    DeleteFileA(path.c_str());
}
