// The application object registers itself in its module's static state when constructed.
#include "CWinApp.h"
#include "AfxModuleState.h"

// Fills in the module's names and instance handle from its static state, then publishes this
// object there as the current application; the destructor takes that back.
CWinApp::CWinApp(LPCSTR lpszAppName)
{
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    m_hInstance = state->m_hCurrentInstanceHandle;
    m_strExeName = state->m_szModuleName;
    if (lpszAppName)
        m_strAppName = lpszAppName;
    else if (!m_strAppName.LoadString(state->m_hCurrentResourceHandle, AFX_IDS_APP_TITLE))
        m_strAppName = m_strExeName;
    // These point into the CString members, which must stay unchanged while the pointers are used.
    m_pszAppName = m_strAppName;
    m_pszExeName = m_strExeName;
    state->m_pCurrentWinApp = this;
    state->m_lpszCurrentAppName = m_pszAppName;
}

CWinApp::~CWinApp()
{
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    if (state->m_pCurrentWinApp == this) {
        state->m_pCurrentWinApp = nullptr;
        // The published name lived in this object, so the state returns to its own.
        state->m_lpszCurrentAppName = state->m_szModuleName;
    }
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }
