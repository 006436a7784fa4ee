// The five exports every in-process server of this layer shares, each forwarding to the DLL's
// _Module; apart so that a server links them as one object library.
#include "AtlServerExports.h"

CComModule _Module;

// Nothing may leave these exports as an exception: they are called from Wine's own frames.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    try {
        if (reason == DLL_PROCESS_ATTACH) {
            DisableThreadLibraryCalls(instance);
            return SUCCEEDED(_Module.Init(AtlServerObjectMap(), instance, AtlServerLibId()));
        }
        // At process exit COM may be gone already: nothing is released then.
        if (reason == DLL_PROCESS_DETACH && !reserved)
            _Module.Term();
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

extern "C" HRESULT __stdcall DllCanUnloadNow()
{
    return _Module.DllCanUnloadNow();
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    try {
        return _Module.GetClassObject(clsid, iid, out);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

extern "C" HRESULT __stdcall DllRegisterServer()
{
    try {
        return _Module.RegisterServer(TRUE);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

extern "C" HRESULT __stdcall DllUnregisterServer()
{
    try {
        return _Module.UnregisterServer(TRUE);
    } catch (...) {
        return E_UNEXPECTED;
    }
}
