// Registration of Pondera.dll: its exports, the keys its scripts write, its type library, and
// that unregistering removes them again (the module is registered anew at the end).
#include "PonderaTestSupport.h"
#include <gtest/gtest.h>

using namespace pondera_test;

namespace {

// Compared as text with registry values, so the braces and the upper-case digits have to match
// what registration writes.
const wchar_t kLibid[] = L"{B0EC9EE7-B614-4CB9-B09E-27263AFBA514}";

// Reads through the merged HKEY_CLASSES_ROOT view; a null name means the key's default value. On
// failure *value is left as it was, which Value relies on for its marker.
bool ReadValue(const std::wstring& key, const wchar_t* name, std::wstring* value)
{
    HKEY h;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    wchar_t buffer[1024] = {0};
    // A registry string may be stored without its terminator. One wchar_t is held back from the
    // size, so the zero-filled buffer ends the text in any case: of 2048 bytes, 2046 are offered.
    DWORD size = sizeof(buffer) - sizeof(wchar_t), type = 0;
    const bool ok = RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                    ERROR_SUCCESS;
    RegCloseKey(h);
    if (ok && value)
        *value = buffer;
    return ok;
}

using testsupport::KeyExists;

// A missing key or value comes back as the marker text, so a comparison fails with a readable
// message and absence is not confused with an empty value.
std::wstring Value(const std::wstring& key, const wchar_t* name = nullptr)
{
    std::wstring value = L"<missing>";
    ReadValue(key, name, &value);
    return value;
}

// The ProgID, its versioned form and the description are all derived from name, so a new row needs
// a class that follows the same pattern.
struct ClassKeys {
    const wchar_t* name;
    const wchar_t* clsid;
    const wchar_t* servedProgId; // what VersionIndependentProgID names
};

// Factories name the class they serve as their version-independent ProgID.
const ClassKeys kClasses[] = {
    {L"ScaleStationCol", L"{DC46CCF0-5008-4A62-87C9-576623035722}", L"Pondera.ScaleStationCol"},
    {L"ScaleStationColFactory", L"{EC8838C8-8D7D-415D-848C-FB2708D77FB5}", L"Pondera.ScaleStationCol"},
    {L"ScaleStation", L"{F0539E32-F340-4F00-82EE-92B2E89C5207}", L"Pondera.ScaleStation"},
    {L"ScaleStationFactory", L"{6AB2F64B-1F0E-44FE-A007-898CFE69D3C1}", L"Pondera.ScaleStation"},
};

// For ScaleStationFactory this expects the ProgID Pondera.ScaleStationFactory, the current version
// Pondera.ScaleStationFactory.1 and the description "ScaleStationFactory Class", yet
// Pondera.ScaleStation as version-independent ProgID. The checks do not stop at the first
// mismatch, so one run shows all wrong keys of a class.
void ExpectRegistered(const ClassKeys& c)
{
    SCOPED_TRACE(c.name);
    const std::wstring progId = std::wstring(L"Pondera.") + c.name;
    const std::wstring description = std::wstring(c.name) + L" Class";
    const std::wstring clsidKey = std::wstring(L"CLSID\\") + c.clsid;
    EXPECT_EQ(description, Value(progId));
    EXPECT_EQ(c.clsid, Value(progId + L"\\CLSID"));
    EXPECT_EQ(progId + L".1", Value(progId + L"\\CurVer"));
    EXPECT_EQ(c.clsid, Value(progId + L".1\\CLSID"));
    EXPECT_EQ(description, Value(clsidKey));
    EXPECT_EQ(progId + L".1", Value(clsidKey + L"\\ProgID"));
    EXPECT_EQ(c.servedProgId, Value(clsidKey + L"\\VersionIndependentProgID"));
    EXPECT_TRUE(KeyExists(clsidKey + L"\\Programmable"));
    EXPECT_EQ(L"Apartment", Value(clsidKey + L"\\InprocServer32", L"ThreadingModel"));
    const std::wstring server = Value(clsidKey + L"\\InprocServer32");
    // The folder depends on where the module was built, so only the file name is looked for.
    EXPECT_NE(std::wstring::npos, server.find(L"Pondera.dll")) << std::string(server.begin(), server.end());
    EXPECT_EQ(kLibid, Value(clsidKey + L"\\TypeLib"));

    // Asks COM itself as well, which shows that the keys work together and not just that their
    // texts are right.
    CLSID byProgId;
    EXPECT_EQ(S_OK, CLSIDFromProgID(progId.c_str(), &byProgId));
    CLSID expected;
    CLSIDFromString(c.clsid, &expected);
    EXPECT_TRUE(IsEqualCLSID(expected, byProgId));
}

// Checking the top keys is enough, since a subkey cannot exist without its parent.
void ExpectUnregistered(const ClassKeys& c)
{
    SCOPED_TRACE(c.name);
    const std::wstring progId = std::wstring(L"Pondera.") + c.name;
    EXPECT_FALSE(KeyExists(progId));
    EXPECT_FALSE(KeyExists(progId + L".1"));
    EXPECT_FALSE(KeyExists(std::wstring(L"CLSID\\") + c.clsid));
}

// A missing export turns into E_NOTIMPL, so the caller's check for S_OK fails instead of a null
// pointer being called.
HRESULT CallExport(const char* name)
{
    auto fn = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(Export(name)));
    return fn ? fn() : E_NOTIMPL;
}

} // namespace

