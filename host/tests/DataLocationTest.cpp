// Where a data connection's file lives, and that neither a name nor a location can move it
// anywhere else.
#include "DataLocation.h"
#include <comdef.h>
#include <gtest/gtest.h>

using namespace host;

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

TEST(DataLocation, RefusesWhatCouldLeaveTheNamedFolder)
{
    const std::wstring root = L"C:\\Data";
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
        try {
            std::wstring file = DatabaseFile(c.location, c.name, root);
            ADD_FAILURE() << "accepted " << c.location << " + " << c.name << " as " << file;
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG) << c.location << " + " << c.name;
        }
    }
}
