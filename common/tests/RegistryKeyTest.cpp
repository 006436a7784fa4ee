// RegistryKey on a scratch key under HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include <cstdio>
#include <io.h>
#include <string>
#include <vector>

#include "RegistryKey.h"

namespace {

// Each fixture test gets a newly created key that is removed afterwards, so no value passes from
// one test to the next. Where the stored form or size matters, one side goes through RegistryKey
// and the other through plain registry calls. The RegistryKey calls checked here answer 1 for
// success and 0 for failure, and a failed read also resets its output.
const char kScratch[] = "Software\\ToskelSoftware\\ParvanelTests\\RegistryKey";

class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an interrupted run may have left; normally the key is absent, so the result
        // is ignored.
        RegDeleteKeyA(HKEY_CURRENT_USER, kScratch);
        ASSERT_EQ(1, key.Create(HKEY_CURRENT_USER, kScratch));
    }
    void TearDown() override
    {
        // Closed before deletion, because a key deleted while open lingers until its last handle
        // is closed.
        key.Close();
        RegDeleteKeyA(HKEY_CURRENT_USER, kScratch);
    }
    RegistryKey key;
};

TEST_F(RegistryKeyTest, MissingValuesReadAsZeroAndEmpty)
{
    // Preset to a nonzero value, so the check shows that a failed read writes 0.
    DWORD number = 7;
    EXPECT_EQ(0, key.ReadDword("Missing", &number));
    EXPECT_EQ(0u, number);
    CString text("left over");
    EXPECT_EQ(0, key.ReadString("Missing", text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(RegistryKeyTest, DwordsAndStrings)
{
    DWORD number = 0;
    EXPECT_EQ(1, key.WriteDword("MaximumTotalInRetail", 1500));
    EXPECT_EQ(1, key.ReadDword("MaximumTotalInRetail", &number));
    EXPECT_EQ(1500u, number);

    const char greek[] = "\xD6\xF5\xE3\xDC"; // "Ζυγά" in code page 1253
    CString text;
    EXPECT_EQ(1, key.WriteString("Name", greek));
    EXPECT_EQ(1, key.ReadString("Name", text));
    EXPECT_STREQ(greek, text);

    EXPECT_EQ(1, key.DeleteValue("Name"));
    EXPECT_EQ(0, key.ReadString("Name", text));
}

TEST_F(RegistryKeyTest, WriteStringStoresTheTextAlone)
{
    // WriteString passes strlen bytes; the system's ANSI entry adds the terminator itself, as
    // NT does for a caller that left it out. The value holds exactly the three characters.
    ASSERT_EQ(1, key.WriteString("Three", "abc"));
    HKEY raw = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kScratch, 0, KEY_READ, &raw));
    // Filled with a visible character, so a missing terminator cannot pass for a stored one.
    wchar_t data[8] = {L'x', L'x', L'x', L'x', L'x', L'x', L'x', L'x'};
    DWORD type = 0, size = sizeof data;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(raw, L"Three", nullptr, &type, reinterpret_cast<BYTE*>(data), &size));
    RegCloseKey(raw);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    size_t chars = size / sizeof(wchar_t);
    // size is in bytes and includes a stored terminator: 8 bytes are 4 characters, leaving 3 for
    // "abc".
    if (chars && data[chars - 1] == L'\0')
        --chars;
    EXPECT_EQ(L"abc", std::wstring(data, chars));
}

TEST_F(RegistryKeyTest, DefaultValueAndLongStrings)
{
    // RegSetValueA writes the key's unnamed default value, which ReadString reaches through a null
    // name.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CURRENT_USER, kScratch, REG_SZ, "C:\\lib\\Durvance.dll", 0));
    CString text;
    EXPECT_EQ(1, key.ReadString(nullptr, text));
    EXPECT_STREQ("C:\\lib\\Durvance.dll", text);

    // With their terminators: 255 characters fit the 256-byte buffer, 256 do not.
    std::string fits(255, 'a'), tooLong(256, 'b');
    HKEY raw = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kScratch, 0, KEY_WRITE, &raw));
    RegSetValueExA(raw, "Fits", 0, REG_SZ, reinterpret_cast<const BYTE*>(fits.c_str()), 256);
    RegSetValueExA(raw, "TooLong", 0, REG_SZ, reinterpret_cast<const BYTE*>(tooLong.c_str()), 257);
    RegCloseKey(raw);
    EXPECT_EQ(1, key.ReadString("Fits", text));
    EXPECT_EQ(255, text.GetLength());
    text = "left over";
    // A value that is too long fails as a whole: no shortened text is returned and the old content
    // is cleared.
    EXPECT_EQ(0, key.ReadString("TooLong", text));
    EXPECT_TRUE(text.IsEmpty());
}

// The names in their order, and nothing printed: module code writes no trace output.
TEST_F(RegistryKeyTest, ValueNamesAreListedWithoutOutput)
{
    key.WriteDword("First", 1);
    key.WriteString("Second", "2");
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "rk", 0, path);
    // Text buffered earlier must reach the real stdout before the switch, or it would be counted
    // as output of the listing.
    std::fflush(stdout);
    const int saved = _dup(_fileno(stdout));
    FILE* capture = std::fopen(path, "wb");
    ASSERT_NE(nullptr, capture);
    _dup2(_fileno(capture), _fileno(stdout));
    const std::list<CString> names = key.EnumValueNames();
    // Pushes anything the listing printed into the capture file before stdout is restored;
    // otherwise it would escape the size check.
    std::fflush(stdout);
    _dup2(saved, _fileno(stdout));
    _close(saved);
    std::fclose(capture);

    std::vector<std::string> listed;
    for (const CString& name : names)
        listed.push_back(static_cast<const char*>(name));
    EXPECT_EQ((std::vector<std::string>{"First", "Second"}), listed);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExA(path, GetFileExInfoStandard, &data));
    EXPECT_EQ(0u, data.nFileSizeLow) << "something was printed";
    DeleteFileA(path);
}

TEST(RegistryKey, ClosedAndMissingKeysAreHarmless)
{
    RegistryKey key;
    EXPECT_EQ(0, key.Open(HKEY_CURRENT_USER, "Software\\ToskelSoftware\\NoSuchKey\\Anywhere"));
    DWORD number = 9;
    // Reading after a failed Open behaves like reading a missing value: 0 is returned and the
    // number is zeroed.
    EXPECT_EQ(0, key.ReadDword("TouchSortName", &number));
    EXPECT_EQ(0u, number);
    key.Close();
    // Repeated on purpose: closing must also work when no key is open.
    key.Close();
}

} // namespace
