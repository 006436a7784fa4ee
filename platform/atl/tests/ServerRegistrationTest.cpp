// Registration of the test server in the prefix: the keys its scripts write and remove, its
// type library for every locale, and the host interface its library only references.
#include <atlbase.h>
#include <gtest/gtest.h>

#include "AtlTestServer.h"
#include "RegKeyHandle.h"
#include "RegistryDump.h"
#include "TestServer.h"

namespace {

// Registers and unregisters the test server and compares the resulting keys under
// HKEY_CLASSES_ROOT with exact listings. Two libraries take part: the server's, and the host's,
// whose interface is also copied into the server's type library. The tests contrast the system's
// type library registration, which takes that interface over, with the module's own, which leaves
// it alone. Since the tests change shared registry state, TearDown rebuilds it, and its order of
// calls matters.
const wchar_t* const kMergedClsidKey = L"CLSID\\{D6C085B6-02BA-46F8-9AF3-2D87AB2285D2}";
const wchar_t* const kHostInterfaceKey = L"Interface\\{7ED296A4-533B-47CF-95C7-D3620E92E1D5}";
const wchar_t* const kOwnInterfaceKey = L"Interface\\{6FD573D7-BA35-4777-BA2E-73FC1EB48212}";
const wchar_t* const kServerLibKey = L"TypeLib\\{E43508E9-BE09-406C-BC4F-0D7AFD8B1680}";
const wchar_t* const kOtherServerKey = L"CLSID\\{5E0D1A10-7B1C-4F0E-9A31-2D44610B7CEE}";

// The first line is the last part of the path, so a dump of a CLSID key starts with the GUID and
// not with CLSID.
std::vector<std::string> Dump(const wchar_t* path)
{
    return DumpRegistry(HKEY_CLASSES_ROOT, path);
}

// Every test leaves both libraries registered as the fixture step made them: the host's first,
// so that its interface is its own.
class ServerRegistration : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The order repairs whatever a test did: the server's entries go, the host takes its
        // interface back, and the server then registers without claiming it. Swapping the last two
        // would not test the same starting state.
        EXPECT_EQ(S_OK, server.Unregister());
        EXPECT_EQ(S_OK, host.Register());
        EXPECT_EQ(S_OK, server.Register());
        RegKeyHandle::DeleteTree(HKEY_CLASSES_ROOT, kOtherServerKey);
    }

    ServerDll host{L"atltesthost.dll"};
    ServerDll server{L"atltestserver.dll"};
};

TEST_F(ServerRegistration, RegistrationWritesExactlyTheScriptsKeys)
{
    ASSERT_EQ(S_OK, server.Register());
    // The path is narrowed just as the dump narrows it, so a non-ASCII folder still compares
    // equal.
    std::string module = Narrow(server.Path());
    std::string clsid = "{D6C085B6-02BA-46F8-9AF3-2D87AB2285D2}";
    std::vector<std::string> expected = {
        clsid,
        clsid + "\\@=s:MergedObject Class",
        clsid + "\\InprocServer32",
        clsid + "\\InprocServer32\\@=s:" + module,
        clsid + "\\InprocServer32\\ThreadingModel=s:Apartment",
        clsid + "\\ProgID",
        clsid + "\\ProgID\\@=s:AtlTest.MergedObject.1",
        clsid + "\\Programmable",
        clsid + "\\TypeLib",
        clsid + "\\TypeLib\\@=s:{E43508E9-BE09-406C-BC4F-0D7AFD8B1680}",
        clsid + "\\VersionIndependentProgID",
        clsid + "\\VersionIndependentProgID\\@=s:AtlTest.MergedObject",
    };
    EXPECT_EQ(expected, Dump(kMergedClsidKey));
    EXPECT_EQ((std::vector<std::string>{
                  "AtlTest.MergedObject",
                  "AtlTest.MergedObject\\@=s:MergedObject Class",
                  "AtlTest.MergedObject\\CLSID",
                  "AtlTest.MergedObject\\CLSID\\@=s:" + clsid,
                  "AtlTest.MergedObject\\CurVer",
                  "AtlTest.MergedObject\\CurVer\\@=s:AtlTest.MergedObject.1",
              }),
              Dump(L"AtlTest.MergedObject"));
    // The versioned ProgID has no CurVer; only the version-independent one points on to it.
    EXPECT_EQ((std::vector<std::string>{
                  "AtlTest.MergedObject.1",
                  "AtlTest.MergedObject.1\\@=s:MergedObject Class",
                  "AtlTest.MergedObject.1\\CLSID",
                  "AtlTest.MergedObject.1\\CLSID\\@=s:" + clsid,
              }),
              Dump(L"AtlTest.MergedObject.1"));

    // The ProgID resolves through CurVer to the class.
    CLSID found;
    ASSERT_EQ(S_OK, CLSIDFromProgID(L"AtlTest.MergedObject", &found));
    EXPECT_TRUE(InlineIsEqualGUID(CLSID_MergedObject, found));
}

TEST_F(ServerRegistration, RegisteringAgainChangesNothingButClearsJunk)
{
    ASSERT_EQ(S_OK, server.Register());
    // The class key and the type library are written by different means, so both are captured.
    std::vector<std::string> once = Dump(kMergedClsidKey);
    std::vector<std::string> lib = Dump(kServerLibKey);
    RegKeyHandle junk;
    ASSERT_EQ(ERROR_SUCCESS, junk.Create(HKEY_CLASSES_ROOT,
                                         (std::wstring(kMergedClsidKey) + L"\\Junk").c_str()));
    // Closed first, so that no open handle remains on a key that registering has to delete.
    junk.Close();
    ASSERT_EQ(S_OK, server.Register());
    EXPECT_EQ(once, Dump(kMergedClsidKey));
    EXPECT_EQ(lib, Dump(kServerLibKey));
}

