// Dialogs: the modal loop (owner disabled, PreTranslateMessage then IsDialogMessage, EndDialog),
// WM_INITDIALOG through the message map and DefWindowProc, data exchange, and Greek texts
// from a UTF-8 resource file.
#include "TestWindows.h"
#include "MessageSequence.h"
#include "WindowTestIds.h"
#include "AfxMessageBoxRecorder.h"
#include <afxdisp.h>

namespace {

// Drives dialogs built from templates and checks what reaches their handlers, controls and
// members. DoModal blocks the test body, so in the modal tests a ModalDriver step acts on the
// dialog from inside its loop. That step is a plain function pointer and cannot capture, hence the
// global g_modal, which OnInitDialog sets and each modal test clears before and after its run.
// Handlers append to the shared MessageSequence log, which the first test compares once the loop
// has ended. The other tests use modeless dialogs, most of them moving values between members and
// controls with UpdateData.
class CModalDlg;
CModalDlg* g_modal = nullptr;

class CLoggingEdit : public CEdit {
public:
    // Runs ahead of the dialog's override, because the walk starts at the message's target window
    // and goes up through its parents. Only key presses are logged: the table is compared exactly,
    // and other queued messages would upset it.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            LogMessage("edit-pretranslate", WM_KEYDOWN, static_cast<UINT>(pMsg->wParam));
        return CEdit::PreTranslateMessage(pMsg);
    }
};

class CModalDlg : public CDialog {
public:
    explicit CModalDlg(CWnd* pParent) : CDialog(IDD_MODAL, pParent) {}

    BOOL OnInitDialog() override
    {
        LogMessage("OnInitDialog", WM_INITDIALOG);
        // The member starts as true, so the test's EXPECT_FALSE also fails if this handler never
        // ran.
        m_ownerEnabledAtInit = m_pParentWnd && ::IsWindowEnabled(m_pParentWnd->m_hWnd);
        g_modal = this;
        // The base call runs DoDataExchange, which ties m_edit to the control; without that the
        // edit's PreTranslateMessage override would not be reached.
        CDialog::OnInitDialog();
        GetDlgItem(IDC_EDIT)->SetFocus();
        return FALSE;   // the focus is set
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Logged before the base call, so the entry comes ahead of whatever that call sets off;
        // the table wants it before OnInitDialog's.
        if (message == WM_INITDIALOG)
            LogMessage("defproc", WM_INITDIALOG);
        return CDialog::DefWindowProc(message, wParam, lParam);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
            LogMessage("dialog-pretranslate", WM_KEYDOWN, static_cast<UINT>(pMsg->wParam));
        return CDialog::PreTranslateMessage(pMsg);
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_EDIT, m_edit); }

    CLoggingEdit m_edit;
    bool m_ownerEnabledAtInit = true;
    int m_focusAfterTab = 0;
};

TEST(DialogTest, ModalLoopTranslatesMovesFocusAndEnds)
{
    MessageSequence::Current().Clear();
    TopWindow owner;
    CWnd* ownerWnd = CWnd::FromHandle(owner.hWnd);
    CModalDlg dlg(ownerWnd);
    // Static because the captureless step cannot reach a local, and reset separately because a
    // static keeps its value if the test is repeated in one process.
    static int phase;
    phase = 0;
    ModalDriver driver([](int) {
        CModalDlg* d = g_modal;
        // Until OnInitDialog has run there is nothing to act on; true keeps the ticks coming.
        if (!d)
            return true;
        if (phase == 0) {
            d->GotoDlgCtrl(&d->m_edit);
            phase = 1;
            return true;
        }
        // Posted, not sent: a sent message goes straight to the window procedure and skips the
        // loop's PreTranslateMessage and IsDialogMessage.
        if (phase == 1) {
            // The posted key goes through the loop before the next tick.
            ::PostMessageA(d->m_edit.m_hWnd, WM_KEYDOWN, VK_TAB, 0);
            phase = 2;
            return true;
        }
        // The focus has to be read while the dialog still exists. After that 42 becomes DoModal's
        // result, and returning false makes the driver drop the step.
        d->m_focusAfterTab = ::GetDlgCtrlID(::GetFocus());
        d->EndDialog(42);
        return false;
    });
    // Clearing after the driver is built is early enough: ticks arrive only through message
    // dispatch, and nothing pumps before DoModal.
    g_modal = nullptr;
    EXPECT_EQ(42, dlg.DoModal());
    EXPECT_FALSE(dlg.m_ownerEnabledAtInit);
    EXPECT_TRUE(::IsWindowEnabled(owner.hWnd));
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(IDC_EDIT2, dlg.m_focusAfterTab);   // IsDialogMessage moved it
    static const SeqEntry seq[] = {
        { "defproc", WM_INITDIALOG, 0 },
        { "OnInitDialog", WM_INITDIALOG, 0 },
        { "edit-pretranslate", WM_KEYDOWN, VK_TAB },
        { "dialog-pretranslate", WM_KEYDOWN, VK_TAB },
        { nullptr, 0, 0 },
    };
    MessageSequence::Current().Expect(seq, "modal run");
    // dlg lives in this scope, so the global must not outlast it.
    g_modal = nullptr;
}

