// The module's application object: it starts the COM server module when the DLL loads and
// stops it when the DLL unloads.
#pragma once
#include <afxwin.h>

class CTilloraApp : public CWinApp {
public:
    CTilloraApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
};
