// The exports every in-process server DLL built on this layer shares: DllMain,
// DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer, all
// forwarding to the DLL's _Module. Link the object library atl_server_exports and supply
// only the object map and the type library through these two functions.
#pragma once
#include <atlbase.h>
#include <atlcom.h>

_ATL_OBJMAP_ENTRY* AtlServerObjectMap();
const GUID* AtlServerLibId();
