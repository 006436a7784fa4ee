// Windows and their objects: handle maps, the creation hook, subclassing, Default, objects
// deleted inside their own handlers, exceptions in handlers and temporary wrappers.
#include "TestWindows.h"
#include "MessageSequence.h"

namespace {

// Drives real windows through CWnd objects and checks that handle and object stay tied from
// creation through message handling to destruction or detachment. The handlers leave their traces
// in two counters and in the shared MessageSequence log, which a test compares with a table of
// expected entries. All of these outlive a single test, so WindowTest resets them before each one.
// The control wrapper tests at the end use neither and look at the controls directly.
int g_destructed = 0;
// Counted apart from the destructors, because an object that deletes itself in WM_DESTROY is
// destroyed without ever getting here.
int g_postNcDestroy = 0;

// Records what reaches it and can be made to throw. PostNcDestroy only counts and does not delete,
// so the object outlives its window and may live on the stack.
class CLogWnd : public CWnd {
public:
    ~CLogWnd() override { ++g_destructed; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // 0 means that nothing has arrived yet. WindowProc runs ahead of the message map, so it
        // also sees messages that have no handler.
        if (m_firstMessage == 0)
            m_firstMessage = message;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Limited to messages the tests send themselves; the system sends many more to a window,
        // and those would make the expected tables unreliable.
        if (message == WM_CLOSE || message == WM_COMMAND || message == WM_KEYDOWN)
            LogMessage("defproc", message);
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    void PreSubclassWindow() override { ++m_preSubclass; }
    void PostNcDestroy() override { ++g_postNcDestroy; }

    int OnCreate(LPCREATESTRUCT)
    {
        // Looked up during WM_CREATE, before CreateEx has returned, so the permanent map must
        // already hold the object by then.
        m_createdTied = FromHandlePermanent(m_hWnd) == this;
        return static_cast<int>(Default());
    }
    void OnClose()
    {
        LogMessage("OnClose", WM_CLOSE);
        // Passes the current message on to the virtual DefWindowProc, which logs "defproc" after
        // "OnClose" and then destroys the window.
        Default();
    }
    void OnKeyDown(UINT nChar, UINT, UINT)
    {
        // Both throws come before the logging, so 'T' and 'I' leave no entry while any other key
        // does.
        if (nChar == 'T')
            throw new CUserException;
        if (nChar == 'I')
            throw 7;
        LogMessage("OnKeyDown", WM_KEYDOWN, nChar);
    }
    LRESULT OnTempProbe(WPARAM, LPARAM lParam)
    {
        // A temporary wrapper made mid-message survives nested messages and the idle call.
        CWnd* temp = FromHandle(reinterpret_cast<HWND>(lParam));
        SendMessage(WM_NULL);
        AfxDeleteTempMaps();
        // A different pointer would mean that the first wrapper was deleted while the handler
        // still held it. The test expects the answer 1.
        return FromHandle(reinterpret_cast<HWND>(lParam)) == temp && temp->m_hWnd == reinterpret_cast<HWND>(lParam);
    }

    UINT m_firstMessage = 0;
    int m_preSubclass = 0;
    bool m_createdTied = false;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLogWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_KEYDOWN()
    ON_MESSAGE(WM_APP + 1, OnTempProbe)
END_MESSAGE_MAP()

// Deletes itself while handling WM_DESTROY (its owner dropped the last reference).
class CSelfDeletingWnd : public CWnd {
public:
    ~CSelfDeletingWnd() override { ++g_destructed; }
    void PostNcDestroy() override { ++g_postNcDestroy; }
    void OnDestroy()
    {
        Default();
        // Has to be last, since no member may be touched afterwards. WM_NCDESTROY is still to come
        // for this window and must no longer find the object.
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfDeletingWnd, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

// A self-owned window: deleted in PostNcDestroy.
class CAutoDeleteWnd : public CWnd {
public:
    ~CAutoDeleteWnd() override { ++g_destructed; }
    void PostNcDestroy() override
    {
        ++g_postNcDestroy;
        // Objects of this class have to be made with new, and nobody may use the pointer once the
        // window is destroyed.
        delete this;
    }
};

// A parent that deletes its button during the button's own click.
class CDeletingParent : public CWnd {
public:
    CButton* m_pButton = nullptr;
    void OnButton()
    {
        LogMessage("parent", WM_COMMAND, BN_CLICKED);
        // The button's own click handling is still on the stack below this call, so the framework
        // must return through it without touching the deleted object.
        delete m_pButton;
        m_pButton = nullptr;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDeletingParent, CWnd)
    ON_BN_CLICKED(1, OnButton)
END_MESSAGE_MAP()

LPCSTR WndClass() { return AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)); }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_destructed = 0;
        g_postNcDestroy = 0;
        MessageSequence::Current().Clear();
    }
};

TEST_F(WindowTest, CreationHookTiesTheObjectBeforeTheFirstMessage)
{
    CLogWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, WndClass(), "log", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    // A window with a sizing border can get WM_GETMINMAXINFO even before WM_NCCREATE, so either
    // counts as first.
    EXPECT_TRUE(wnd.m_firstMessage == WM_NCCREATE || wnd.m_firstMessage == WM_GETMINMAXINFO)
        << std::hex << wnd.m_firstMessage;
    EXPECT_TRUE(wnd.m_createdTied);
    EXPECT_EQ(1, wnd.m_preSubclass);
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    // FromHandle must answer the permanent object and not wrap the same handle a second time.
    EXPECT_EQ(&wnd, CWnd::FromHandle(wnd.m_hWnd));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(AfxWndProc), ::GetWindowLongPtrA(wnd.m_hWnd, GWLP_WNDPROC));

