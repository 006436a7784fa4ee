// Tillora.dll as the host loads and registers it: exports at their ordinals, the class-object
// lookup, the unload test, the type library with its imports, the registrar scripts of the
// four dialog classes, and the module's strings and version.
#include "CComRegistrar.h"
#include "DialogClassIds.h"
#include "TilloraTestSupport.h"
#include "TypeLibPlatform.h"
#include <gtest/gtest.h>

using namespace tillora_test;

namespace {

// Kept as text because it is both joined into registry paths and compared, letter case included,
// with stored values; it has to name the same library as LIBID_TILLORALib, which the tests load
// by.
const wchar_t kLibid[] = L"{25EF7B4F-B10A-4708-AD69-504F3FFCCC1C}";
// The libraries that must own the host interfaces: compared as GUIDs with what the type library
// refers to, and through Braced with the registry's text.
const GUID kVistrelLib = {0xB54FA4E0, 0x097A, 0x11D4, {0xA4, 0x81, 0x00, 0x00, 0xE8, 0x47, 0xA9, 0x2C}};
const GUID kCalliskLib = {0xB505F15A, 0x79FE, 0x46CA, {0xBD, 0xA4, 0xCC, 0xD8, 0xFB, 0x0E, 0xBA, 0x91}};
const GUID kBarcodeLib = {0x4D17DA15, 0xE4D7, 0x42F0, {0xA5, 0xEE, 0xC3, 0x11, 0xD5, 0x56, 0x15, 0x84}};

using testsupport::KeyExists;

// Reads a string value below HKEY_CLASSES_ROOT, the key's default value when name is null. An
// absent key and an unreadable value both give "<missing>", so neither can pass for an empty
// string.
std::wstring Value(const std::wstring& key, const wchar_t* name = nullptr)
{
    HKEY h;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return L"<missing>";
    wchar_t buffer[1024] = {0};
    // One character is held back, so the zeroed buffer stays terminated even if the stored text is
    // not. That leaves 2046 bytes; a longer value fails the query and reads as "<missing>".
    DWORD size = sizeof(buffer) - sizeof(wchar_t), type = 0;
    const bool ok =
        RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(h);
    return ok ? std::wstring(buffer) : L"<missing>";
}

// Fits only exports that take no arguments and return an HRESULT. A null address gives E_NOTIMPL,
// so the caller's comparison with S_OK fails instead of the call crashing.
HRESULT CallExport(const char* name)
{
    auto fn = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(Export(name)));
    return fn ? fn() : E_NOTIMPL;
}

std::wstring Braced(const GUID& guid)
{
    // A GUID in braces takes 38 characters and its terminator, 39 in all.
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

// One registrar script and what it registers: script is the resource id handed to the registrar,
// and name builds both the ProgID and the description.
struct DialogClass {
    UINT script;
    const wchar_t* name;
    const CLSID* clsid;
};

const DialogClass kClasses[] = {
    {202, L"RetailReceiptDlg", &CLSID__RetailReceiptDlg},
    {206, L"TellerDlg", &CLSID__TellerDlg},
    {207, L"TellersListDlg", &CLSID__TellersListDlg},
    {208, L"TellerOrdersDlg", &CLSID__TellerOrdersDlg},
};

// Checks all that a script writes for one class. For TellerDlg the ProgIDs are "Tillora.TellerDlg"
// and "Tillora.TellerDlg.1", both described as "TellerDlg Class". The checks are EXPECTs, so one
// run reports every value that differs.
void ExpectRegistered(const DialogClass& c, const std::wstring& modulePath)
{
    SCOPED_TRACE(c.name);
    const std::wstring progId = std::wstring(L"Tillora.") + c.name;
    const std::wstring description = std::wstring(c.name) + L" Class";
    const std::wstring clsid = Braced(*c.clsid);
    const std::wstring clsidKey = L"CLSID\\" + clsid;
    EXPECT_EQ(description, Value(progId + L".1"));
    EXPECT_EQ(clsid, Value(progId + L".1\\CLSID"));
    EXPECT_EQ(description, Value(progId));
    EXPECT_EQ(clsid, Value(progId + L"\\CLSID"));
    // The plain ProgID leads to the versioned one through CurVer; below the CLSID, ProgID holds
    // the versioned name and VersionIndependentProgID the plain one.
    EXPECT_EQ(progId + L".1", Value(progId + L"\\CurVer"));
    EXPECT_EQ(description, Value(clsidKey));
    EXPECT_EQ(progId + L".1", Value(clsidKey + L"\\ProgID"));
    EXPECT_EQ(progId, Value(clsidKey + L"\\VersionIndependentProgID"));
    EXPECT_TRUE(KeyExists(clsidKey + L"\\Programmable"));
    // Compared as exact text, so modulePath must be the same string that was given to the
    // registrar as MODULE.
    EXPECT_EQ(modulePath, Value(clsidKey + L"\\InprocServer32"));
    EXPECT_EQ(L"Apartment", Value(clsidKey + L"\\InprocServer32", L"ThreadingModel"));
    EXPECT_EQ(kLibid, Value(clsidKey + L"\\TypeLib"));

    // Besides the raw keys, COM's own lookup must find the class. Starting from GUID_NULL, a
    // failed lookup cannot look like a match.
    CLSID byProgId = GUID_NULL;
    EXPECT_EQ(S_OK, CLSIDFromProgID(progId.c_str(), &byProgId));
    EXPECT_TRUE(IsEqualCLSID(*c.clsid, byProgId));
}

std::wstring ModulePath()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(Module(), path, MAX_PATH);
    return path;
}

