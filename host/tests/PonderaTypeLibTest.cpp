// PONDERALib, read from the copy this program carries as its TYPELIB 1: its attributes, its
// own interfaces, its classes with the host interfaces they name, and what registering it
// writes (in a private HKEY_CLASSES_ROOT, so the prefix's registration stays as it is).
#include "TypeLibTestSupport.h"

#include <TypeLibRegistration.h>  // the COM layer's, which the module registers with

#include <gtest/gtest.h>
#include <set>
#include <vector>
#include "TypeLibPlatform.h"

namespace {

// The GUIDs are compared as text with what TextOf and the registry give, so they must stay in
// upper case and in braces.
const wchar_t kPondera[] = L"{B0EC9EE7-B614-4CB9-B09E-27263AFBA514}";

// This interface and the next are PONDERALib's own: they are expected in the library, and they are
// the only ones that registering it may write.
const wchar_t kScaleStation[] = L"{3D4934BA-B93A-4FCB-96E4-F01273883A73}";
const wchar_t kScaleStationCol[] = L"{D56E2DE0-AD9A-45B7-A67C-3C6EFBA444FF}";
// From here on come the host interfaces. The classes refer to them in the host libraries, and
// PONDERALib must not contain them.
const wchar_t kPersistentState[] = L"{E8AAE0DA-7574-4FEB-887E-BF4E8E36DDFF}";
const wchar_t kPersistentObject[] = L"{A261A19F-E81B-4915-A1AE-9DBFCC7576AB}";
const wchar_t kPersistentFactory[] = L"{C0E778D4-C315-4C00-9496-A5B99F40FCAE}";
const wchar_t kObjectContainer[] = L"{93355BF3-5016-4818-B651-85D3E674D934}";
const wchar_t kComponent[] = L"{0B5AEC62-C1D5-11D3-97D5-0000E847A92C}";
const wchar_t kMenuCommand[] = L"{092A3F66-A3D1-4E18-A285-E54CDE861BCA}";
const wchar_t kPopUpMenu[] = L"{9EBD8C43-C1B5-4D78-9F11-69D81CFA178C}";

// The running program's full path serves twice: the type library is loaded from it, and the
// registration tests expect the same string as the registered location.
std::wstring ProgramPath()
{
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(NULL, path, MAX_PATH);
    return path;
}

// Loads the library afresh for each test. If the load fails, the ASSERT in SetUp keeps the test
// body from running, so the tests can use lib unchecked.
class PonderaTypeLib : public testing::Test {
protected:
    // REGKIND_NONE loads without registering, so the registration tests start from a registry this
    // call has not written to.
    void SetUp() override { ASSERT_EQ(S_OK, LoadTypeLibEx(ProgramPath().c_str(), REGKIND_NONE, lib.Put())); }

    // MEMBERID_NIL asks for the description of the type itself rather than of a member. The caller
    // owns the BSTR, which is copied and then freed; a null one gives empty text, and
    // SysFreeString accepts null.
    std::wstring Doc(ITypeInfo* info)
    {
        BSTR doc = nullptr;
        info->GetDocumentation(MEMBERID_NIL, NULL, &doc, NULL, NULL);
        std::wstring text = doc ? doc : L"";
        SysFreeString(doc);
        return text;
    }

