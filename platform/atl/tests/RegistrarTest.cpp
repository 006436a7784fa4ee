// Registry scripts run in both directions, on a scratch key of the current user.
#include <atlbase.h>
#include <gtest/gtest.h>

#include "RegKeyHandle.h"
#include "RegistryDump.h"

namespace {

// Runs registry scripts through CComRegistrar and compares the whole subtree they leave with an
// expected list of lines. A test's body is wrapped by Script so that it lands below the scratch
// key, goes through Register or Unregister, and is read back with Dump. SetUp has to run first,
// because it empties the scratch key and defines the MODULE replacement that kServer uses. Extra
// keys are added by hand to show what a second run or an unregistration clears and what it leaves.
const wchar_t* const kScratch = L"Software\\AtlRegistrarTest";

// Wraps the body in the scratch key under HKCU.
std::wstring Script(const std::wstring& body)
{
    // Both outer keys are NoRemove, so unregistering a body cannot take away Software or the
    // scratch key itself.
    return L"HKCU\n{\n NoRemove Software\n {\n  NoRemove AtlRegistrarTest\n  {\n" + body +
           L"\n  }\n }\n}\n";
}

class Registrar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Leftovers of an aborted run go first; MalformedScriptsChangeNothing also calls SetUp
        // between its cases and relies on this to start empty.
        RegKeyHandle::DeleteTree(HKEY_CURRENT_USER, kScratch);
        RegKeyHandle key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kScratch));
        // The quote and braces mean something in a script, yet the tests expect them back
        // verbatim, so replaced text must not be parsed as syntax.
        registrar.AddReplacement(L"MODULE", L"C:\\it's {odd}\\m.dll");
    }
    void TearDown() override { RegKeyHandle::DeleteTree(HKEY_CURRENT_USER, kScratch); }

    HRESULT Register(const std::wstring& body) { return registrar.StringRegister(Script(body).c_str()); }
    HRESULT Unregister(const std::wstring& body)
    {
        return registrar.StringUnregister(Script(body).c_str());
    }
    std::vector<std::string> Dump() { return DumpRegistry(HKEY_CURRENT_USER, kScratch); }
    // A failed ASSERT leaves only this helper; the calling test carries on with the failure
    // recorded.
    void AddKey(const wchar_t* sub)
    {
        RegKeyHandle key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, (std::wstring(kScratch) + L"\\" + sub).c_str()));
    }

    CComRegistrar registrar;
};

// Doubling escapes: 'It''s' gives It's and '100%% sure' gives 100% sure. Numbers may be plain
// decimal or quoted hex, so '0x1F' is stored as 31.
const wchar_t* const kServer = LR"(
   Plain
   'Quoted Name' = s 'It''s %MODULE%'
   {
       val Number = d 42
       val Hex = d '0x1F'
       val 'Text' = s '100%% sure'
   }
   {5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01} = s 'guid named'
   {
       ForceRemove Forced = s 'f'
       {
           Child
       }
       NoRemove Kept
       {
           val Gone = s 'g'
       }
   })";

TEST_F(Registrar, RegisterWritesEveryKeyAndValue)
{
    ASSERT_EQ(S_OK, Register(kServer));
    // Lines stand in the byte order DumpRegistry sorts by: '@' before letters, '{' after them.
    std::vector<std::string> expected = {
        "AtlRegistrarTest",
        "AtlRegistrarTest\\Plain",
        "AtlRegistrarTest\\Quoted Name",
        "AtlRegistrarTest\\Quoted Name\\@=s:It's C:\\it's {odd}\\m.dll",
        "AtlRegistrarTest\\Quoted Name\\Hex=d:31",
        "AtlRegistrarTest\\Quoted Name\\Number=d:42",
        "AtlRegistrarTest\\Quoted Name\\Text=s:100% sure",
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}",
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\@=s:guid named",
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\Forced",
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\Forced\\@=s:f",
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\Forced\\Child",
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\Kept",
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\Kept\\Gone=s:g",
    };
    EXPECT_EQ(expected, Dump());
}

TEST_F(Registrar, RegisteringAgainChangesNothingButClearsForceRemoveKeys)
{
    ASSERT_EQ(S_OK, Register(kServer));
    std::vector<std::string> once = Dump();
    // Junk sits below the ForceRemove key, which is emptied before it is written again, so the
    // second dump must equal the first.
    AddKey(L"{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\Forced\\Junk");
    ASSERT_EQ(S_OK, Register(kServer));
    EXPECT_EQ(once, Dump());
}

TEST_F(Registrar, UnregisterRemovesWhatTheScriptWroteAndNothingElse)
{
    ASSERT_EQ(S_OK, Register(kServer));
    // One foreign key goes below an ordinary key, which must survive for it, and one below the
    // ForceRemove key, which must not.
    AddKey(L"Quoted Name\\Foreign");
    AddKey(L"{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\Forced\\Foreign");
    ASSERT_EQ(S_OK, Unregister(kServer));
    std::vector<std::string> expected = {
        "AtlRegistrarTest",
        // Kept for the subkey the script did not write; its own values are gone.
        "AtlRegistrarTest\\Quoted Name",
        "AtlRegistrarTest\\Quoted Name\\@=s:It's C:\\it's {odd}\\m.dll",
        "AtlRegistrarTest\\Quoted Name\\Foreign",
        // Kept for its NoRemove child; the ForceRemove key went with what was below it.
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}",
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\@=s:guid named",
        "AtlRegistrarTest\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7C01}\\Kept",
    };
    EXPECT_EQ(expected, Dump());

    // Unregistering what is not there is no failure.
    EXPECT_EQ(S_OK, Unregister(kServer));
}

TEST_F(Registrar, MalformedScriptsChangeNothing)
{
    const struct {
        const char* what;
        const wchar_t* body;
    } cases[] = {
        {"unterminated quote", L"A = s 'open"},
        {"unclosed block", L"A { B"},
        {"string without quotes", L"A = s text"},
        {"unknown value type", L"A = x 'text'"},
        {"number out of range", L"A { val N = d 4294967296 }"},
        {"number with junk", L"A { val N = d 12ab }"},
        {"value without name", L"A { val = s 'x' }"},
        {"stray equals", L"A { = s 'x' }"},
        {"unknown replacement", L"A = s '%NOSUCH%'"},
        {"lone percent", L"A = s '50%'"},
        {"flag without key", L"A { NoRemove }"},
    };
    for (const auto& c : cases) {
        // The valid key Before precedes the error, so a registrar that wrote while still parsing
        // would leave it in the dump. For example, 4294967296 is one more than a DWORD holds, and
        // must be refused before anything is written.
        std::wstring body = std::wstring(L"Before\n") + c.body;
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), Register(body)) << c.what;
        EXPECT_EQ(std::vector<std::string>{"AtlRegistrarTest"}, Dump()) << c.what;
        // Resets the key so that a case that did write something cannot fail the ones after it.
        SetUp();
    }
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
              registrar.StringRegister(L"HKXX { A }")) << "unknown root";
    EXPECT_EQ(E_INVALIDARG, registrar.StringRegister(NULL));
}

}  // namespace
