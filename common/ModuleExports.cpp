// The COM server exports of a module (Pondera, Tillora), forwarding to the module's _Module.
// A module links the object library moduleexports and exports these through its .def file;
// its DllMain is the application framework's, which runs the module's CWinApp. Nothing may
// leave an export as an exception: they are called from the system's own frames.
#include <afxwin.h>
#include <atlbase.h>

extern CComModule _Module;

STDAPI DllCanUnloadNow()
{
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return (AfxDllCanUnloadNow() == S_OK && _Module.GetLockCount() == 0) ? S_OK : S_FALSE;
    } catch (...) {
        return S_FALSE;
    }
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    try {
        return _Module.GetClassObject(rclsid, riid, ppv);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

STDAPI DllRegisterServer()
{
    try {
        return _Module.RegisterServer(TRUE);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

STDAPI DllUnregisterServer()
{
    try {
        return _Module.UnregisterServer(TRUE);
    } catch (...) {
        return E_UNEXPECTED;
    }
}
