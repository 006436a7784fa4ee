// The host libraries as the prefix holds them after their DLLs registered: found for every
// locale, registered under their DLLs' paths, describing their interfaces and classes, each
// interface registered to its own library.
#include "TypeLibTestSupport.h"

#include <gtest/gtest.h>
#include <vector>
#include "TypeLibPlatform.h"

namespace {

// Holds the registered type libraries against one table, kLibraries: the tests load a library by
// its libid, ask it for the listed GUIDs, or read the registry, and compare the answers with the
// table. All but the last test read the registration as it already stands, so the DLLs must be
// registered before the program runs. The last one registers them itself, behind a ClassesSandbox.
// The dual flag of an interface decides which type kind and flags are expected, and whether its
// registry entry is looked at.
struct Interface {
    const wchar_t* iid;
    bool dual;  // false: a plain IDispatch-derived interface (it takes GUIDs by value)
};

// What is expected of one library. An empty classes list, as Tessery.dll has, only skips the class
// loop; the library's interfaces are still checked.
struct Library {
    const wchar_t* dll;
    const wchar_t* libid;
    std::vector<Interface> interfaces;
    std::vector<const wchar_t*> classes;
};

// An entry added here is picked up by the loops below without further code. The libids also serve
// as text, in key paths and in comparisons with registry values, so their braces and spelling
// count, not just the GUID they stand for.
const std::vector<Library> kLibraries = {
    {L"Durvance.dll", kDurvance,
     {{L"{A261A19F-E81B-4915-A1AE-9DBFCC7576AB}", true},    // _IPersistentObject
      {L"{E8AAE0DA-7574-4FEB-887E-BF4E8E36DDFF}", true},    // _IPersistentState
      {L"{93355BF3-5016-4818-B651-85D3E674D934}", true},    // _IObjectContainer
      {L"{C0E778D4-C315-4C00-9496-A5B99F40FCAE}", true},    // _IPersistentFactory
      {L"{BE60F9C3-26C3-4E41-95CD-8811CDC7A9DD}", true},    // _IObjectCollection
      {L"{51754A46-C99D-43CA-A9E3-D51DCDD248D7}", true},    // _ICollectionBuilder
      {L"{2633080A-23AC-420E-A71B-4A3BB2B12D9C}", true},    // _IFieldBag
      {L"{7193A952-AC67-4448-9827-457EBECD5FA6}", true},    // _IFieldBagSql
      {L"{CA245542-F2CB-4E2A-8A9F-0B5976372F2B}", true},    // _IQuery
      {L"{5CFB063D-C8D3-42A6-AAE7-06C7FC3DC702}", true},    // _IQueryText
      {L"{E64B9876-8A59-4874-AE3A-2EA68F6210A5}", true},    // _IRelationship
      {L"{E20BDAFF-B1B4-4ACC-AF50-2757B89B0F96}", true},    // _IRelationshipRegistry
      {L"{6B27F389-C707-4797-A073-375CD8CA6E87}", true},    // _IRelationshipInfo
      {L"{CC45341D-26CF-4091-9697-4E32FF889CB4}", false},   // _ITableStore
      {L"{0EB796F8-67DB-4616-B688-96090B5D9F20}", false},   // _ITableDef
      {L"{35117FDC-4B65-4FAC-ABE3-9BE0952B6962}", true}},   // _IFieldDef
     {L"{74A91D50-52F9-49E3-B814-FD6E95E24268}",   // object collection
      L"{3638A532-C0D3-43CA-A307-34FE1E1BF3F0}",   // field bag
      L"{62B57D78-C979-41E3-964E-01259654108B}",   // query
      L"{40244CB6-4E14-4F9D-87B1-DDE9E8E5BBBF}",   // relationship
      L"{C83342BF-0DDC-479D-8EDB-2136E0A9BDD6}",   // relationship registry
      L"{6E5AEE14-860C-4DF2-B2EF-0984C5BDDFAE}",   // table store
      L"{D67EF0E2-DD17-4209-AD98-42B1E1AB4621}",   // table definition
      L"{F8A2D747-F2AE-45FA-A227-DC83E4E7D03E}"}}, // field definition
    {L"Tessery.dll", kTessery,
     {{L"{0B5AEC62-C1D5-11D3-97D5-0000E847A92C}", true}},  // _IComponent
     {}},
    {L"Vistrel.dll", kVistrel,
     {{L"{8939FD72-07D4-4037-AD9E-76996ACBA163}", true},    // _IDialog
      {L"{E42EDE83-8EE1-41C1-8D2D-4F78CC104731}", true},    // _IGuestView
      {L"{8724FE8A-946D-4212-81F9-B60AD4E658F4}", true},    // _IViewManager
      {L"{9EBD8C43-C1B5-4D78-9F11-69D81CFA178C}", false},   // _IPopUpMenu
      {L"{092A3F66-A3D1-4E18-A285-E54CDE861BCA}", false},   // _IMenuCommand
      {L"{86D97107-6AF2-4934-AC79-8A048B278395}", false},   // _IDialogCommand
      {L"{E485A5AC-BBD9-4C11-B343-B9146656A003}", true}},   // _IMenuMap
     {L"{1DF46BA8-D324-4BEC-B681-939692D4D6ED}",   // view manager
      L"{85A03A9C-1B61-11D4-A489-0000E847A92C}",   // menu store
      L"{1B2D37F9-3EDE-4115-8578-0ACFE53C1E32}",   // command store
      L"{5794D93F-DA01-4F6A-8162-A5D0BB98510F}",   // new menu
      L"{A2BDAE28-A1AC-4B3E-AFE7-4C3E72B62A2D}"}}, // new command
    {L"Gravimo.dll", kGravimo,
     {{L"{BA523F98-898F-11D7-8F53-444553540000}", true},    // _IScale
      {L"{BA523F9D-898F-11D7-8F53-444553540000}", true}},   // _IScaleSetup
     {L"{E6256E02-681B-41B3-9B79-4F23876BD4F1}"}},          // the scales facade
    {L"DbRegistry.dll", kDbRegistry,
     {{L"{A346425E-6007-4BE8-8EF8-3BB93A7FD8C4}", true},    // _IDatabaseRegistry
      {L"{DD64AB5C-5704-4FD4-9DF1-830B4828D39E}", true}},   // _IIdService
     {L"{4F7095C6-C534-482D-A8CE-B62FE9B96814}",   // database registry
      L"{2F69C702-7E21-4D7B-AED1-DA35CFA6BCD3}"}}, // id service
};

// The path a library is registered under must be that of the DLL the table names, so a copy
// registered from another folder fails here.
TEST(HostTypeLibraries, AreRegisteredWithTheirDllPath)
{
    for (const Library& lib : kLibraries) {
        SCOPED_TRACE(testing::Message() << lib.dll);
        std::wstring dll = DllPath(lib.dll);
        // Stops on an empty path: two empty strings would compare equal below and let a library
        // without a registration pass.
        ASSERT_FALSE(dll.empty());
        // The key is made of the libid, version 1.0, locale 0 and the platform; its default value
        // holds the file's path.
        std::wstring registered = ClassesDefault(L"TypeLib\\" + std::wstring(lib.libid) + L"\\1.0\\0\\" TYPELIB_PLATFORM_W);
        // Windows paths ignore letter case, so both sides are lowered first. CharLowerW works in
        // place up to the closing NUL, which &registered[0] reaches even in an empty string.
        CharLowerW(&registered[0]);
        CharLowerW(&dll[0]);
        EXPECT_EQ(dll, registered);
    }
}

// Neutral is LCID 0, English 0x0409 and Greek 0x0408. LoadRegTypeLib falls back from the language
// asked for to the neutral one, so a single registration under locale 0 answers all three, and the
// library's own lcid must read 0 each time.
TEST(HostTypeLibraries, LoadForNeutralEnglishAndGreekLocales)
{
    for (const Library& lib : kLibraries) {
        for (LCID lcid : {0x0000, 0x0409, 0x0408}) {
            SCOPED_TRACE(testing::Message() << lib.dll << " lcid " << std::hex << lcid);
            Ref<ITypeLib> tl;
            ASSERT_EQ(S_OK, LoadRegTypeLib(GuidOf(lib.libid), 1, 0, lcid, tl.Put()));
            TLIBATTR* attr = nullptr;
            ASSERT_EQ(S_OK, tl->GetLibAttr(&attr));
            EXPECT_EQ(0u, attr->lcid);
            EXPECT_EQ(1, attr->wMajorVerNum);
            EXPECT_EQ(0, attr->wMinorVerNum);
            // The attributes belong to the library and go back to it while tl still holds it.
            tl->ReleaseTLibAttr(attr);
        }
    }
}

// Looks up each listed GUID in its library and checks what kind of type it finds, first for the
// interfaces, then for the classes.
TEST(HostTypeLibraries, DescribeTheirInterfacesAndClasses)
{
    for (const Library& lib : kLibraries) {
        Ref<ITypeLib> tl;
        ASSERT_EQ(S_OK, LoadRegTypeLib(GuidOf(lib.libid), 1, 0, 0, tl.Put()));
        for (const Interface& itf : lib.interfaces) {
            SCOPED_TRACE(testing::Message() << lib.dll << " interface " << itf.iid);
            Ref<ITypeInfo> info;
            ASSERT_EQ(S_OK, tl->GetTypeInfoOfGuid(GuidOf(itf.iid), info.Put()));
            TYPEATTR* attr = nullptr;
            ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
            // A type library shows a dual interface by its dispatch half, so the kind is
            // TKIND_DISPATCH with TYPEFLAG_FDUAL set. A plain one derived from IDispatch is
            // TKIND_INTERFACE without that flag. TYPEFLAG_FDISPATCHABLE is expected of both, as
            // both derive from IDispatch.
            EXPECT_EQ(itf.dual ? TKIND_DISPATCH : TKIND_INTERFACE, attr->typekind);
            EXPECT_EQ(itf.dual, (attr->wTypeFlags & TYPEFLAG_FDUAL) != 0);
            EXPECT_NE(0, attr->wTypeFlags & TYPEFLAG_FDISPATCHABLE);
            // Given back to the type info it came from before attr is used again for the vtable
            // half.
            info->ReleaseTypeAttr(attr);
            // Automation-compatible is a property of the vtable half.
            Ref<ITypeInfo> vtable;
            ASSERT_EQ(S_OK, VtableInfo(info.Get(), vtable.Put()));
            ASSERT_EQ(S_OK, vtable->GetTypeAttr(&attr));
            // Plain interfaces must lack this flag: they take GUIDs by value, which Automation
            // cannot marshal.
            EXPECT_EQ(itf.dual, (attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION) != 0);
            vtable->ReleaseTypeAttr(attr);
        }
        for (const wchar_t* clsid : lib.classes) {
            SCOPED_TRACE(testing::Message() << lib.dll << " class " << clsid);
            Ref<ITypeInfo> info;
            ASSERT_EQ(S_OK, tl->GetTypeInfoOfGuid(GuidOf(clsid), info.Put()));
            TYPEATTR* attr = nullptr;
            ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
            // The lookup finds any type by its GUID, so an interface listed among the classes by
            // mistake would get this far and fail only on its kind.
            EXPECT_EQ(TKIND_COCLASS, attr->typekind);
            info->ReleaseTypeAttr(attr);
        }
    }
}

// Every automation interface is registered to the library that defines it, also after the
// libraries that import it registered (Vistrel's classes name Durvance's and Tessery's).
TEST(HostTypeLibraries, RegisterEachInterfaceToItsOwnLibrary)
{
    for (const Library& lib : kLibraries)
        for (const Interface& itf : lib.interfaces) {
            // RegisterTypeLib writes Interface keys for Automation-compatible interfaces, so
            // nothing is asked of the plain ones.
            if (!itf.dual)
                continue;
            SCOPED_TRACE(testing::Message() << lib.dll << " interface " << itf.iid);
            // For example, the TypeLib value of _IScale must be the text of kGravimo. An importer
            // that had registered the interface as its own would have left its libid here instead.
            EXPECT_EQ(std::wstring(lib.libid), ClassesDefault(L"Interface\\" + std::wstring(itf.iid) + L"\\TypeLib"));
        }
}

// No type library describes the class-definition interface of the persistence factories.
TEST(HostTypeLibraries, ClassDefinitionIsDescribedByNone)
{
    for (const Library& lib : kLibraries) {
        Ref<ITypeLib> tl;
        ASSERT_EQ(S_OK, LoadRegTypeLib(GuidOf(lib.libid), 1, 0, 0, tl.Put()));
        Ref<ITypeInfo> info;
        // This exact code means the library loaded but holds no such GUID. Accepting any failure
        // would let an unrelated error pass for absence.
        EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND,
                  tl->GetTypeInfoOfGuid(GuidOf(L"{66DECEEE-2D1F-4074-90FE-4D33FFC00772}"), info.Put()))
            << lib.dll;
    }
}

