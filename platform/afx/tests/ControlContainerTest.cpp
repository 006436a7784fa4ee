// ActiveX containment: template items with a braced CLSID created in their place with their
// dialog-init stream, events through the event sink map, the failure when a control is
// missing, and a module DLL's dialog embedded in this program's window and run modally.
#include "TestWindows.h"
#include "WindowTestIds.h"
#include "WindowPng.h"
#include <afxdisp.h>

namespace {

const CLSID CLSID_TestControl = { 0xF4D07261, 0xD477, 0x4C3B, { 0xA7, 0xFE, 0x64, 0x89, 0xE2, 0x54, 0x88, 0x3A } };

// Reads a property of the control through its IDispatch.
VARIANT GetProperty(IUnknown* pUnk, DISPID dispid)
{
    VARIANT result;
    VariantInit(&result);
    IDispatch* disp = nullptr;
    if (pUnk && SUCCEEDED(pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)))) {
        DISPPARAMS none = { nullptr, nullptr, 0, 0 };
        disp->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
        disp->Release();
    }
    return result;
}

// Draws a coloured face with its caption; counts the system's draw requests.
class CFaceButton : public CButton {
public:
    explicit CFaceButton(COLORREF face) : m_face(face) {}
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++m_draws;
        CDC* dc = CDC::FromHandle(lpDIS->hDC);
        CRect rc(lpDIS->rcItem);
        dc->FillSolidRect(&rc, m_face);
        dc->Draw3dRect(&rc, RGB(255, 255, 255), RGB(0, 0, 0));
        CString caption;
        GetWindowText(caption);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        dc->DrawText(caption, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    COLORREF m_face;
    int m_draws = 0;
};

class CControlDlg : public CDialog {
public:
    CControlDlg() : CDialog(IDD_CONTROL) {}

    BOOL OnInitDialog() override
    {
        m_initRan = true;
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_DRAWN, m_up);
        DDX_Control(pDX, IDC_DRAWN2, m_down);
        DDX_Control(pDX, IDC_CONTROL, m_control);
        DDX_Control(pDX, IDC_EDIT, m_edit);
    }
    void OnClicked(long x, long y)
    {
        ++m_clicks;
        m_x = x;
        m_y = y;
        if (m_throw)
            throw new CUserException;
    }