TEST(DialogTest, CancelEndsTheModalRunWithIdCancel)
{
    TopWindow owner;
    CModalDlg dlg(CWnd::FromHandle(owner.hWnd));
    ModalDriver driver([](int) {
        if (!g_modal)
            return true;
        ::PostMessageA(g_modal->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        // One command is enough; stopping here keeps a second IDCANCEL from being posted while the
        // dialog closes.
        return false;
    });
    g_modal = nullptr;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(::IsWindowEnabled(owner.hWnd));
    g_modal = nullptr;
    // This run logs initialisation entries that it does not compare; left in place, they would
    // turn up in a later test's table.
    MessageSequence::Current().Clear();
}

class CExchangeDlg : public CDialog {
public:
    CExchangeDlg() : CDialog(IDD_DDX) {}
    // Serves both directions: UpdateData(FALSE) writes the members to the controls,
    // UpdateData(TRUE) reads them back. IDC_EDIT appears twice, bound to m_edit as a window and
    // copied to m_text as a string.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_EDIT, m_edit);
        DDX_Text(pDX, IDC_EDIT, m_text);
        DDX_Text(pDX, IDC_NUMBER, m_number);
        DDX_Check(pDX, IDC_CHECK, m_check);
    }
    CEdit m_edit;
    CString m_text = "αρχή";
    int m_number = 12;
    int m_check = 1;
};

TEST(DialogTest, DataExchangeRoundTrip)
{
    CExchangeDlg dlg;
    // Creation initialises the dialog and so fills the controls from the member defaults, with no
    // UpdateData call here.
    ASSERT_TRUE(dlg.Create(IDD_DDX));
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_EDIT), dlg.m_edit.m_hWnd);     // bound by DDX_Control
    CString text;
    dlg.GetDlgItemText(IDC_EDIT, text);
    EXPECT_STREQ("αρχή", text);
    dlg.GetDlgItemText(IDC_NUMBER, text);
    EXPECT_STREQ("12", text);
    EXPECT_EQ(BST_CHECKED, dlg.IsDlgButtonChecked(IDC_CHECK));

    dlg.SetDlgItemText(IDC_EDIT, "τέλος");
    // Blanks around the number are accepted, so this reads as -7.
    dlg.SetDlgItemText(IDC_NUMBER, " -7 ");
    dlg.CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_STREQ("τέλος", dlg.m_text);
    EXPECT_EQ(-7, dlg.m_number);
    EXPECT_EQ(0, dlg.m_check);

    // A number that does not read: the user is told, the focus goes there, nothing changes.
    AfxMessageBoxRecorder boxes(IDOK);
    // The leading 12 is not taken as a partial result: the whole text is refused and m_number
    // keeps -7 from the read before.
    dlg.SetDlgItemText(IDC_NUMBER, "12x");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(-7, dlg.m_number);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_NUMBER), ::GetFocus());
    dlg.DestroyWindow();
}

// Filling the controls again leaves one that already shows its text alone (the selection in it
// stays), and changes one that shows another.
TEST(DialogTest, DataExchangeSetsOnlyTextsThatChanged)
{
    CExchangeDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DDX));
    HWND edit = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT);
    ::SendMessageA(edit, EM_SETSEL, 1, 3);
    // m_text still equals the text shown. Setting it again would reset the selection to 0, so
    // finding 1 to 3 afterwards shows that it was left alone.
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    DWORD start = 0, end = 0;
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(1u, start);
    EXPECT_EQ(3u, end);

    dlg.m_text = "τέλος";
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    CString text;
    dlg.GetDlgItemText(IDC_EDIT, text);
    EXPECT_STREQ("τέλος", text);
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start) << "the text was set again";
    dlg.DestroyWindow();
}

// A control destroyed and made again under its id is the one the next exchange fills.
TEST(DialogTest, DataExchangeFindsAControlMadeAgain)
{
    CExchangeDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_DDX));
    HWND old = ::GetDlgItem(dlg.m_hWnd, IDC_NUMBER);
    ::DestroyWindow(old);
    // For a child window the menu argument carries the control id, which is how the new edit takes
    // over IDC_NUMBER.
    HWND made = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, dlg.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_NUMBER)), nullptr, nullptr);
    ASSERT_TRUE(made != nullptr);
    dlg.m_number = 5;
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    char text[16] = {};
    ::GetWindowTextA(made, text, sizeof text);
    EXPECT_STREQ("5", text);
    dlg.DestroyWindow();
}

TEST(DialogTest, GreekTextsOfUtf8ResourcesReadBackInCodePage1253)
{
    // The template holds an ActiveX control, so containment is enabled before the dialog is
    // created.
    AfxEnableControlContainer();
    CDialog dlg(IDD_CONTROL);
    ASSERT_TRUE(dlg.Create(IDD_CONTROL));
    char text[64] = "";
    ::GetWindowTextA(::GetDlgItem(dlg.m_hWnd, IDC_LABEL), text, sizeof text);
    // The escapes pin the encoding, one byte for each of the seven letters. The plain literal
    // after it then shows that the compiler turns this source's Greek into the same bytes.
    EXPECT_STREQ("\xC6\xF5\xE3\xE1\xF1\xE9\xDC", text);     // Ζυγαριά in code page 1253
    EXPECT_STREQ("Ζυγαριά", text);
    ::GetWindowTextA(dlg.m_hWnd, text, sizeof text);
    EXPECT_STREQ("Δοκιμή στοιχείων", text);
    dlg.DestroyWindow();
}

} // namespace