// A class's interfaces resolve to the libraries that define them, not to copies.
TEST(HostTypeLibraries, ClassesNameInterfacesOfTheirOwnLibraries)
{
    Ref<ITypeLib> tl;
    ASSERT_EQ(S_OK, LoadRegTypeLib(GuidOf(kVistrel), 1, 0, 0, tl.Put()));
    // The classes are described in Vistrel, yet _IPersistentObject and _IObjectContainer are
    // expected from kDurvance and _IComponent from kTessery. Only the menu and command interfaces
    // are Vistrel's own.
    const std::vector<ClassInterfaces> classes = {
        {L"{85A03A9C-1B61-11D4-A489-0000E847A92C}", {{L"{93355BF3-5016-4818-B651-85D3E674D934}", kDurvance, true}}},
        {L"{5794D93F-DA01-4F6A-8162-A5D0BB98510F}",
         {{L"{0B5AEC62-C1D5-11D3-97D5-0000E847A92C}", kTessery, true},
          {L"{9EBD8C43-C1B5-4D78-9F11-69D81CFA178C}", kVistrel, false},
          {L"{A261A19F-E81B-4915-A1AE-9DBFCC7576AB}", kDurvance, false}}},
        {L"{A2BDAE28-A1AC-4B3E-AFE7-4C3E72B62A2D}",
         {{L"{092A3F66-A3D1-4E18-A285-E54CDE861BCA}", kVistrel, true},
          {L"{86D97107-6AF2-4934-AC79-8A048B278395}", kVistrel, false},
          {L"{0B5AEC62-C1D5-11D3-97D5-0000E847A92C}", kTessery, false},
          {L"{A261A19F-E81B-4915-A1AE-9DBFCC7576AB}", kDurvance, false}}},
    };
    for (const ClassInterfaces& cls : classes)
        ExpectClassInterfaces(tl.Get(), cls);
}