    CFaceButton m_up{ RGB(0, 90, 160) };
    CFaceButton m_down{ RGB(160, 60, 0) };
    CWnd m_control;
    CEdit m_edit;
    bool m_initRan = false;
    int m_clicks = 0;
    long m_x = 0, m_y = 0;
    bool m_throw = false;

    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CControlDlg, CDialog)
    ON_EVENT(CControlDlg, IDC_CONTROL, 1, OnClicked, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

class ControlContainerTest : public ::testing::Test {
protected:
    void SetUp() override { AfxEnableControlContainer(); }
};

TEST_F(ControlContainerTest, ControlIsCreatedInPlaceWithItsStreamAndEvents)
{
    TopWindow owner;
    CControlDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONTROL, CWnd::FromHandle(owner.hWnd))) << std::hex << dlg.GetControlError();
    EXPECT_TRUE(dlg.m_initRan);
    HWND control = ::GetDlgItem(dlg.m_hWnd, IDC_CONTROL);
    ASSERT_TRUE(control);
    EXPECT_EQ(dlg.m_hWnd, ::GetParent(control));
    EXPECT_EQ(control, dlg.m_control.m_hWnd);
    EXPECT_TRUE(::GetWindowLongPtrA(control, GWL_STYLE) & WS_VISIBLE);

    // In its template place: rectangle in dialog units, z-order after the edit before it.
    CRect expected(7, 44, 127, 84);
    dlg.MapDialogRect(&expected);
    CRect actual;
    ::GetWindowRect(control, &actual);
    dlg.ScreenToClient(&actual);
    EXPECT_EQ(expected, actual);
    EXPECT_EQ(control, ::GetWindow(::GetDlgItem(dlg.m_hWnd, IDC_EDIT), GW_HWNDNEXT));
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_LABEL), ::GetWindow(control, GW_HWNDNEXT));

    // The stream of the dialog-init data was loaded.
    IUnknown* unk = dlg.m_control.GetControlUnknown();
    ASSERT_TRUE(unk);
    EXPECT_EQ(nullptr, dlg.m_edit.GetControlUnknown());   // no site
    VARIANT caption = GetProperty(unk, 1);
    ASSERT_EQ(VT_BSTR, V_VT(&caption));
    EXPECT_STREQ(L"Scales", V_BSTR(&caption));
    VariantClear(&caption);
    VARIANT version = GetProperty(unk, 4);
    EXPECT_EQ(2, V_I2(&version));
    VARIANT back = GetProperty(unk, 2);
    EXPECT_EQ(static_cast<LONG>(RGB(0, 255, 0)), V_I4(&back));

    // A click fires the control's event, which reaches the ON_EVENT entry.
    ::SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7));
    ::SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 7));
    EXPECT_EQ(1, dlg.m_clicks);
    EXPECT_EQ(5, dlg.m_x);
    EXPECT_EQ(7, dlg.m_y);

    // An exception in an event handler stays in the sink; the next event arrives as usual.
    dlg.m_throw = true;
    ::SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2));
    dlg.m_throw = false;
    ::SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 9));
    EXPECT_EQ(3, dlg.m_clicks);
    EXPECT_EQ(8, dlg.m_x);

    // Tab moves into the control like any other tab stop.
    EXPECT_EQ(control, ::GetNextDlgTabItem(dlg.m_hWnd, ::GetDlgItem(dlg.m_hWnd, IDC_EDIT), FALSE));

    // The system's own WM_DRAWITEM reaches the buttons through the dialog.
    ::ShowWindow(dlg.m_hWnd, SW_SHOW);
    ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_LT(0, dlg.m_up.m_draws);
    EXPECT_LT(0, dlg.m_down.m_draws);
    WriteWindowPng(dlg.m_hWnd, "afx-control-dialog.png");

    dlg.DestroyWindow();
    EXPECT_EQ(nullptr, dlg.m_control.GetControlUnknown());    // the site closed with the dialog
    EXPECT_EQ(nullptr, dlg.m_control.m_hWnd);
}

TEST_F(ControlContainerTest, ControlCreatedByCode)
{
    TopWindow parentWnd;
    CWnd* parent = CWnd::FromHandlePermanent(parentWnd.hWnd);
    CWnd host;
    ASSERT_FALSE(parent);
    ASSERT_TRUE(host.Attach(parentWnd.hWnd));
    CWnd control;
    ASSERT_TRUE(control.CreateControl(CLSID_TestControl, "code", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &host, 77));
    EXPECT_EQ(77, ::GetDlgCtrlID(control.m_hWnd));
    VARIANT version = GetProperty(control.GetControlUnknown(), 4);
    EXPECT_EQ(0, V_I2(&version));       // InitNew: no stream
    host.DestroyControlContainer();
    host.Detach();
}

class CMissingDlg : public CDialog {
public:
    CMissingDlg(CWnd* pParent) : CDialog(IDD_MISSING, pParent) {}
    BOOL OnInitDialog() override
    {
        m_initRan = true;
        return CDialog::OnInitDialog();
    }
    bool m_initRan = false;
};

