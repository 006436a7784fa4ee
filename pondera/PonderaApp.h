// The module's application object: it starts the COM server module when the DLL loads and
// stops it when the DLL unloads.
#pragma once
#include <afxwin.h>

class CPonderaApp : public CWinApp {
public:
    CPonderaApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
};
