// The entry of a DLL that links the framework. Kept alone in its object file so that the
// linker takes it only for a DLL that defines no DllMain of its own.
#include "CWinApp.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
    return AfxDllMain(hInstance, dwReason, lpReserved);
}
