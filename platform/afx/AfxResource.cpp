// Resource lookup and window class registration for the current module.
#include "AfxResource.h"
#include "AfxModuleState.h"
#include "CResourceException.h"
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

// Looks resources up in the resource module before the instance module, and registers window
// classes. AfxRegisterWndClass builds a name out of its arguments and hands a filled WNDCLASSA to
// AfxRegisterClass, which asks for an existing class first. Calls with equal arguments therefore
// share one class.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType)
{
    HINSTANCE hRes = AfxGetResourceHandle();
    if (hRes && ::FindResourceA(hRes, lpszName, lpszType))
        return hRes;
    HINSTANCE hInst = AfxGetInstanceHandle();
    if (hInst && ::FindResourceA(hInst, lpszName, lpszType))
        return hInst;
    return hRes;
}

BOOL AfxRegisterClass(WNDCLASSA* lpWndClass)
{
    WNDCLASSA existing;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClassA(lpWndClass) != 0;
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::set<std::string> names;     // keeps the returned texts alive
    HINSTANCE hInst = AfxGetInstanceHandle();
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(hInst), nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    // The guard spans the registration too, so two threads cannot both find the class absent and
    // both register it. Set nodes do not move on later inserts, so the returned c_str() stays
    // valid after the lock is released.
    std::lock_guard<std::mutex> guard(lock);
    auto it = names.insert(name).first;
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = it->c_str();
    if (!AfxRegisterClass(&wc))
        AfxThrowResourceException();
    return it->c_str();
}