// The type information of guid in lib, released with the object.
struct TypeInfo {
    // Both stay null when the library does not describe the GUID, so callers test attr before
    // using either. The object owns both and must not be copied, or they would be released twice.
    ITypeInfo* info = nullptr;
    TYPEATTR* attr = nullptr;
    TypeInfo(ITypeLib* lib, REFGUID guid)
    {
        if (SUCCEEDED(lib->GetTypeInfoOfGuid(guid, &info)))
            info->GetTypeAttr(&attr);
    }
    ~TypeInfo()
    {
        // The attributes belong to the type info that gave them, so they go back to it before it
        // is released.
        if (attr)
            info->ReleaseTypeAttr(attr);
        if (info)
            info->Release();
    }
};

// The library that holds the interface a coclass lists at index.
GUID LibraryOfImplemented(ITypeInfo* coclass, UINT index, std::wstring* name, INT* flags)
{
    // Stays GUID_NULL if any step fails, which then matches none of the expected libraries.
    GUID libid = GUID_NULL;
    HREFTYPE ref;
    ITypeInfo* implemented = nullptr;
    // The reference handle has meaning only to the coclass's own type info, which resolves it,
    // following an import into the other library if need be.
    if (FAILED(coclass->GetRefTypeOfImplType(index, &ref)) || FAILED(coclass->GetRefTypeInfo(ref, &implemented)))
        return libid;
    coclass->GetImplTypeFlags(index, flags);
    BSTR text = nullptr;
    implemented->GetDocumentation(MEMBERID_NIL, &text, nullptr, nullptr, nullptr);
    *name = text ? text : L"";
    SysFreeString(text);
    ITypeLib* lib = nullptr;
    UINT at = 0;
    // An imported interface answers with the library that defines it, while a copy would answer
    // with the library holding the copy; this is what tells the two apart.
    if (SUCCEEDED(implemented->GetContainingTypeLib(&lib, &at))) {
        TLIBATTR* attr = nullptr;
        if (SUCCEEDED(lib->GetLibAttr(&attr))) {
            // Copied out first, as attr is no longer valid after ReleaseTLibAttr.
            libid = attr->guid;
            lib->ReleaseTLibAttr(attr);
        }
        lib->Release();
    }
    implemented->Release();
    return libid;
}

} // namespace

TEST(TilloraExports, NamesAndOrdinals)
{
    testsupport::ExpectExportsAtOrdinals("Tillora.dll");
}

TEST(TilloraExports, ClassObjectLookupAndUnloading)
{
    // A fatal failure inside the helper ends only the helper; the macro ends the test too, so the
    // unload check does not run after a broken lookup.
    ASSERT_NO_FATAL_FAILURE(testsupport::ExpectClassObjectLookupErrors("Tillora.dll", CLSID__RetailReceiptDlg));
    // Nothing of the module is alive.
    EXPECT_EQ(S_OK, CallExport("DllCanUnloadNow"));
}

TEST(TilloraResources, NameAndVersion)
{
    char name[64] = {0};
    // LoadStringA returns the length without the terminator, 7 for "Tillora".
    EXPECT_EQ(7, LoadStringA(Module(), 100, name, sizeof(name)));
    EXPECT_STREQ("Tillora", name);

    const std::wstring path = ModulePath();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointers VerQueryValueW gives point into data, so the vector must outlive them.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first: (0, 1) is 1.0 and (51, 0) is 0.51, together version
    // 1.0.0.51.
    EXPECT_EQ(MAKELONG(0, 1), fixed->dwFileVersionMS);
    EXPECT_EQ(MAKELONG(51, 0), fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
    wchar_t* description = nullptr;
    // The block name is the language 0409, US English, followed by the code page 04B0, which is
    // 1200, Unicode.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\FileDescription",
                               reinterpret_cast<void**>(&description), &length));
    EXPECT_STREQ(L"Tillora Module", description);
}

