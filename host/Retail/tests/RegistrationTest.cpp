// The sales floor's type libraries as the host's set-up registers them: found for every
// locale, and registering them after the libraries they import leaves the imported
// interfaces with their own libraries.
#include "SalesTestSupport.h"

using namespace salestest;

namespace {

// Registers one server in this process by calling its own DllRegisterServer. A library that won't
// load gives the Win32 error as an HRESULT, and one without that export gives E_NOTIMPL, so the
// caller's comparison with S_OK catches both.
HRESULT RegisterServer(const wchar_t* dll)
{
    HMODULE module = LoadLibraryW(dll);
    if (!module)
        return HRESULT_FROM_WIN32(GetLastError());
    typedef HRESULT(STDAPICALLTYPE * Register)();
    Register reg = reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    HRESULT hr = reg ? reg() : E_NOTIMPL;
    FreeLibrary(module);
    return hr;
}

// Reads the default value of the interface's TypeLib key, which is the braced GUID of the library
// the interface is registered to. An interface with no such key gives an empty string, which
// matches no braced GUID.
std::wstring TypeLibOf(const IID& iid)
{
    // A braced GUID is 38 characters, so 40 leaves room for the terminator.
    wchar_t text[40];
    StringFromGUID2(iid, text, 40);
    HKEY key = nullptr;
    std::wstring path = std::wstring(L"Interface\\") + text + L"\\TypeLib";
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"";
    wchar_t value[64] = {};
    // The registry counts in bytes, not characters. The zeroed buffer makes a missing value read
    // as an empty string.
    DWORD size = sizeof value;
    RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return value;
}

// Gives the same braced form the registry holds, so the two can be compared as plain strings.
std::wstring Braced(const GUID& g)
{
    wchar_t text[40];
    StringFromGUID2(g, text, 40);
    return text;
}

TEST(SalesRegistration, ImportedInterfacesKeepTheirLibraries)
{
    // The order matters: a later registration that claimed an imported interface would overwrite
    // its TypeLib key, and the comparisons below would then find the wrong library.
    for (const wchar_t* dll : {L"Durvance.dll", L"Tessery.dll", L"Retail.dll", L"Barcode.dll", L"Devices.dll"})
        ASSERT_EQ(S_OK, RegisterServer(dll)) << dll;
    const struct { const IID* iid; const GUID* lib; } cases[] = {
        {&IID__IPersistentObject, &LIBID_DURVANCELib}, {&IID__IObjectContainer, &LIBID_DURVANCELib},
        {&IID__IComponent, &LIBID_TESSERYLib},         {&IID__IRetailReceipt, &LIBID_RETAILLib},
        {&IID__IReceiptLine, &LIBID_RETAILLib},        {&IID__IBarcodeClient, &LIBID_BARCODELib},
        {&IID__IScaleDriver, &LIBID_DEVICESLib},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Braced(*c.lib), TypeLibOf(*c.iid)) << Braced(*c.iid);
}

TEST(SalesRegistration, TheLibrariesAreFoundForTheGreekLocale)
{
    for (const GUID* lib : {&LIBID_RETAILLib, &LIBID_BARCODELib, &LIBID_DEVICESLib}) {
        ITypeLib* tl = nullptr;
        // 0x0408 is Greek. The lookup falls back from the exact locale to the language and then to
        // neutral, so a library registered as neutral is found too.
        EXPECT_EQ(S_OK, LoadRegTypeLib(*lib, 1, 0, 0x0408, &tl)) << Braced(*lib);
        if (tl)
            tl->Release();
    }
}

// Late binding reaches the members by their places, as a script would call them.
TEST(SalesRegistration, MembersAnswerLateBoundByTheirPlaces)
{
    auto line = MakeLine(L"x", 2, 2.42, 24);
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(S_OK, line.GetInterfacePtr()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
    VARIANT arg;
    VariantInit(&arg);
    V_VT(&arg) = VT_I4;
    V_I4(&arg) = 0;
    DISPPARAMS params = {&arg, nullptr, 1, 0};
    _variant_t result;
    // Place 20 with the argument 0 answers the line's amount with VAT: 2 x 2.42 x 1.24 = 6.0016,
    // rounded to 6.00.
    EXPECT_EQ(S_OK, dispatch->Invoke(20, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(6.0, static_cast<double>(result));
    dispatch->Release();
}

// Every member sits at its place: the vtable slot after IDispatch's seven is its dispatch id,
// so callers that count places and callers that call late agree.
TEST(SalesRegistration, EveryMemberSitsAtItsPlace)
{
    for (const GUID* lib : {&LIBID_RETAILLib, &LIBID_BARCODELib, &LIBID_DEVICESLib}) {
        ITypeLib* tl = nullptr;
        ASSERT_EQ(S_OK, LoadRegTypeLib(*lib, 1, 0, 0, &tl));
        int checked = 0;
        for (UINT i = 0; i < tl->GetTypeInfoCount(); ++i) {
            ITypeInfo* ti = nullptr;
            ASSERT_EQ(S_OK, tl->GetTypeInfo(i, &ti));
            TYPEATTR* attr = nullptr;
            ti->GetTypeAttr(&attr);
            ITypeInfo* vtable = nullptr;
            if (attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FDUAL)) {
                HREFTYPE ref;
                // A dual interface is described here by its dispatch side. Index -1 leads to its
                // vtable side, the one whose functions carry real slot offsets.
                if (SUCCEEDED(ti->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref)))
                    ti->GetRefTypeInfo(ref, &vtable);
            } else if (attr->typekind == TKIND_INTERFACE) {
                vtable = ti;
                // The extra reference lets both branches release vtable and ti separately.
                vtable->AddRef();
            }
            ti->ReleaseTypeAttr(attr);
            if (vtable) {
                TYPEATTR* va = nullptr;
                vtable->GetTypeAttr(&va);
                for (UINT f = 0; f < va->cFuncs; ++f) {
                    FUNCDESC* fd = nullptr;
                    vtable->GetFuncDesc(f, &fd);
                    BSTR name = nullptr;
                    vtable->GetDocumentation(fd->memid, &name, nullptr, nullptr, nullptr);
                    // oVft is a byte offset, so dividing by the pointer size gives the slot. The
                    // first member after IDispatch is in slot 7, and 7 - 6 = 1 is its id; id 20
                    // belongs in slot 26. A property's get and put take two slots, so they can't
                    // share an id.
                    EXPECT_EQ(static_cast<long>(fd->oVft / static_cast<SHORT>(sizeof(void*))) - 6, static_cast<long>(fd->memid))
                        << Text(_bstr_t(name));
                    SysFreeString(name);
                    vtable->ReleaseFuncDesc(fd);
                    ++checked;
                }
                vtable->ReleaseTypeAttr(va);
                vtable->Release();
            }
            ti->Release();
        }
        // Keeps the test from passing when the loops found few or no members to compare.
        EXPECT_GT(checked, 10);
        tl->Release();
    }
}

} // namespace
