// What the framework keeps per module and per thread: the handle maps, the window being
// created (for the creation hook), the message being handled (for Default) and how deeply
// this module's window procedure is nested (temporary objects die only at depth 0).
#pragma once

#include "CHandleMap.h"

class CWnd;
class CDC;
class CGdiObject;

struct AFX_MODULE_THREAD_STATE {
    CHandleMap<CWnd, HWND> m_windows;
    CHandleMap<CDC, HDC> m_dcs;
    CHandleMap<CGdiObject, HGDIOBJ> m_gdiObjects;
    CWnd* m_pWndInit = nullptr;         // attached by the creation hook to the next window
    HHOOK m_hHookCbt = nullptr;
    int m_nHookCount = 0;
    MSG m_lastSentMsg = {};             // the message Default() passes on
    int m_nDispatchDepth = 0;           // nesting of this module's window procedure
};

// The calling thread's state for this module; made on first use.
AFX_MODULE_THREAD_STATE* AfxGetModuleThreadState();
// Frees the calling thread's state (thread or module detach).
void AfxTermModuleThreadState();
// Deletes the temporary wrappers when no message of this module is being handled.
void AfxDeleteTempMaps();
