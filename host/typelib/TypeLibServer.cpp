// The exports of a host DLL that so far serves only its type library (TYPELIB 1): registering
// the DLL registers the library under the DLL's own path (the persistence layer finds its log
// folder through that path). The host libraries are locale-neutral, so LoadRegTypeLib finds
// them for every locale. Nothing here throws, so no exception can cross these exports.
#include <windows.h>
#include <oleauto.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

static bool OwnPath(WCHAR (&path)[MAX_PATH])
{
    DWORD len = GetModuleFileNameW(reinterpret_cast<HMODULE>(&__ImageBase), path, MAX_PATH);
    return len != 0 && len < MAX_PATH;
}

// RegisterTypeLib with the module's own path: LoadTypeLibEx(REGKIND_REGISTER) would register
// the loader's "\\?\"-prefixed form of it instead.
extern "C" HRESULT __stdcall DllRegisterServer()
{
    WCHAR path[MAX_PATH];
    if (!OwnPath(path))
        return E_UNEXPECTED;
    ITypeLib* lib = NULL;
    HRESULT hr = LoadTypeLibEx(path, REGKIND_NONE, &lib);
    if (SUCCEEDED(hr)) {
        hr = RegisterTypeLib(lib, path, NULL);
        lib->Release();
    }
    return hr;
}

extern "C" HRESULT __stdcall DllUnregisterServer()
{
    WCHAR path[MAX_PATH];
    if (!OwnPath(path))
        return E_UNEXPECTED;
    ITypeLib* lib = NULL;
    HRESULT hr = LoadTypeLibEx(path, REGKIND_NONE, &lib);
    if (FAILED(hr))
        return hr;
    TLIBATTR* attr = NULL;
    if (SUCCEEDED(hr = lib->GetLibAttr(&attr))) {
        hr = UnRegisterTypeLib(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, attr->syskind);
        lib->ReleaseTLibAttr(attr);
    }
    lib->Release();
    return hr;
}
