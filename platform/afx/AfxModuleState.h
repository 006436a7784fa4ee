// Module state: what the framework needs to know about one module (DLL or EXE) that links
// it: its application object, instance and resource handles, application name and the
// count of OLE objects that keep it loaded. Every module has its own static state; each
// thread has a current state, which AFX_MANAGE_STATE switches for the span of a scope, so
// that resources and captions come from the module that is being entered.
#pragma once

#include <windows.h>

class CWinApp;

struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp;
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    LPCSTR m_lpszCurrentAppName;        // the application's name, else the module's file name
    BOOL m_bDLL;
    volatile LONG m_nObjectCount;       // AfxOleLockApp / AfxOleUnlockApp
    volatile LONG m_nInit;              // 0 not filled, 1 being filled, 2 ready
    char m_szModuleName[MAX_PATH];      // module file name without folder and extension
};

// Switches the calling thread's current module state and restores the previous one.
class AFX_MAINTAIN_STATE {
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* pNewState);
    ~AFX_MAINTAIN_STATE();

private:
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
    AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

    AFX_MODULE_STATE* m_pPrevState;
    bool m_bSwitched;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE _afxManageState(p)

AFX_MODULE_STATE* AfxGetStaticModuleState();   // the state of the module this code is linked into
AFX_MODULE_STATE* AfxGetModuleState();         // the calling thread's current state

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hResource);
LPCSTR AfxGetAppName();

// The current module's count of OLE objects; a DLL may unload only at zero.
void AfxOleLockApp();
void AfxOleUnlockApp();
BOOL AfxOleCanExitApp();
HRESULT AfxDllCanUnloadNow();                   // S_OK at zero, else S_FALSE

// Releases the thread slot of this module's copy of the framework; called on unload.
void AfxTermThreadState();