TEST_F(ControlContainerTest, MissingControlFailsTheDialogCleanly)
{
    TopWindow owner;
    CMissingDlg dlg(CWnd::FromHandle(owner.hWnd));
    EXPECT_EQ(-1, dlg.DoModal());
    UINT id = 0;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, dlg.GetControlError(&id));
    EXPECT_EQ(static_cast<UINT>(IDC_CONTROL), id);
    EXPECT_FALSE(dlg.m_initRan);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_TRUE(::IsWindowEnabled(owner.hWnd));
    EXPECT_EQ(nullptr, ::FindWindowA("#32770", "Missing"));

    EXPECT_FALSE(dlg.Create(IDD_MISSING, CWnd::FromHandle(owner.hWnd)));
    EXPECT_EQ(REGDB_E_CLASSNOTREG, dlg.GetControlError());
    EXPECT_EQ(nullptr, ::FindWindowA("#32770", "Missing"));
}

// The module DLL's dialog, with the DLL's resources and event sink map.
struct DialogDll {
    DialogDll() : module(::LoadLibraryA("afx_dialogdll.dll"))
    {
        Resolve(CreateEmbedded, "DialogDllCreateEmbedded");
        Resolve(DestroyEmbedded, "DialogDllDestroyEmbedded");
        Resolve(DoModal, "DialogDllDoModal");
        Resolve(Current, "DialogDllCurrent");
        Resolve(Events, "DialogDllEvents");
    }
    ~DialogDll()
    {
        if (module)
            ::FreeLibrary(module);
    }
    template <typename Fn>
    void Resolve(Fn& fn, const char* name)
    {
        fn = module ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name))) : nullptr;
    }
    HMODULE module;
    HWND (*CreateEmbedded)(HWND) = nullptr;
    void (*DestroyEmbedded)() = nullptr;
    int (*DoModal)(HWND) = nullptr;
    HWND (*Current)() = nullptr;
    int (*Events)(long*, long*, BOOL*) = nullptr;
};

TEST_F(ControlContainerTest, ModuleDialogRunsEmbeddedInThisProgramsWindow)
{
    DialogDll dll;
    ASSERT_TRUE(dll.module);
    TopWindow host("host", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND dlg = dll.CreateEmbedded(host.hWnd);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(host.hWnd, ::GetParent(dlg));
    EXPECT_TRUE(::GetWindowLongPtrA(dlg, GWL_STYLE) & WS_CHILD);
    HWND control = ::GetDlgItem(dlg, IDC_CONTROL);
    ASSERT_TRUE(control);
    char text[64] = "";
    ::GetWindowTextA(::GetDlgItem(dlg, IDC_LABEL), text, sizeof text);
    EXPECT_STREQ("Ζυγαριά", text);

    ::SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    ::SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    long x = 0, y = 0;
    BOOL own = FALSE;
    EXPECT_EQ(1, dll.Events(&x, &y, &own));
    EXPECT_EQ(3, x);
    EXPECT_EQ(4, y);
    EXPECT_TRUE(own);

    ::UpdateWindow(host.hWnd);
    WriteWindowPng(host.hWnd, "afx-module-dialog-embedded.png");
    dll.DestroyEmbedded();
    EXPECT_FALSE(::IsWindow(dlg));
    EXPECT_FALSE(::IsWindow(control));
}

TEST_F(ControlContainerTest, ModuleDialogRunsModally)
{
    DialogDll dll;
    ASSERT_TRUE(dll.module);
    TopWindow host("host");
    static DialogDll* s_dll;
    s_dll = &dll;
    ModalDriver driver([](int) {
        HWND dlg = s_dll->Current();
        if (!dlg)
            return true;
        WriteWindowPng(dlg, "afx-module-dialog-modal.png");
        ::SendMessageA(::GetDlgItem(dlg, IDC_CONTROL), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 8));
        ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
        return false;
    });
    EXPECT_EQ(IDOK, dll.DoModal(host.hWnd));
    EXPECT_TRUE(::IsWindowEnabled(host.hWnd));
    long x = 0, y = 0;
    BOOL own = FALSE;
    EXPECT_LE(1, dll.Events(&x, &y, &own));
    EXPECT_EQ(9, x);
    EXPECT_EQ(8, y);
}

} // namespace
