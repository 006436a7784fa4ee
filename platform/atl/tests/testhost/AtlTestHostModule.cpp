// atltesthost.dll: a component with a type library and no classes, registered like the host's.
#include <atlbase.h>
#include <atlcom.h>

#include "AtlTestHost.h"

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
END_OBJECT_MAP()

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        return SUCCEEDED(_Module.Init(ObjectMap, instance, &LIBID_ATLTESTHOSTLib));
    }
    // At process exit COM may be gone already: nothing is released then.
    if (reason == DLL_PROCESS_DETACH && !reserved)
        _Module.Term();
    return TRUE;
}

STDAPI DllCanUnloadNow()
{
    return _Module.DllCanUnloadNow();
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return _Module.GetClassObject(rclsid, riid, ppv);
}

STDAPI DllRegisterServer()
{
    return _Module.RegisterServer(TRUE);
}

STDAPI DllUnregisterServer()
{
    return _Module.UnregisterServer(TRUE);
}