TEST(TilloraRegistration, TypeLibraryWithItsImports)
{
    // The key is the library's version, then its language in hexadecimal, then the platform. The
    // path is the module's own because the type library is carried inside it.
    EXPECT_EQ(ModulePath(), Value(std::wstring(L"TypeLib\\") + kLibid + L"\\1.0\\409\\" TYPELIB_PLATFORM_W));

    // Found from the Greek locale as well.
    ITypeLib* lib = nullptr;
    ASSERT_EQ(S_OK, LoadRegTypeLib(LIBID_TILLORALib, 1, 0, MAKELCID(0x0408, SORT_DEFAULT), &lib));
    BSTR help = nullptr;
    lib->GetDocumentation(-1, nullptr, &help, nullptr, nullptr);
    EXPECT_STREQ(L"Tillora 1.0 Type Library", help);
    SysFreeString(help);

    {
        TypeInfo receiptInterface(lib, IID_IRetailReceiptDlg);
        ASSERT_NE(nullptr, receiptInterface.attr);
        EXPECT_TRUE(receiptInterface.attr->wTypeFlags & TYPEFLAG_FDUAL);
        // The dispatch view lists IDispatch's seven methods and nothing of its own.
        EXPECT_EQ(7, receiptInterface.attr->cFuncs);
        HREFTYPE ref;
        ITypeInfo* vtable = nullptr;
        // Index -1 asks the dispatch view of a dual interface for its other half, the vtable
        // interface; it fails for an interface that is not dual.
        ASSERT_EQ(S_OK, receiptInterface.info->GetRefTypeOfImplType(-1, &ref));
        ASSERT_EQ(S_OK, receiptInterface.info->GetRefTypeInfo(ref, &vtable));
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(S_OK, vtable->GetTypeAttr(&attr));
        EXPECT_EQ(TKIND_INTERFACE, attr->typekind);
        EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
        vtable->ReleaseTypeAttr(attr);
        vtable->Release();
    }

    // What the type library must say of one class. The implemented interfaces stand in the
    // library's order, since they are compared index by index.
    struct Coclass {
        const CLSID* clsid;
        const wchar_t* defaultInterface;
        std::vector<std::pair<const wchar_t*, const GUID*>> implemented;
    };
    // The default interface is known by its flag and not by its place: the receipt class lists its
    // default last, the other three list theirs first.
    const Coclass coclasses[] = {
        {&CLSID__RetailReceiptDlg, L"IRetailReceiptDlg",
         {{L"_IDialog", &kVistrelLib}, {L"_ISDNEvents", &kCalliskLib}, {L"_IGuestView", &kVistrelLib},
          {L"_IBarcodeClient", &kBarcodeLib}, {L"IRetailReceiptDlg", &LIBID_TILLORALib}}},
        {&CLSID__TellersListDlg, L"_IDialog",
         {{L"_IDialog", &kVistrelLib}, {L"_ISDNEvents", &kCalliskLib}, {L"_IGuestView", &kVistrelLib}}},
        {&CLSID__TellerDlg, L"_IDialog",
         {{L"_IDialog", &kVistrelLib}, {L"_ISDNEvents", &kCalliskLib}, {L"_IGuestView", &kVistrelLib}}},
        {&CLSID__TellerOrdersDlg, L"_IDialog",
         {{L"_IDialog", &kVistrelLib}, {L"_ISDNEvents", &kCalliskLib}, {L"_IGuestView", &kVistrelLib}}},
    };
    for (const Coclass& c : coclasses) {
        TypeInfo coclass(lib, *c.clsid);
        ASSERT_NE(nullptr, coclass.attr);
        const std::wstring clsid = Braced(*c.clsid);
        SCOPED_TRACE(std::string(clsid.begin(), clsid.end()));
        EXPECT_EQ(TKIND_COCLASS, coclass.attr->typekind);
        EXPECT_TRUE(coclass.attr->wTypeFlags & TYPEFLAG_FCANCREATE);
        // Must stop the test on a mismatch: the loop runs to cImplTypes and would index past the
        // end of the expected list.
        ASSERT_EQ(c.implemented.size(), coclass.attr->cImplTypes);
        for (UINT i = 0; i < coclass.attr->cImplTypes; ++i) {
            std::wstring name;
            INT flags = 0;
            const GUID libid = LibraryOfImplemented(coclass.info, i, &name, &flags);
            EXPECT_EQ(c.implemented[i].first, name);
            // The host's interfaces are its libraries' own, not copies in this one.
            EXPECT_TRUE(IsEqualGUID(*c.implemented[i].second, libid)) << std::string(name.begin(), name.end());
            // Checked both ways: the default interface must carry the flag and the others must
            // not.
            EXPECT_EQ(name == c.defaultInterface, (flags & IMPLTYPEFLAG_FDEFAULT) != 0)
                << std::string(name.begin(), name.end());
        }
    }
    lib->Release();

    // Registering this library left the host interfaces registered to their own libraries.
    EXPECT_EQ(Braced(kVistrelLib), Value(L"Interface\\" + Braced(IID__IDialog) + L"\\TypeLib"));
    EXPECT_EQ(Braced(kVistrelLib), Value(L"Interface\\" + Braced(IID__IGuestView) + L"\\TypeLib"));
    EXPECT_EQ(Braced(kCalliskLib), Value(L"Interface\\" + Braced(IID__ISDNEvents) + L"\\TypeLib"));
    EXPECT_EQ(Braced(kBarcodeLib), Value(L"Interface\\" + Braced(IID__IBarcodeClient) + L"\\TypeLib"));
    EXPECT_EQ(kLibid, Value(L"Interface\\" + Braced(IID_IRetailReceiptDlg) + L"\\TypeLib"));
}

