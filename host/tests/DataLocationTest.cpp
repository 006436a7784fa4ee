// Where a data connection's file lives, and that neither a name nor a location can move it
// anywhere else.
#include "DataLocation.h"
#include <comdef.h>
#include <gtest/gtest.h>

using namespace host;

// A drive or share path is used as written, with or without its closing backslash. An empty
// location or a lone backslash means the root itself, and other forms become folders under Servers
// in the root. The file name is lowered but a given folder keeps its case: "C:\Data" with
// "MenuData" gives "C:\Data\menudata.sqlite", while "SRV01\SQLEXPRESS" is lowered too.
TEST(DataLocation, LeadsEachLocationToItsFolder)
{
    const std::wstring root = L"C:\\users\\shop\\Data";
    struct Case { const wchar_t* location; const wchar_t* name; const wchar_t* file; } cases[] = {
        {L"C:\\Data\\", L"MenuData", L"C:\\Data\\menudata.sqlite"},
        {L"C:\\Data", L"menudata", L"C:\\Data\\menudata.sqlite"},
        {L"d:\\", L"Quelbrook", L"d:\\quelbrook.sqlite"},
        {L"\\\\srv\\share\\shop\\", L"kestrune", L"\\\\srv\\share\\shop\\kestrune.sqlite"},
        {L"", L"kestrune", L"C:\\users\\shop\\Data\\kestrune.sqlite"},
        {L"\\", L"kestrune", L"C:\\users\\shop\\Data\\kestrune.sqlite"},
        {L"SRV01\\SQLEXPRESS", L"Quelbrook", L"C:\\users\\shop\\Data\\Servers\\srv01\\sqlexpress\\quelbrook.sqlite"},
        {L"(local)", L"Quelbrook", L"C:\\users\\shop\\Data\\Servers\\local\\quelbrook.sqlite"},
        {L"db.shop.lan", L"Quelbrook", L"C:\\users\\shop\\Data\\Servers\\db.shop.lan\\quelbrook.sqlite"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseFile(c.location, c.name, root), c.file) << c.location;
}

// Each row pairs one bad half with a half the test above accepts, so a refusal can only come from
// the bad one: first the names, then the locations.
TEST(DataLocation, RefusesWhatCouldLeaveTheNamedFolder)
{
    const std::wstring root = L"C:\\Data";
    // Some rows look harmless but are not plain folders to Windows: "nul", "COM1" and "con" are
    // devices, "C:Data" depends on the drive's current directory, and a trailing dot is dropped
    // from a folder name.
    struct Case { const wchar_t* location; const wchar_t* name; } cases[] = {
        {L"C:\\Data\\", L"..\\..\\Windows\\x"},
        {L"C:\\Data\\", L"a\\b"},
        {L"C:\\Data\\", L"a/b"},
        {L"C:\\Data\\", L"c:x"},
        {L"C:\\Data\\", L"nul"},
        {L"C:\\Data\\", L"COM1"},
        {L"C:\\Data\\", L""},
        {L"C:\\Data\\", L"menu data"},
        {L"C:\\Data\\..\\Windows", L"menudata"},
        {L"C:\\Data\\.\\x", L"menudata"},
        {L"C:\\Data\\\\x", L"menudata"},
        {L"C:\\Data;Mode=Read", L"menudata"},
        {L"C:\\Da\"ta", L"menudata"},
        {L"C:\\Data\\con\\", L"menudata"},
        {L"C:\\Data.\\", L"menudata"},
        {L"Data\\Sub\\Deeper", L"menudata"},
        {L"C:Data", L"menudata"},
        {L"..", L"menudata"},
        {L"srv\\..", L"menudata"},
        {L"\\\\srv", L"menudata"},
        {L"/tmp/data", L"menudata"},
    };
    for (const Case& c : cases) {
        // Caught by hand because the error code matters as well as the throw; a returned path is
        // reported and the loop goes on to the next row.
        try {
            std::wstring file = DatabaseFile(c.location, c.name, root);
            ADD_FAILURE() << "accepted " << c.location << " + " << c.name << " as " << file;
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG) << c.location << " + " << c.name;
        }
    }
}

// Without "user@" the string has no Uid at all, and the database name keeps its case ("Shop_1"),
// unlike a file's name.
TEST(DataLocation, AServerLocationGivesAnOdbcStringWithoutPassword)
{
    struct Case { const wchar_t* location; const wchar_t* connectionString; } cases[] = {
        {L"shop@127.0.0.1:5432/quelbrook",
         L"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=quelbrook;Uid=shop;"},
        {L"db.shop.lan:6543/Shop_1", L"Driver={PostgreSQL Unicode};Server=db.shop.lan;Port=6543;Database=Shop_1;"},
    };
    for (const Case& c : cases) {
        ServerLocation server;
        // Stops the test here, since a location that was not parsed leaves nothing to build a
        // string from.
        ASSERT_TRUE(ParseServerLocation(c.location, server)) << c.location;
        EXPECT_EQ(c.connectionString, ServerConnectionString(server)) << c.location;
    }
    ServerLocation server;
    EXPECT_FALSE(ParseServerLocation(L"SRV01\\SQLEXPRESS", server));   // the older server form: a folder
}

TEST(DataLocation, RefusesServerLocationsThatCouldChangeTheConnectionString)
{
    // The ports 0 and 65536 lie just outside the valid range of 1 to 65535.
    const wchar_t* const refused[] = {
        L"shop@127.0.0.1:5432/quelbrook;Pwd=x",     // another key
        L"shop;Pwd=x@127.0.0.1:5432/quelbrook",
        L"shop@127.0.0.1;Port=1:5432/quelbrook",
        L"shop@127.0.0.1:54x2/quelbrook",
        L"shop@127.0.0.1:0/quelbrook",
        L"shop@127.0.0.1:65536/quelbrook",
        L"shop@127.0.0.1/quelbrook",                 // no port
        L"shop@:5432/quelbrook",
        L"shop@127.0.0.1:5432/",
        L"shop@127.0.0.1:5432/a/b",
        L"shop@127.0.0.1:5432/{quelbrook}",
        L"1shop@127.0.0.1:5432/quelbrook",
        L"/tmp/data",
    };
    for (const wchar_t* location : refused) {
        try {
            ServerLocation server;
            // The result is ignored on purpose: returning false would let the caller treat the
            // text as a folder, so only a throw passes.
            ParseServerLocation(location, server);
            ADD_FAILURE() << "accepted " << location;
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG) << location;
        }
    }
}
