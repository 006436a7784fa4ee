// What the DLL entry does for the application object. Nothing may leave DllMain by
// exception, so both calls are guarded; a throwing InitInstance fails the load.
#include "CWinApp.h"
#include "AfxModuleState.h"
#include "AfxProcessBlock.h"
#include "CException.h"
#include "AfxBestEffort.h"
#include "AfxThreadState.h"

namespace {
bool g_initialized = false;     // InitInstance answered TRUE; ExitInstance is owed
}

BOOL AfxDllMain(HINSTANCE, DWORD dwReason, LPVOID lpReserved)
{
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    if (dwReason == DLL_PROCESS_ATTACH) {
        CWinApp* app = state->m_pCurrentWinApp;
        if (!app)
            return TRUE;
        const BOOL ok = AfxBestEffortOr(Dropped::ToResult, FALSE, [&] {
            AFX_MANAGE_STATE(state);
            return app->InitInstance();
        });
        g_initialized = ok != FALSE;
        return ok;
    }
    if (dwReason == DLL_THREAD_DETACH) {
        AfxTermModuleThreadState();
        return TRUE;
    }
    if (dwReason == DLL_PROCESS_DETACH) {
        // lpReserved non-NULL: the process is ending; leave COM and the other DLLs alone.
        if (lpReserved)
            return TRUE;
        CWinApp* app = state->m_pCurrentWinApp;
        if (g_initialized && app) {
            g_initialized = false;
            AfxBestEffort(Dropped::InTeardown, [&] {
                AFX_MANAGE_STATE(state);
                app->ExitInstance();
            });
        }
        AfxTermModuleThreadState();
        AfxTermProcessBlock();
        AfxTermThreadState();
    }
    return TRUE;
}
