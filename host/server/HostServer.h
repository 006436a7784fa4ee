// The exports every host component DLL shares (DllMain, DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer, DllUnregisterServer, all forwarding to the module's _Module). A DLL
// supplies only its object map and type library through these two functions.
#pragma once
#include <atlbase.h>
#include <atlcom.h>

_ATL_OBJMAP_ENTRY* HostObjectMap();
const GUID* HostLibId();