    // Kept aside because DestroyWindow clears m_hWnd, and the map still has to be checked for the
    // old handle.
    HWND h = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
    EXPECT_EQ(1, g_postNcDestroy);
}

TEST_F(WindowTest, TemporaryWrappersLiveUntilIdle)
{
    HWND plain = ::CreateWindowExA(0, "STATIC", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(plain);
    // Drops wrappers left from earlier work, so that the count of 1 below is this window's alone.
    AfxDeleteTempMaps();
    CWnd* temp = CWnd::FromHandle(plain);
    ASSERT_TRUE(temp);
    EXPECT_EQ(plain, temp->m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(plain));
    EXPECT_EQ(temp, CWnd::FromHandle(plain));
    EXPECT_EQ(1u, AfxGetModuleThreadState()->m_windows.TemporaryCount());

    CLogWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, WndClass(), "log", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    // From here on temp points to a deleted wrapper and must not be used.
    AfxDeleteTempMaps();
    EXPECT_EQ(1, wnd.SendMessage(WM_APP + 1, 0, reinterpret_cast<LPARAM>(plain)));   // kept mid-message
    // The clean-up inside the handler deleted nothing. Only the next call, made outside any
    // message, removes the wrapper.
    EXPECT_EQ(1u, AfxGetModuleThreadState()->m_windows.TemporaryCount());
    AfxDeleteTempMaps();                                                              // idle
    EXPECT_EQ(0u, AfxGetModuleThreadState()->m_windows.TemporaryCount());
    EXPECT_TRUE(::IsWindow(plain));     // a temporary wrapper never owns its window
    ::DestroyWindow(plain);
}

TEST_F(WindowTest, SubclassAndUnsubclassAWindowMadeElsewhere)
{
    TopWindow top;
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top.hWnd,
                                  reinterpret_cast<HMENU>(5), nullptr, nullptr);
    // Remembered to check that unsubclassing puts back exactly this procedure.
    LONG_PTR original = ::GetWindowLongPtrA(edit, GWLP_WNDPROC);
    {
        CLogWnd wnd;
        // Finds the edit by its child ID 5, which CreateWindowExA takes in the menu argument.
        ASSERT_TRUE(wnd.SubclassDlgItem(5, CWnd::FromHandle(top.hWnd)));
        EXPECT_EQ(1, wnd.m_preSubclass);
        // The refused object is destroyed at the end of this statement and must leave both the
        // window and its tie to wnd alone.
        EXPECT_FALSE(CLogWnd().SubclassWindow(edit));   // one object per window
        wnd.SetWindowText("through the old procedure");
        CString text;
        wnd.GetWindowText(text);
        EXPECT_STREQ("through the old procedure", text);
        ::SendMessageA(edit, WM_KEYDOWN, 'A', 0);
        // Without this the destructor of wnd would destroy the edit at the closing brace.
        EXPECT_EQ(edit, wnd.UnsubclassWindow());
        EXPECT_EQ(original, ::GetWindowLongPtrA(edit, GWLP_WNDPROC));
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(edit));
    }
    EXPECT_TRUE(::IsWindow(edit));      // detached objects leave their window alone
    // There is no "defproc" entry, because OnKeyDown does not call Default.
    static const SeqEntry seq[] = { { "OnKeyDown", WM_KEYDOWN, 'A' }, { nullptr, 0, 0 } };
    MessageSequence::Current().Expect(seq, "subclassed edit");

