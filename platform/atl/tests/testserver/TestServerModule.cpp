// atltestserver.dll: the module object, its object map and the four exports.
#include "AggregatableObject.h"
#include "MergedObject.h"
#include "SingletonObject.h"

CComModule _Module;

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_MergedObject, CMergedObject)
    OBJECT_ENTRY(CLSID_AggregatableObject, CAggregatableObject)
    OBJECT_ENTRY(CLSID_SingletonObject, CSingletonObject)
END_OBJECT_MAP()

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        return SUCCEEDED(_Module.Init(ObjectMap, instance, &LIBID_ATLTESTSERVERLib));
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
