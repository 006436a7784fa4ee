// Data exchange between a dialog's members and its controls: DoDataExchange calls the DDX_
// functions, which read the controls when m_bSaveAndValidate is TRUE (UpdateData(TRUE), OnOK)
// and fill them otherwise (UpdateData(FALSE), OnInitDialog). A value that cannot be read
// tells the user, puts the focus on the control and fails the exchange.
#pragma once

#include "CString.h"
#include <windows.h>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_idLastControl(0)
    {
    }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    HWND PrepareCtrl(int nIDC);         // the dialog's control nIDC; a missing one fails
    HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
    [[noreturn]] void Fail();           // focus on the last control, then CUserException

private:
    int m_idLastControl;
};

// Sets a window's text only when it shows another: a control shown again with its own text is
// neither changed nor repainted (screens exchange their data after every key).
void AfxSetWindowText(HWND window, LPCSTR text);

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
