// Loads the test DLL and ends the process without unloading it, so that the DLL sees the
// detach of a process that is ending.
#include <windows.h>

int main()
{
    return LoadLibraryA("afx_testdll.dll") ? 0 : 1;
}
