// Type-library registration that leaves other libraries' interfaces alone and serves every
// locale.
#include "TypeLibRegistration.h"
#include "CComPtr.h"
#include "RegKeyHandle.h"
#include "RegKeySnapshot.h"

#include <oleauto.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The library's attributes, released with it.
class LibAttr {
public:
    // The library pointer is borrowed, not reference-counted, so the library must outlive this
    // object. Check Result() before calling Get(), which dereferences a pointer that is NULL when
    // the attributes could not be read.
    explicit LibAttr(ITypeLib* lib) : m_lib(lib), m_attr(NULL) { m_hr = lib->GetLibAttr(&m_attr); }
    ~LibAttr()
    {
        if (m_attr)
            m_lib->ReleaseTLibAttr(m_attr);
    }
    HRESULT Result() const { return m_hr; }
    const TLIBATTR& Get() const { return *m_attr; }

private:
    ITypeLib* m_lib;
    TLIBATTR* m_attr;
    HRESULT m_hr;
};

// The key path is relative to HKEY_CLASSES_ROOT, and the snapshot covers everything below it.
struct ForeignInterface {
    std::wstring key;
    RegKeySnapshot snapshot;
};

std::wstring GuidText(const GUID& guid)
{
    // The text form of a GUID takes 38 characters with its braces, plus the terminator.
    WCHAR buf[40];
    StringFromGUID2(guid, buf, 40);
    return buf;
}

// Loads the library from the module's own file without registering it. The path keeps the resource
// suffix: for C:\\a.dll and L"\\\\2" it ends in a.dll\\2, and that same text is later written to
// the registry.
HRESULT LoadModuleTypeLib(HINSTANCE hInst, LPCOLESTR lpszIndex, std::wstring& path,
                          ITypeLib** ppTypeLib)
{
    WCHAR module[MAX_PATH];
    DWORD len = GetModuleFileNameW(hInst, module, MAX_PATH);
    // A full buffer means the path was cut off, while 0 means the call itself failed and left its
    // reason in GetLastError.
    if (len == 0 || len >= MAX_PATH)
        return HRESULT_FROM_WIN32(len ? ERROR_INSUFFICIENT_BUFFER : GetLastError());
    path = module;
    if (lpszIndex)
        path += lpszIndex;
    return LoadTypeLibEx(path.c_str(), REGKIND_NONE, ppTypeLib);
}

// The registrations under HKCR\Interface of the library's interfaces that name another
// library.
void CaptureForeignInterfaces(ITypeLib* typeLib, const GUID& libid,
                              std::vector<ForeignInterface>& out)
{
    UINT count = typeLib->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        TYPEKIND kind;
        // Other kinds, such as coclasses and enums, have no entry under HKCR\\Interface. An entry
        // that cannot be read is skipped rather than ending the scan.
        if (FAILED(typeLib->GetTypeInfoType(i, &kind)) ||
            (kind != TKIND_INTERFACE && kind != TKIND_DISPATCH))
            continue;
        ITypeInfo* info = NULL;
        if (FAILED(typeLib->GetTypeInfo(i, &info)))
            continue;
        TYPEATTR* attr = NULL;
        if (SUCCEEDED(info->GetTypeAttr(&attr))) {
            // The key is built before the attributes are released, since the GUID lives in them.
            std::wstring key = L"Interface\\" + GuidText(attr->guid);
            info->ReleaseTypeAttr(attr);

            WCHAR owner[64];
            GUID ownerLibid;
            // An interface counts as foreign only if its TypeLib subkey holds a readable GUID that
            // differs from this library's. Unregistered interfaces and those already owned by this
            // library are left to the system call.
            if (RegKeyHandle::ReadDefaultString(HKEY_CLASSES_ROOT, (key + L"\\TypeLib").c_str(),
                                                owner, 64) &&
                SUCCEEDED(CLSIDFromString(owner, &ownerLibid)) &&
                !InlineIsEqualGUID(ownerLibid, libid)) {
                ForeignInterface foreign;
                foreign.key = key;
                if (foreign.snapshot.Capture(HKEY_CLASSES_ROOT, key.c_str()))
                    out.push_back(std::move(foreign));
            }
        }
        info->Release();
    }
}

void RestoreForeignInterfaces(const std::vector<ForeignInterface>& foreign)
{
    for (const ForeignInterface& f : foreign)
        f.snapshot.Restore(HKEY_CLASSES_ROOT, f.key.c_str());
}

