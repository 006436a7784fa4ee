// A module DLL with a dialog of its own resources: owner-drawn button, edit, the test
// ActiveX control with its dialog-init data, a Greek label. The test program shows it
// embedded in one of its windows and modally, as the host shows a module's screens.
#include <afxwin.h>
#include <afxdisp.h>
#include "../WindowTestIds.h"

namespace {

class CDialogDllApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        AfxEnableControlContainer();
        return TRUE;
    }
};

CDialogDllApp theApp;

// Fills itself red, so a screenshot shows that the reflected WM_DRAWITEM arrived.
class CRedButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        CDC* dc = CDC::FromHandle(lpDIS->hDC);
        dc->FillSolidRect(&lpDIS->rcItem, RGB(200, 0, 0));
    }
};

struct EventLog {
    int count;
    long x;
    long y;
    BOOL ownResources;  // the handler ran with this module's resources current
};

EventLog g_events;
HWND g_current = nullptr;

class CModuleDlg : public CDialog {
public:
    explicit CModuleDlg(CWnd* pParent) : CDialog(IDD_MODULE, pParent) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        g_current = m_hWnd;
        return TRUE;
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_DRAWN, m_button);
        DDX_Control(pDX, IDC_EDIT, m_edit);
        DDX_Control(pDX, IDC_CONTROL, m_control);
    }

    void OnClicked(long x, long y)
    {
        ++g_events.count;
        g_events.x = x;
        g_events.y = y;
        g_events.ownResources = AfxGetResourceHandle() == theApp.m_hInstance;
    }

    CRedButton m_button;
    CEdit m_edit;
    CWnd m_control;

    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CModuleDlg, CDialog)
    ON_EVENT(CModuleDlg, IDC_CONTROL, 1, OnClicked, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CModuleDlg* g_embedded = nullptr;

// A copy of the template made a borderless child (the plain template form only).
HGLOBAL ChildTemplate()
{
    HRSRC hRes = ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_MODULE), RT_DIALOG);
    if (!hRes)
        return nullptr;
    DWORD size = ::SizeofResource(AfxGetResourceHandle(), hRes);
    const void* data = ::LockResource(::LoadResource(AfxGetResourceHandle(), hRes));
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!copy)
        return nullptr;
    DWORD* p = static_cast<DWORD*>(::GlobalLock(copy));
    memcpy(p, data, size);
    p[0] = (p[0] & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU)) |
           WS_CHILD | WS_VISIBLE | DS_CONTROL;
    ::GlobalUnlock(copy);
    return copy;
}

} // namespace

extern "C" {

HWND DialogDllCreateEmbedded(HWND hParent)
{
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        if (g_embedded)
            return nullptr;
        HGLOBAL tmpl = ChildTemplate();
        if (!tmpl)
            return nullptr;
        g_embedded = new CModuleDlg(nullptr);
        BOOL ok = g_embedded->CreateIndirect(tmpl, CWnd::FromHandle(hParent));
        ::GlobalFree(tmpl);
        if (!ok) {
            delete g_embedded;
            g_embedded = nullptr;
            return nullptr;
        }
        return g_embedded->m_hWnd;
    } catch (...) {
        return nullptr;
    }
}

void DialogDllDestroyEmbedded()
{
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        delete g_embedded;
        g_embedded = nullptr;
    } catch (...) {
    }
}

int DialogDllDoModal(HWND hOwner)
{
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CModuleDlg dlg(CWnd::FromHandle(hOwner));
        int result = dlg.DoModal();
        g_current = nullptr;
        return result;
    } catch (...) {
        return -2;
    }
}

HWND DialogDllCurrent() { return g_current; }

int DialogDllEvents(long* x, long* y, BOOL* ownResources)
{
    *x = g_events.x;
    *y = g_events.y;
    *ownResources = g_events.ownResources;
    return g_events.count;
}

} // extern "C"