    Ref<ITypeLib> lib;
};

TEST_F(PonderaTypeLib, Attributes)
{
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(S_OK, lib->GetLibAttr(&attr));
    EXPECT_EQ(std::wstring(kPondera), TextOf(attr->guid));
    // This locale decides where RegisterTypeLib files the library: the registration tests look for
    // it under 1.0\409.
    EXPECT_EQ(0x409u, attr->lcid);
    EXPECT_EQ(1, attr->wMajorVerNum);
    EXPECT_EQ(0, attr->wMinorVerNum);
    lib->ReleaseTLibAttr(attr);
    BSTR name = nullptr, doc = nullptr;
    // Index -1 means the library itself, not one of its types.
    ASSERT_EQ(S_OK, lib->GetDocumentation(-1, &name, &doc, NULL, NULL));
    EXPECT_STREQ(L"PONDERALib", name);
    EXPECT_STREQ(L"Pondera 1.0 Type Library", doc);
    SysFreeString(name);
    SysFreeString(doc);
}

TEST_F(PonderaTypeLib, ScaleStationMembers)
{
    Ref<ITypeInfo> info, vtable;
    ASSERT_EQ(S_OK, lib->GetTypeInfoOfGuid(GuidOf(kScaleStation), info.Put()));
    EXPECT_EQ(L"IScaleStation Interface", Doc(info.Get()));
    ASSERT_EQ(S_OK, VtableInfo(info.Get(), vtable.Put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    // The flag is read from info, while the members below are looked up in vtable, the side of the
    // dual interface that has the offsets.
    EXPECT_NE(0, attr->wTypeFlags & TYPEFLAG_FDUAL);
    info->ReleaseTypeAttr(attr);

    // Unlike in the host interfaces, the dispatch id and the place are independent here, so each
    // has its own field. The get and the put of a property share one id but take a slot each:
    // ComPort is 0x1E at places 2 and 3.
    struct Member {
        const wchar_t* name;
        INVOKEKIND kind;
        MEMBERID memid;
        int place;
    };
    const Member members[] = {
        {L"TheScale", INVOKE_PROPERTYGET, 5, 1},
        {L"ComPort", INVOKE_PROPERTYGET, 0x1E, 2},
        {L"ComPort", INVOKE_PROPERTYPUT, 0x1E, 3},
        {L"BitPerSecont", INVOKE_PROPERTYGET, 0x25, 4},
        {L"BitPerSecont", INVOKE_PROPERTYPUT, 0x25, 5},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(testing::Message() << m.name << " kind " << m.kind);
        FuncInfo func;
        ASSERT_TRUE(FindFunc(vtable.Get(), m.name, m.kind, &func));
        EXPECT_EQ(m.memid, func.memid);
        // The 7 slots of IDispatch come first, as in the host interfaces: place 5 is slot 11, at
        // offset 44 with 4-byte pointers and 88 with 8-byte ones.
        EXPECT_EQ(static_cast<int>(sizeof(void*)) * (6 + m.place), func.oVft);
    }
    FuncInfo put;
    // TheScale can only be read; finding a put for it would mean that the interface had gained a
    // member.
    EXPECT_FALSE(FindFunc(vtable.Get(), L"TheScale", INVOKE_PROPERTYPUT, &put));
}

// TheScale hands out the scales facade's _IScale, described by the facade's library.
TEST_F(PonderaTypeLib, TheScaleIsTheFacadesScale)
{
    Ref<ITypeInfo> info, vtable, scale;
    ASSERT_EQ(S_OK, lib->GetTypeInfoOfGuid(GuidOf(kScaleStation), info.Put()));
    ASSERT_EQ(S_OK, VtableInfo(info.Get(), vtable.Put()));
    FUNCDESC* desc = nullptr;
    // Index 0 is the interface's first own function, TheScale at place 1; the inherited ones are
    // not counted here.
    ASSERT_EQ(S_OK, vtable->GetFuncDesc(0, &desc));
    // In the vtable form the getter returns an HRESULT and hands its value out through a
    // parameter, hence one parameter for a property get.
    ASSERT_EQ(1, desc->cParams);
    const TYPEDESC& out = desc->lprgelemdescParam[0].tdesc;  // _IScale**
    // Unwraps the type one level at a time: out pointer, interface pointer, then the reference to
    // the interface. Each level has to be checked before the next is read, since lptdesc and
    // hreftype are valid only for the matching vt.
    ASSERT_EQ(VT_PTR, out.vt);
    ASSERT_EQ(VT_PTR, out.lptdesc->vt);
    ASSERT_EQ(VT_USERDEFINED, out.lptdesc->lptdesc->vt);
    // Copied out because desc, and the type description inside it, must not be used after
    // ReleaseFuncDesc. The handle has a meaning only for the type info it came from, so vtable
    // also resolves it.
    HREFTYPE href = out.lptdesc->lptdesc->hreftype;
    vtable->ReleaseFuncDesc(desc);
    ASSERT_EQ(S_OK, vtable->GetRefTypeInfo(href, scale.Put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, scale->GetTypeAttr(&attr));
    EXPECT_EQ(L"{BA523F98-898F-11D7-8F53-444553540000}", TextOf(attr->guid));
    scale->ReleaseTypeAttr(attr);
    // The GUID alone would also match a copy of the interface described inside PONDERALib; the
    // containing library shows that the reference leads to the facade's own.
    EXPECT_EQ(std::wstring(kGravimo), TextOf(ContainingLibrary(scale.Get())));
}

TEST_F(PonderaTypeLib, ScaleStationColHasNoMembers)
{
    Ref<ITypeInfo> info, vtable;
    ASSERT_EQ(S_OK, lib->GetTypeInfoOfGuid(GuidOf(kScaleStationCol), info.Put()));
    EXPECT_EQ(L"IScaleStationCol Interface", Doc(info.Get()));
    ASSERT_EQ(S_OK, VtableInfo(info.Get(), vtable.Put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, vtable->GetTypeAttr(&attr));
    EXPECT_EQ(0, attr->cFuncs);
    // cFuncs counts own functions only, whereas the vtable size includes the inherited ones: the 7
    // slots of IDispatch and nothing more, 28 or 56 bytes by pointer size.
    EXPECT_EQ(7 * static_cast<int>(sizeof(void*)), attr->cbSizeVft);
    EXPECT_NE(0, attr->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
    vtable->ReleaseTypeAttr(attr);
}

// The classes name the host interfaces of the host libraries (resolved through the
// registered host libraries), each with its default interface.
TEST_F(PonderaTypeLib, ClassesNameTheHostInterfaces)
{
    // Each entry gives an interface, the library that must describe it and whether it is the
    // class's default. One entry per class is the default: the stations and their collection use
    // their own interface, the factories the host's _IPersistentFactory.
    const std::vector<ClassInterfaces> classes = {
        {L"{DC46CCF0-5008-4A62-87C9-576623035722}",  // ScaleStationCol
         {{kComponent, kTessery, false},
          {kPersistentState, kDurvance, false},
          {kPersistentObject, kDurvance, false},
          {kPopUpMenu, kVistrel, false},
          {kScaleStationCol, kPondera, true}}},
        {L"{EC8838C8-8D7D-415D-848C-FB2708D77FB5}",  // ScaleStationColFactory
         {{kPersistentFactory, kDurvance, true}, {kObjectContainer, kDurvance, false}}},
        {L"{F0539E32-F340-4F00-82EE-92B2E89C5207}",  // ScaleStation
         {{kPersistentState, kDurvance, false},
          {kPersistentObject, kDurvance, false},
          {kComponent, kTessery, false},
          {kMenuCommand, kVistrel, false},
          {kScaleStation, kPondera, true}}},
        {L"{6AB2F64B-1F0E-44FE-A007-898CFE69D3C1}",  // ScaleStationFactory
         {{kPersistentFactory, kDurvance, true}, {kObjectContainer, kDurvance, false}}},
    };
    // Matched to classes by index, so both lists must keep the same order and length.
    const wchar_t* const names[] = {L"ScaleStationCol Class", L"ScaleStationColFactory Class",
                                    L"ScaleStation Class", L"ScaleStationFactory Class"};
    for (size_t i = 0; i < classes.size(); ++i) {
        ExpectClassInterfaces(lib.Get(), classes[i]);
        Ref<ITypeInfo> info;
        ASSERT_EQ(S_OK, lib->GetTypeInfoOfGuid(GuidOf(classes[i].clsid), info.Put()));
        EXPECT_EQ(names[i], Doc(info.Get()));
    }
}

// The library describes no host interface itself, so it cannot stand in for a host library.
TEST_F(PonderaTypeLib, DescribesNoHostInterface)
{
    for (const wchar_t* iid : {kPersistentState, kPersistentObject, kPersistentFactory, kObjectContainer,
                               kComponent, kMenuCommand, kPopUpMenu}) {
        Ref<ITypeInfo> info;
        // Asks for this exact error, so that a lookup failing for another reason does not pass as
        // absence.
        EXPECT_EQ(TYPE_E_ELEMENTNOTFOUND, lib->GetTypeInfoOfGuid(GuidOf(iid), info.Put())) << iid;
    }
}

// RegisterTypeLib of PONDERALib writes the library and its own two interfaces, nothing under
// the host interfaces' keys.
TEST_F(PonderaTypeLib, RegisteringWritesOnlyItsOwnInterfaces)
{
    // Must exist before RegisterTypeLib and outlive the reads below, which look at the keys
    // written inside it.
    ClassesSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    std::wstring path = ProgramPath();
    ASSERT_EQ(S_OK, RegisterTypeLib(lib.Get(), const_cast<LPOLESTR>(path.c_str()), NULL));

    std::set<std::wstring> interfaces;
    HKEY hkey;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, L"Interface", 0, KEY_READ, &hkey));
    // A GUID in braces has 38 characters, so a key name fits with its terminating null.
    WCHAR sub[64];
    for (DWORD i = 0; RegEnumKeyW(hkey, i, sub, 64) == ERROR_SUCCESS; ++i)
        interfaces.insert(sub);
    RegCloseKey(hkey);
    // Comparing whole sets catches an extra interface as well as a missing one, whatever the order
    // of enumeration.
    EXPECT_EQ((std::set<std::wstring>{kScaleStation, kScaleStationCol}), interfaces);
    EXPECT_EQ(std::wstring(kPondera), ClassesDefault(L"Interface\\" + std::wstring(kScaleStation) + L"\\TypeLib"));
    // The path runs through libid, version, locale in hex without leading zeros, and platform. The
    // platform macro must be a string literal, as it is joined to the text before it at compile
    // time.
    EXPECT_EQ(path, ClassesDefault(L"TypeLib\\" + std::wstring(kPondera) + L"\\1.0\\409\\" TYPELIB_PLATFORM_W));
}

// A library registered for 0x409 alone is found for 0x409 only; registered as the module
// registers it (the COM layer adds the neutral-locale entry) it is found for every locale,
// and unregistering removes both entries.
TEST_F(PonderaTypeLib, FoundForEveryLocaleOnceTheNeutralEntryIsWritten)
{
    ClassesSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    std::wstring path = ProgramPath();
    // Calls the system function directly, not the COM layer's, to get the state with the 0x409
    // entry alone.
    ASSERT_EQ(S_OK, RegisterTypeLib(lib.Get(), const_cast<LPOLESTR>(path.c_str()), NULL));
    struct Case {
        LCID lcid;
        bool foundWithoutNeutral;
    };
    // The exact locale, the neutral one and Greek. Greek shares no primary language with 0x409, so
    // only a neutral entry can serve it.
    const Case cases[] = {{0x0409, true}, {0x0000, false}, {0x0408, false}};
    for (const Case& c : cases) {
        Ref<ITypeLib> found;
        EXPECT_EQ(c.foundWithoutNeutral, SUCCEEDED(LoadRegTypeLib(GuidOf(kPondera), 1, 0, c.lcid, found.Put())))
            << std::hex << c.lcid;
    }

    // Runs on top of the registration above. The same three lookups are then repeated, and the two
    // that failed must now succeed.
    ASSERT_EQ(S_OK, AtlRegisterTypeLib(GetModuleHandleW(NULL), NULL));
    EXPECT_EQ(path, ClassesDefault(L"TypeLib\\" + std::wstring(kPondera) + L"\\1.0\\0\\" TYPELIB_PLATFORM_W));
    for (const Case& c : cases) {
        Ref<ITypeLib> found;
        EXPECT_EQ(S_OK, LoadRegTypeLib(GuidOf(kPondera), 1, 0, c.lcid, found.Put())) << std::hex << c.lcid;
    }

    EXPECT_EQ(S_OK, AtlUnRegisterTypeLib(GetModuleHandleW(NULL), NULL));
    // The locale entries are subkeys of the library's key, so its absence shows that both of them
    // are gone.
    EXPECT_FALSE(ClassesKeyExists(L"TypeLib\\" + std::wstring(kPondera)));
    EXPECT_FALSE(ClassesKeyExists(L"Interface\\" + std::wstring(kScaleStation)));
}

}  // namespace
