// Helpers of the type-library tests; see TypeLibTestSupport.h.
#include "TypeLibTestSupport.h"

#include <gtest/gtest.h>

// Turns GUIDs to text and back, reads and redirects HKEY_CLASSES_ROOT, and reads type libraries
// through ITypeInfo and ITypeLib. The registry reads follow whatever HKEY_CLASSES_ROOT currently
// means to the process, so while a ClassesSandbox is in force they see its private key. FindFunc
// climbs from an interface to its bases with the help of VtableInfo, and ExpectClassInterfaces
// checks a coclass through GuidOf, TextOf and ContainingLibrary. Attributes and descriptions
// obtained from type info are copied out before they are released.
GUID GuidOf(const wchar_t* text)
{
    GUID guid = GUID_NULL;
    CLSIDFromString(const_cast<LPOLESTR>(text), &guid);
    return guid;
}

std::wstring TextOf(const GUID& guid)
{
    // A braced GUID takes 38 characters and a terminating null, 39 in all.
    WCHAR buf[40];
    StringFromGUID2(guid, buf, 40);
    return buf;
}

std::wstring ClassesDefault(const std::wstring& key)
{
    WCHAR value[MAX_PATH * 2] = L"";
    // The size goes in and comes out in bytes, not characters.
    LONG size = sizeof(value);
    if (RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
        return std::wstring();
    return value;
}

bool ClassesKeyExists(const std::wstring& key)
{
    HKEY hkey;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &hkey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hkey);
    return true;
}

std::wstring DllPath(const wchar_t* name)
{
    std::wstring path;
    HMODULE module = LoadLibraryW(name);
    if (module) {
        WCHAR buf[MAX_PATH];
        if (GetModuleFileNameW(module, buf, MAX_PATH))
            path = buf;
        FreeLibrary(module);
    }
    return path;
}

// One key per process, so that test programs running side by side keep apart.
static std::wstring SandboxKey()
{
    WCHAR key[96];
    wsprintfW(key, L"Software\\ParvanelTests\\ClassesSandbox%lu", GetCurrentProcessId());
    return key;
}

// RegDeleteKeyW refuses a key that has subkeys, so the children go first. A missing key is no
// error: the open fails and the result of the delete is ignored.
static void DeleteTree(HKEY root, const wchar_t* key)
{
    HKEY hkey;
    if (RegOpenKeyExW(root, key, 0, KEY_READ | KEY_WRITE, &hkey) == ERROR_SUCCESS) {
        WCHAR sub[256];
        // Index 0 is asked for each time because deleting a subkey moves the next one into its
        // place.
        while (RegEnumKeyW(hkey, 0, sub, 256) == ERROR_SUCCESS)
            DeleteTree(hkey, sub);
        RegCloseKey(hkey);
    }
    RegDeleteKeyW(root, key);
}

ClassesSandbox::ClassesSandbox()
{
    // Process ids are reused, so an earlier run may have left a key of this name.
    DeleteTree(HKEY_CURRENT_USER, SandboxKey().c_str());
    ok_ = RegCreateKeyExW(HKEY_CURRENT_USER, SandboxKey().c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key_,
                          NULL) == ERROR_SUCCESS &&
          RegOverridePredefKey(HKEY_CLASSES_ROOT, key_) == ERROR_SUCCESS;
}

ClassesSandbox::~ClassesSandbox()
{
    // The normal mapping comes back before the key behind the override is closed and deleted.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, NULL);
    if (key_)
        RegCloseKey(key_);
    DeleteTree(HKEY_CURRENT_USER, SandboxKey().c_str());
}

HRESULT VtableInfo(ITypeInfo* info, ITypeInfo** vtable)
{
    TYPEATTR* attr = nullptr;
    HRESULT hr = info->GetTypeAttr(&attr);
    if (FAILED(hr))
        return hr;
    bool dual = attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FDUAL);
    info->ReleaseTypeAttr(attr);
    if (!dual) {
        // The caller releases the result on either path, so handing back the same object needs its
        // own reference.
        info->AddRef();
        *vtable = info;
        return S_OK;
    }
    HREFTYPE href;
    hr = info->GetRefTypeOfImplType(-1, &href);
    return SUCCEEDED(hr) ? info->GetRefTypeInfo(href, vtable) : hr;
}

