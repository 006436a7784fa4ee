// The module's static state and the per-thread current state. The current state lives in a
// TLS slot of this module's copy of the framework; an empty slot means the static state.
// The accessors keep the thread's last error: callers report GetLastError() after them.
#include "AfxModuleState.h"
#include "AfxTlsSlot.h"
#include "CWinApp.h"
#include <cstring>

// Keeps one state record for the module and lets each thread put another in its place for a while.
// The static record is filled on first use from the module's own image, whose load address is
// __ImageBase. AFX_MAINTAIN_STATE sets and restores the thread's slot, and the accessors and the
// object count at the end go through whichever state is current.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

AFX_MODULE_STATE g_staticState;     // zero-initialised before any constructor runs

// Each thread's current module state (empty: the static state).
AfxTlsSlot g_currentStateSlot;

DWORD CurrentStateSlot(bool create) { return g_currentStateSlot.Get(create); }

AFX_MODULE_STATE* SlotValue(DWORD slot)
{
    // TlsGetValue clears the last error even when it succeeds, hence the save and restore.
    DWORD lastError = GetLastError();
    void* p = TlsGetValue(slot);
    SetLastError(lastError);
    return static_cast<AFX_MODULE_STATE*>(p);
}

void SetSlotValue(DWORD slot, AFX_MODULE_STATE* p)
{
    DWORD lastError = GetLastError();
    TlsSetValue(slot, p);
    SetLastError(lastError);
}

void FillStaticState(AFX_MODULE_STATE& s)
{
    DWORD lastError = GetLastError();
    HINSTANCE h = reinterpret_cast<HINSTANCE>(&__ImageBase);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(h, path, MAX_PATH);
    path[MAX_PATH - 1] = '\0';
    const char* name = path;
    // Leaves name after the last separator; the extension then goes at the last dot, so
    // C:\app\my.scale.dll gives "my.scale".
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    lstrcpynA(s.m_szModuleName, name, MAX_PATH);
    if (char* dot = strrchr(s.m_szModuleName, '.'))
        *dot = '\0';
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        reinterpret_cast<const BYTE*>(&__ImageBase) + __ImageBase.e_lfanew);
    s.m_bDLL = (nt->FileHeader.Characteristics & IMAGE_FILE_DLL) != 0;
    s.m_hCurrentInstanceHandle = h;
    s.m_hCurrentResourceHandle = h;
    // A name set before the first fill is kept.
    if (!s.m_lpszCurrentAppName)
        s.m_lpszCurrentAppName = s.m_szModuleName;
    SetLastError(lastError);
}

} // namespace

// The thread that moves m_nInit from 0 to 1 does the filling; others yield until it is 2.
// FillStaticState must therefore not call back into this function, or it would wait for itself
// forever.
AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    AFX_MODULE_STATE& s = g_staticState;
    if (s.m_nInit == 2)
        return &s;
    if (InterlockedCompareExchange(&s.m_nInit, 1, 0) == 0) {
        FillStaticState(s);
        InterlockedExchange(&s.m_nInit, 2);
    } else {
        while (s.m_nInit != 2)
            Sleep(0);
    }
    return &s;
}

AFX_MODULE_STATE* AfxGetModuleState()
{
    DWORD slot = CurrentStateSlot(false);
    AFX_MODULE_STATE* p = slot == TLS_OUT_OF_INDEXES ? nullptr : SlotValue(slot);
    return p ? p : AfxGetStaticModuleState();
}

AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* pNewState)
    : m_pPrevState(nullptr), m_bSwitched(false)
{
    DWORD slot = CurrentStateSlot(true);
    // The current state stays as it was, and m_bSwitched remains false so that the destructor
    // restores nothing.
    if (slot == TLS_OUT_OF_INDEXES || !pNewState)
        return;
    m_pPrevState = SlotValue(slot);
    SetSlotValue(slot, pNewState);
    m_bSwitched = true;
}

AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE()
{
    DWORD slot = CurrentStateSlot(false);
    // A null previous value empties the slot again, which means the static state.
    if (m_bSwitched && slot != TLS_OUT_OF_INDEXES)
        SetSlotValue(slot, m_pPrevState);
}

void AfxTermThreadState()
{
    g_currentStateSlot.Free();
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
void AfxSetResourceHandle(HINSTANCE hResource) { AfxGetModuleState()->m_hCurrentResourceHandle = hResource; }
LPCSTR AfxGetAppName() { return AfxGetModuleState()->m_lpszCurrentAppName; }

// Lock and unlock must run under the same current state, or they count on different modules.
void AfxOleLockApp() { InterlockedIncrement(&AfxGetModuleState()->m_nObjectCount); }
void AfxOleUnlockApp() { InterlockedDecrement(&AfxGetModuleState()->m_nObjectCount); }
BOOL AfxOleCanExitApp() { return AfxGetModuleState()->m_nObjectCount == 0; }
HRESULT AfxDllCanUnloadNow() { return AfxOleCanExitApp() ? S_OK : S_FALSE; }