TEST(PonderaExports, NamesAndOrdinals)
{
    testsupport::ExpectExportsAtOrdinals("Pondera.dll");
}

TEST(PonderaExports, ClassObjectLookup)
{
    // A fatal failure inside a helper leaves only the helper; the macro makes it end this test
    // too.
    ASSERT_NO_FATAL_FAILURE(testsupport::ExpectClassObjectLookupErrors("Pondera.dll", CLSID_ScaleStation));
    auto getClassObject = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(Export("DllGetClassObject")));

    IClassFactory* first = nullptr;
    IClassFactory* second = nullptr;
    ASSERT_EQ(S_OK, getClassObject(CLSID_ScaleStation, IID_IClassFactory, reinterpret_cast<void**>(&first)));
    ASSERT_EQ(S_OK, getClassObject(CLSID_ScaleStation, IID_IClassFactory, reinterpret_cast<void**>(&second)));
    // Both requests must give the same class object. Each one still added a reference, so both
    // pointers are released.
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();
}

TEST(PonderaRegistration, ClassesAndTypeLibrary)
{
    for (const ClassKeys& c : kClasses)
        ExpectRegistered(c);

    // The older pair of scripts is carried but never run.
    EXPECT_FALSE(KeyExists(L"CLSID\\{86EEEC2C-F526-41D8-83F7-80394D466BFE}"));
    EXPECT_FALSE(KeyExists(L"CLSID\\{9CDE9D5F-BADE-4BC6-B2CB-8D55BBB4078B}"));
    EXPECT_FALSE(KeyExists(L"Pondera.Pondera"));

    // The library is found from the Greek locale, and describes IScaleStation.
    ITypeLib* lib = nullptr;
    // ASSERT, because lib is used right after; the type info below is merely expected and so is
    // tested before its release.
    ASSERT_EQ(S_OK, LoadRegTypeLib(LIBID_PONDERALib, 1, 0, MAKELCID(0x0408, SORT_DEFAULT), &lib));
    ITypeInfo* info = nullptr;
    EXPECT_EQ(S_OK, lib->GetTypeInfoOfGuid(IID_IScaleStation, &info));
    if (info)
        info->Release();
    lib->Release();

    // The host interfaces its coclasses list stay registered to their own libraries.
    EXPECT_EQ(L"{36EB57D7-C994-11D3-97D9-0000E847A92C}",
              Value(L"Interface\\{E8AAE0DA-7574-4FEB-887E-BF4E8E36DDFF}\\TypeLib"));
    EXPECT_EQ(L"{5D7F9F22-D674-11D3-A3A4-0080AD0A42EA}",
              Value(L"Interface\\{0B5AEC62-C1D5-11D3-97D5-0000E847A92C}\\TypeLib"));
}

TEST(PonderaRegistration, UnregisterRemovesAndRegisterRestores)
{
    // Registration is machine state that other tests activate classes through. The checks up to
    // DllRegisterServer are therefore EXPECTs: a failed one is reported, but the classes are still
    // registered again.
    ASSERT_EQ(S_OK, CallExport("DllUnregisterServer"));
    for (const ClassKeys& c : kClasses)
        ExpectUnregistered(c);
    // Removing the classes must leave the shared CLSID parent key and the host's own interface
    // registration in place.
    EXPECT_TRUE(KeyExists(L"CLSID"));
    EXPECT_FALSE(KeyExists(std::wstring(L"TypeLib\\") + kLibid));
    EXPECT_EQ(L"{36EB57D7-C994-11D3-97D9-0000E847A92C}",
              Value(L"Interface\\{E8AAE0DA-7574-4FEB-887E-BF4E8E36DDFF}\\TypeLib"));

    ASSERT_EQ(S_OK, CallExport("DllRegisterServer"));
    for (const ClassKeys& c : kClasses)
        ExpectRegistered(c);
}