bool FindFunc(ITypeInfo* info, const wchar_t* name, INVOKEKIND kind, FuncInfo* found)
{
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr)))
        return false;
    // The climb through the bases stops at IDispatch, or at an interface without a base.
    bool isDispatch = IsEqualGUID(attr->guid, IID_IDispatch);
    WORD funcs = attr->cFuncs, bases = attr->cImplTypes;
    info->ReleaseTypeAttr(attr);
    if (isDispatch)
        return false;
    for (WORD i = 0; i < funcs; ++i) {
        FUNCDESC* desc = nullptr;
        if (FAILED(info->GetFuncDesc(i, &desc)))
            continue;
        BSTR funcName = nullptr;
        // The kind is compared too, because the get and put functions of a property share one
        // name.
        bool match = desc->invkind == kind &&
                     SUCCEEDED(info->GetDocumentation(desc->memid, &funcName, NULL, NULL, NULL)) &&
                     funcName && lstrcmpW(funcName, name) == 0;
        SysFreeString(funcName);
        if (match)
            *found = FuncInfo{desc->memid, desc->oVft, desc->wFuncFlags, desc->cParams};
        info->ReleaseFuncDesc(desc);
        if (match)
            return true;
    }
    HREFTYPE href;
    Ref<ITypeInfo> base, baseVtable;
    // A dual base is searched through its vtable half, so oVft comes from the same kind of
    // description at each level.
    return bases > 0 && SUCCEEDED(info->GetRefTypeOfImplType(0, &href)) &&
           SUCCEEDED(info->GetRefTypeInfo(href, base.Put())) &&
           SUCCEEDED(VtableInfo(base.Get(), baseVtable.Put())) &&
           FindFunc(baseVtable.Get(), name, kind, found);
}

GUID ContainingLibrary(ITypeInfo* info)
{
    GUID libid = GUID_NULL;
    Ref<ITypeLib> lib;
    UINT index;
    TLIBATTR* attr = nullptr;
    if (SUCCEEDED(info->GetContainingTypeLib(lib.Put(), &index)) && SUCCEEDED(lib->GetLibAttr(&attr))) {
        libid = attr->guid;
        lib->ReleaseTLibAttr(attr);
    }
    return libid;
}

void ExpectClassInterfaces(ITypeLib* lib, const ClassInterfaces& cls)
{
    SCOPED_TRACE(testing::Message() << "class " << cls.clsid);
    Ref<ITypeInfo> info;
    ASSERT_EQ(S_OK, lib->GetTypeInfoOfGuid(GuidOf(cls.clsid), info.Put()));
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attr));
    WORD count = attr->cImplTypes;
    info->ReleaseTypeAttr(attr);
    // Equal sizes are asserted first, which keeps cls.interfaces[i] in range below.
    ASSERT_EQ(cls.interfaces.size(), count);
    for (WORD i = 0; i < count; ++i) {
        const ImplementedInterface& expected = cls.interfaces[i];
        SCOPED_TRACE(testing::Message() << "interface " << expected.iid);
        INT flags = 0;
        HREFTYPE href;
        Ref<ITypeInfo> itf;
        ASSERT_EQ(S_OK, info->GetImplTypeFlags(i, &flags));
        EXPECT_EQ(expected.isDefault, (flags & IMPLTYPEFLAG_FDEFAULT) != 0);
        ASSERT_EQ(S_OK, info->GetRefTypeOfImplType(i, &href));
        ASSERT_EQ(S_OK, info->GetRefTypeInfo(href, itf.Put()));
        TYPEATTR* itfAttr = nullptr;
        ASSERT_EQ(S_OK, itf->GetTypeAttr(&itfAttr));
        // The comparison is by text, so expected IIDs need the braces and upper-case digits that
        // StringFromGUID2 writes.
        EXPECT_EQ(std::wstring(expected.iid), TextOf(itfAttr->guid));
        itf->ReleaseTypeAttr(itfAttr);
        EXPECT_EQ(std::wstring(expected.libid), TextOf(ContainingLibrary(itf.Get())));
    }
}
