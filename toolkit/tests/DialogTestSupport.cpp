// The dialog tests' host frame, its message loop and the test dialog's handlers.
#include "DialogTestSupport.h"
#include "DialogTestIds.h"

BEGIN_MESSAGE_MAP(TestDlg, CBasicDlg)
    ON_MESSAGE(WM_APP, OnRun)
    ON_WM_TIMER()
    ON_COMMAND(IDC_ACT, OnAct)
END_MESSAGE_MAP()