TEST(TilloraRegistration, UnregisterRemovesTheLibraryAndRegisterRestoresIt)
{
    // The test removes the real registration and has to put it back before it ends, because
    // TypeLibraryWithItsImports reads it without registering first.
    ASSERT_EQ(S_OK, CallExport("DllUnregisterServer"));
    EXPECT_FALSE(KeyExists(std::wstring(L"TypeLib\\") + kLibid));
    // The parent key of every class on the machine; removing the module's entries must not take it
    // along.
    EXPECT_TRUE(KeyExists(L"CLSID"));
    EXPECT_EQ(Braced(kVistrelLib), Value(L"Interface\\" + Braced(IID__IDialog) + L"\\TypeLib"));
    // Unregistering twice is harmless.
    EXPECT_EQ(S_OK, CallExport("DllUnregisterServer"));

    ASSERT_EQ(S_OK, CallExport("DllRegisterServer"));
    EXPECT_EQ(ModulePath(), Value(std::wstring(L"TypeLib\\") + kLibid + L"\\1.0\\409\\" TYPELIB_PLATFORM_W));
    ITypeLib* lib = nullptr;
    // Loading the library shows that the restored entry works, beyond its text being right.
    ASSERT_EQ(S_OK, LoadRegTypeLib(LIBID_TILLORALib, 1, 0, 0x409, &lib));
    lib->Release();
}

// The module carries the scripts of its four dialog classes; each registers the class's
// ProgIDs and CLSID key and unregisters all of it but HKCR\CLSID itself.
TEST(TilloraRegistration, TheDialogClassScripts)
{
    const std::wstring path = ModulePath();
    for (const DialogClass& c : kClasses) {
        SCOPED_TRACE(c.name);
        const std::wstring clsidKey = L"CLSID\\" + Braced(*c.clsid);
        // Must be read before the script runs, since afterwards the key exists in either case.
        const bool registeredBefore = KeyExists(clsidKey);
        CComRegistrar registrar;
        // Supplies the text the script puts in place of its MODULE placeholder, so it has to come
        // before ResourceRegister.
        ASSERT_EQ(S_OK, registrar.AddReplacement(L"MODULE", path.c_str()));
        ASSERT_EQ(S_OK, registrar.ResourceRegister(Module(), c.script));
        ExpectRegistered(c, path);

        ASSERT_EQ(S_OK, registrar.ResourceUnregister(Module(), c.script));
        const std::wstring progId = std::wstring(L"Tillora.") + c.name;
        EXPECT_FALSE(KeyExists(progId));
        EXPECT_FALSE(KeyExists(progId + L".1"));
        EXPECT_FALSE(KeyExists(clsidKey));
        EXPECT_TRUE(KeyExists(L"CLSID"));
        // A class the module's own registration had registered stays registered.
        if (registeredBefore) {
            EXPECT_EQ(S_OK, registrar.ResourceRegister(Module(), c.script));
        }
    }
}
