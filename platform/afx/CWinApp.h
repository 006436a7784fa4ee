// The module's application object. A DLL declares one global instance of a class derived
// from CWinApp; the framework's DllMain (DllMain.cpp, linked in automatically unless the DLL
// has its own DllMain, which must then call AfxDllMain) runs InitInstance when the DLL is
// loaded and ExitInstance when it is unloaded. When the process is ending (DllMain's
// lpReserved non-NULL) ExitInstance is not run: COM and other DLLs may already be gone.
#pragma once

#include "CObject.h"
#include "CString.h"
#include "afxres.h"
#include <windows.h>

class CWinApp : public CObject {
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // FALSE makes the DLL's load fail; ExitInstance runs only after a TRUE.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Read-only: the name given to the constructor, else string AFX_IDS_APP_TITLE, else the
    // module file's name without extension (the caption of the module's message boxes).
    LPCSTR m_pszAppName;
    LPCSTR m_pszExeName;                // module file name without folder and extension
    HINSTANCE m_hInstance;

private:
    CString m_strAppName;
    CString m_strExeName;
};

// The DLL entry's work, for a DLL that writes its own DllMain.
BOOL AfxDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);