// Registering a library whose classes name imported interfaces leaves those interfaces'
// registration alone, and so does unregistering it.
TEST(HostTypeLibraryRegistration, ImporterLeavesImportedInterfacesAlone)
{
    // Must come before the first DllRegisterServer call; if the sandbox is not Ok, the test ends
    // before anything is registered.
    ClassesSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    // The order matters: Vistrel registers last, so if it wrote over the entries of the interfaces
    // it imports, nothing registered after it would hide that. The unregistration below also
    // relies on Vistrel being modules[2].
    HMODULE modules[3] = {LoadLibraryW(L"Durvance.dll"), LoadLibraryW(L"Tessery.dll"), LoadLibraryW(L"Vistrel.dll")};
    typedef HRESULT(__stdcall * Export)();
    for (HMODULE m : modules) {
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(S_OK, reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(m, "DllRegisterServer")))());
    }
    // Two Durvance interfaces and one of Tessery, all named by Vistrel's classes. The same three
    // keys are read before and after Vistrel is unregistered, so a difference comes from that
    // call.
    const std::wstring container = L"Interface\\{93355BF3-5016-4818-B651-85D3E674D934}\\TypeLib";
    const std::wstring object = L"Interface\\{A261A19F-E81B-4915-A1AE-9DBFCC7576AB}\\TypeLib";
    const std::wstring component = L"Interface\\{0B5AEC62-C1D5-11D3-97D5-0000E847A92C}\\TypeLib";
    EXPECT_EQ(kDurvance, ClassesDefault(container));
    EXPECT_EQ(kDurvance, ClassesDefault(object));
    EXPECT_EQ(kTessery, ClassesDefault(component));

    EXPECT_EQ(S_OK, reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(modules[2], "DllUnregisterServer")))());
    // Vistrel's own libid and one of its own interfaces must be gone. Without these two checks an
    // unregistration that did nothing would pass the three that follow.
    EXPECT_FALSE(ClassesKeyExists(L"TypeLib\\" + std::wstring(kVistrel)));
    EXPECT_FALSE(ClassesKeyExists(L"Interface\\{8939FD72-07D4-4037-AD9E-76996ACBA163}"));  // _IDialog
    EXPECT_EQ(kDurvance, ClassesDefault(container));
    EXPECT_EQ(kDurvance, ClassesDefault(object));
    EXPECT_EQ(kTessery, ClassesDefault(component));
    // Balances the LoadLibraryW calls; the sandbox is destroyed after this, at the end of the
    // test.
    for (HMODULE m : modules)
        FreeLibrary(m);
}

}  // namespace
