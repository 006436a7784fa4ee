// Finding a module's resources and registering window classes.
#pragma once

#include <windows.h>

#define RT_DLGINIT MAKEINTRESOURCEA(240)

// The module that holds resource lpszName of type lpszType: the current resource module,
// else the current instance; the resource handle when neither has it.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

// Registers the class unless this module already did (or a system class of that name
// exists); FALSE when it cannot be registered.
BOOL AfxRegisterClass(WNDCLASSA* lpWndClass);

// A class name for windows of this module with the given style, cursor, background and
// icon, registered on first use (procedure DefWindowProc; the framework subclasses).
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                           HICON hIcon = nullptr);