    CWnd attached;
    EXPECT_TRUE(attached.Attach(edit));
    EXPECT_EQ(&attached, CWnd::FromHandlePermanent(edit));
    EXPECT_EQ(edit, attached.Detach());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(edit));
}

TEST_F(WindowTest, DefaultReachesTheVirtualDefWindowProc)
{
    CLogWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, WndClass(), "log", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    HWND h = wnd.m_hWnd;
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(77, 0), 0);     // no entry: straight to DefWindowProc
    wnd.SendMessage(WM_CLOSE);                             // OnClose, then Default
    static const SeqEntry seq[] = {
        { "defproc", WM_COMMAND, 0 },
        { "OnClose", WM_CLOSE, 0 },
        { "defproc", WM_CLOSE, 0 },
        { nullptr, 0, 0 },
    };
    MessageSequence::Current().Expect(seq, "Default");
    EXPECT_FALSE(::IsWindow(h));        // the default WM_CLOSE destroyed it
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

TEST_F(WindowTest, ObjectDeletedInsideItsOwnHandlers)
{
    // A window object dropped during its own WM_DESTROY.
    CSelfDeletingWnd* self = new CSelfDeletingWnd;
    ASSERT_TRUE(self->CreateEx(0, WndClass(), "self", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    // After the window is destroyed the object is gone as well, so the checks use only this handle
    // and the global counters.
    HWND h = self->m_hWnd;
    EXPECT_TRUE(::DestroyWindow(h));
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(1, g_destructed);
    EXPECT_EQ(0, g_postNcDestroy);      // nothing reached the deleted object
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));

    // A self-owned window deleted in PostNcDestroy, once.
    CAutoDeleteWnd* automatic = new CAutoDeleteWnd;
    ASSERT_TRUE(automatic->CreateEx(0, WndClass(), "auto", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    automatic->DestroyWindow();
    // The counters run on through the test: one destructor from the first object and one from
    // this. PostNcDestroy stays at 1 because the first object never reached it.
    EXPECT_EQ(2, g_destructed);
    EXPECT_EQ(1, g_postNcDestroy);

    // A button deleted by its parent while the button is handling its own click.
    CDeletingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, WndClass(), "parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr));
    parent.m_pButton = new CButton;
    ASSERT_TRUE(parent.m_pButton->Create("go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &parent, 1));
    // Read now, since the click deletes the button object and with it m_hWnd.
    HWND button = parent.m_pButton->m_hWnd;
    ::SendMessageA(button, BM_CLICK, 0, 0);
    // Runs whatever the click left in the queue, so that a late message for the deleted button
    // would show up here.
    PumpMessages();
    EXPECT_EQ(nullptr, parent.m_pButton);
    EXPECT_FALSE(::IsWindow(button));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(button));
    static const SeqEntry seq[] = { { "parent", WM_COMMAND, BN_CLICKED }, { nullptr, 0, 0 } };
    MessageSequence::Current().Expect(seq, "button deleted in its click");
}

TEST_F(WindowTest, AnExceptionInAHandlerStaysInTheWindowProcedure)
{
    CLogWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, WndClass(), "log", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    // The window procedure catches the exception and the sender gets 0; nothing passes through
    // SendMessage into the test.
    EXPECT_EQ(0, wnd.SendMessage(WM_KEYDOWN, 'T'));    // framework exception
    EXPECT_EQ(0, wnd.SendMessage(WM_KEYDOWN, 'I'));    // anything else
    wnd.SendMessage(WM_KEYDOWN, 'K');
    static const SeqEntry seq[] = { { "OnKeyDown", WM_KEYDOWN, 'K' }, { nullptr, 0, 0 } };
    MessageSequence::Current().Expect(seq, "after exceptions");
    // Two handlers were left by a throw, so the depth must be counted down on that path too.
    EXPECT_EQ(0, AfxGetModuleThreadState()->m_nDispatchDepth);
}

TEST_F(WindowTest, DestructorDestroysALiveWindow)
{
    CLogWnd* wnd = new CLogWnd;
    ASSERT_TRUE(wnd->CreateEx(0, WndClass(), "log", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    HWND h = wnd->m_hWnd;
    // No DestroyWindow comes first: the destructor itself has to destroy the window and remove its
    // map entry.
    delete wnd;
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

TEST_F(WindowTest, RuntimeClassesNameTheirChain)
{
    CButton button;
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(button.IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_STREQ("CButton", button.GetRuntimeClass()->m_lpszClassName);
    // Builds the object from its runtime class alone; the caller owns it and deletes it.
    CObject* made = RUNTIME_CLASS(CWnd)->CreateObject();
    ASSERT_TRUE(made);
    EXPECT_STREQ("CWnd", made->GetRuntimeClass()->m_lpszClassName);
    delete made;
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CDialog)->CreateObject());     // not dynamically creatable
}

} // namespace

namespace {

TEST(ControlWrapperTest, ToolTipKeepsItsTools)
{
    TopWindow top;
    CWnd owner;
    ASSERT_TRUE(owner.Attach(top.hWnd));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    tip.Activate(FALSE);
    tip.SetMaxTipWidth(400);
    // The call returns the width it replaces, so the second one answers the 400 set just before.
    EXPECT_EQ(400, tip.SetMaxTipWidth(300));
    EXPECT_EQ(0, tip.GetToolCount());
    EXPECT_TRUE(tip.AddTool(&owner, "Ζύγιση", nullptr, 1));
    EXPECT_EQ(1, tip.GetToolCount());
    // Owner and ID 1 together name the tool, here as in AddTool and in the TTTOOLINFOA below.
    tip.UpdateTipText("Νέο", &owner, 1);
    char text[64] = "";
    TTTOOLINFOA ti = {};
    // The V1 size ends with lpszText, the last field this query needs.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = top.hWnd;
    ti.uId = 1;
    ti.lpszText = text;
    tip.SendMessage(TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ("Νέο", text);
    tip.DestroyWindow();
    // The window belongs to top, so owner has to let go of it before its own destructor runs.
    owner.Detach();
}

// Turns itself owner-drawn when tied to its window, created or subclassed.
class COwnerDrawnByAttach : public CButton {
public:
    void PreSubclassWindow() override
    {
        // Works only if the handle is already tied to the object when the hook runs, because
        // ModifyStyle needs a window.
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
        CButton::PreSubclassWindow();
    }
};

TEST(ControlWrapperTest, PreSubclassWindowRunsForCreatedAndSubclassedButtons)
{
    TopWindow top;
    CWnd parent;
    ASSERT_TRUE(parent.Attach(top.hWnd));
    COwnerDrawnByAttach created;
    ASSERT_TRUE(created.Create("c", WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 40, 20), &parent, 4));
    EXPECT_EQ(static_cast<UINT>(BS_OWNERDRAW), created.GetStyle() & BS_TYPEMASK);
    HWND plain = ::CreateWindowExA(0, "BUTTON", "s", WS_CHILD | BS_PUSHBUTTON, 0, 30, 40, 20, top.hWnd,
                                   reinterpret_cast<HMENU>(5), nullptr, nullptr);
    COwnerDrawnByAttach subclassed;
    // The second way to the hook: the button already exists with its old style, and tying it must
    // change the type just as Create did.
    ASSERT_TRUE(subclassed.SubclassDlgItem(5, &parent));
    EXPECT_EQ(plain, subclassed.m_hWnd);
    EXPECT_EQ(static_cast<UINT>(BS_OWNERDRAW), subclassed.GetStyle() & BS_TYPEMASK);
    // Both buttons are destroyed while the parent still has its window; after that the parent only
    // detaches.
    created.DestroyWindow();
    subclassed.DestroyWindow();
    parent.Detach();
}

TEST(ControlWrapperTest, ModifyStyleChangesTheStyleBits)
{
    TopWindow top;
    CButton button;
    CWnd parent;
    ASSERT_TRUE(parent.Attach(top.hWnd));
    ASSERT_TRUE(button.Create("b", WS_CHILD | BS_DEFPUSHBUTTON, CRect(0, 0, 40, 20), &parent, 3));
    // The button type is a number within BS_TYPEMASK and not a set of flags, so the whole field is
    // cleared first: 0x1 for BS_DEFPUSHBUTTON becomes 0, then 0xB for BS_OWNERDRAW.
    EXPECT_TRUE(button.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED));
    EXPECT_EQ(static_cast<UINT>(BS_OWNERDRAW), button.GetStyle() & BS_TYPEMASK);
    EXPECT_FALSE(button.ModifyStyle(0, BS_OWNERDRAW));      // nothing to change
    button.DestroyWindow();
    parent.Detach();
}

} // namespace