TEST_F(ServerRegistration, UnregistrationLeavesOtherRegistrationsAlone)
{
    // Another server's class under the same CLSID parent, to show that unregistering stops at the
    // server's own keys.
    RegKeyHandle other;
    ASSERT_EQ(ERROR_SUCCESS, other.Create(HKEY_CLASSES_ROOT,
                                          (std::wstring(kOtherServerKey) + L"\\InprocServer32").c_str()));
    other.Close();
    std::vector<std::string> hostInterface = Dump(kHostInterfaceKey);
    // Without this check, two empty dumps would compare equal below and prove nothing.
    ASSERT_FALSE(hostInterface.empty()) << "the fixture registered the host stand-in";

    ASSERT_EQ(S_OK, server.Unregister());
    // Covers both forms of ProgID, two classes, the type library and the interface the server
    // itself defines.
    for (const wchar_t* gone :
         {L"AtlTest.MergedObject", L"AtlTest.MergedObject.1", L"AtlTest.SingletonObject",
          L"AtlTest.AggregatableObject.1", kMergedClsidKey,
          L"CLSID\\{3777FE99-DDEE-44F5-A1E2-AFF4960EB64C}", kServerLibKey, kOwnInterfaceKey})
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, gone)) << Narrow(gone);
    // The shared parent must remain, even though the scripts name it on the way to their own keys.
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, kOtherServerKey));
    EXPECT_EQ(hostInterface, Dump(kHostInterfaceKey));

    EXPECT_EQ(S_OK, server.Unregister()) << "unregistration never fails";
}

// What the system's registration does with an interface that widl copied into a library
// from the library it imports: it points the interface at the importing library.
TEST_F(ServerRegistration, SystemRegistrationClaimsCopiedInterfaces)
{
    CComPtr<ITypeLib> lib;
    // REGKIND_NONE only loads the library, so any change to the interface comes from the
    // RegisterTypeLib call that follows.
    ASSERT_EQ(S_OK, LoadTypeLibEx(server.Path().c_str(), REGKIND_NONE, &lib));
    ASSERT_EQ(S_OK, RegisterTypeLib(lib, const_cast<LPOLESTR>(server.Path().c_str()), NULL));
    // A GUID string takes 38 characters and a terminator, well within 64.
    WCHAR owner[64];
    RegKeyHandle::ReadDefaultString(HKEY_CLASSES_ROOT,
                                    (std::wstring(kHostInterfaceKey) + L"\\TypeLib").c_str(),
                                    owner, 64);
    // This is the server library's GUID, the one in kServerLibKey, not the host's; TearDown hands
    // the interface back.
    EXPECT_STREQ(L"{E43508E9-BE09-406C-BC4F-0D7AFD8B1680}", owner);
}

TEST_F(ServerRegistration, ModuleRegistrationLeavesCopiedInterfacesAsTheyWere)
{
    // The counterpart of the test above: same library, but registered by the module, and the
    // host's interface key must not change in any line.
    std::vector<std::string> before = Dump(kHostInterfaceKey);
    ASSERT_EQ(S_OK, server.Register());
    EXPECT_EQ(before, Dump(kHostInterfaceKey));
    // Guards against passing by registering no interfaces at all.
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, kOwnInterfaceKey));
}

TEST_F(ServerRegistration, TypeLibrariesLoadForEveryLocale)
{
    struct Lib {
        const char* name;
        const GUID& libid;
    } libs[] = {{"server", LIBID_ATLTESTSERVERLib}, {"host", LIBID_ATLTESTHOSTLib}};
    for (const Lib& lib : libs) {
        // 0x409 is the server library's own locale; 0x408 and the user default have no entry of
        // their own and succeed through the neutral one, as the end of the test shows.
        for (LCID lcid : {0x0u, 0x409u, 0x408u, static_cast<unsigned>(LOCALE_USER_DEFAULT)}) {
            CComPtr<ITypeLib> loaded;
            EXPECT_EQ(S_OK, LoadRegTypeLib(lib.libid, 1, 0, lcid, &loaded))
                << lib.name << " lcid " << std::hex << lcid;
        }
    }

    // Without the locale-neutral entry only the library's own locale finds it.
    RegKeyHandle::DeleteTree(HKEY_CLASSES_ROOT, (std::wstring(kServerLibKey) + L"\\1.0\\0").c_str());
    // The deleted subkey 0 under version 1.0 is the neutral entry. TearDown writes it again by
    // registering the server.
    CComPtr<ITypeLib> loaded;
    EXPECT_EQ(TYPE_E_LIBNOTREGISTERED, LoadRegTypeLib(LIBID_ATLTESTSERVERLib, 1, 0, 0x408, &loaded));
    EXPECT_EQ(TYPE_E_LIBNOTREGISTERED,
              LoadRegTypeLib(LIBID_ATLTESTSERVERLib, 1, 0, LOCALE_USER_DEFAULT, &loaded));
    // The language entry is still there, so an exact match works without the neutral one.
    EXPECT_EQ(S_OK, LoadRegTypeLib(LIBID_ATLTESTSERVERLib, 1, 0, 0x409, &loaded));
}

}  // namespace