// A module's type library opened for (un)registering: its path and attributes, and the
// registrations of other libraries' interfaces that the system's call may take over, to be put
// back after it.
class ModuleTypeLib {
public:
    // The order matters: the attributes need the loaded library, and the capture needs the libid
    // from the attributes. The capture must also finish before the system call, or the snapshots
    // would hold what that call wrote.
    HRESULT Open(HINSTANCE hInst, LPCOLESTR lpszIndex)
    {
        HRESULT hr = LoadModuleTypeLib(hInst, lpszIndex, m_path, &m_lib);
        if (FAILED(hr))
            return hr;
        m_attr.reset(new LibAttr(m_lib));
        if (FAILED(m_attr->Result()))
            return m_attr->Result();
        CaptureForeignInterfaces(m_lib, Attr().guid, m_foreign);
        return S_OK;
    }
    void RestoreForeign() const { RestoreForeignInterfaces(m_foreign); }

    ITypeLib* Lib() const { return m_lib; }
    const std::wstring& Path() const { return m_path; }
    const TLIBATTR& Attr() const { return m_attr->Get(); }

private:
    std::wstring m_path;
    CComPtr<ITypeLib> m_lib;
    std::unique_ptr<LibAttr> m_attr;   // released before the library
    std::vector<ForeignInterface> m_foreign;
};

// HKCR\TypeLib\{libid}\maj.min\0\win32, as the system spells the version (hexadecimal).
std::wstring NeutralLocaleKey(const TLIBATTR& attr)
{
    WCHAR version[32];
    // Version 1.10 is spelled 1.a here, because both parts are printed in hex; the final 0 is the
    // neutral locale.
    wsprintfW(version, L"\\%x.%x\\0", attr.wMajorVerNum, attr.wMinorVerNum);
    return L"TypeLib\\" + GuidText(attr.guid) + version;
}

// Gives the platform subkey below the locale, or NULL for a kind that gets no neutral entry.
const wchar_t* SysKindName(SYSKIND kind)
{
    switch (kind) {
    case SYS_WIN32:
        return L"win32";
    case SYS_WIN64:
        return L"win64";
    default:
        return NULL;
    }
}

}  // namespace

HRESULT WINAPI AtlRegisterTypeLib(HINSTANCE hInstTypeLib, LPCOLESTR lpszIndex)
{
    try {
        ModuleTypeLib lib;
        HRESULT hr = lib.Open(hInstTypeLib, lpszIndex);
        if (FAILED(hr))
            return hr;
        const std::wstring& path = lib.Path();
        hr = ::RegisterTypeLib(lib.Lib(), const_cast<LPOLESTR>(path.c_str()), NULL);
        // Put back before the result is looked at, since a call that failed midway may already
        // have taken over some interfaces.
        lib.RestoreForeign();
        if (FAILED(hr))
            return hr;

        const TLIBATTR& attr = lib.Attr();
        const wchar_t* sysKind = SysKindName(attr.syskind);
        // With locale 0 the system has already written the neutral entry. For a 0x409 library of
        // version 1.0 it writes 1.0\\409\\win32, and the code below adds 1.0\\0\\win32 with the
        // same path.
        if (attr.lcid == 0 || !sysKind)
            return hr;
        RegKeyHandle neutral;
        LONG err = neutral.Create(HKEY_CLASSES_ROOT, (NeutralLocaleKey(attr) + L"\\" + sysKind).c_str());
        // The size is in bytes and counts the terminator: a path of 20 characters is written as 42
        // bytes.
        if (err == ERROR_SUCCESS)
            err = RegSetValueExW(neutral.Get(), NULL, 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(path.c_str()),
                                 static_cast<DWORD>((path.size() + 1) * sizeof(WCHAR)));
        return err == ERROR_SUCCESS ? hr : HRESULT_FROM_WIN32(err);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The identity to remove is read from the library inside the module, so the module must still be
// able to supply it. Foreign registrations are captured afresh, as they stand at this moment.
HRESULT WINAPI AtlUnRegisterTypeLib(HINSTANCE hInstTypeLib, LPCOLESTR lpszIndex)
{
    try {
        ModuleTypeLib lib;
        HRESULT hr = lib.Open(hInstTypeLib, lpszIndex);
        if (FAILED(hr))
            return hr;
        const TLIBATTR& attr = lib.Attr();
        // The neutral entry goes first, so that the system finds the version key empty and
        // removes it.
        if (attr.lcid != 0)
            RegKeyHandle::DeleteTree(HKEY_CLASSES_ROOT, NeutralLocaleKey(attr).c_str());
        hr = ::UnRegisterTypeLib(attr.guid, attr.wMajorVerNum, attr.wMinorVerNum, attr.lcid, attr.syskind);
        // Restored whatever the result, because the system may have deleted interface keys that
        // name another library.
        lib.RestoreForeign();
        return hr;
    } catch (...) {
        // The string and vector work can throw, and exceptions must not leave this exported-style
        // WINAPI function.
        return E_OUTOFMEMORY;
    }
}
