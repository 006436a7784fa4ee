// Message maps: chaining to the base class's map, and reflection: a child's notification is
// offered to the child's reflect entries first; the plain entry keeps it from the parent,
// the _EX entry lets the parent see it too.
#include "TestWindows.h"
#include "MessageSequence.h"

namespace {

// Checks which object sees a control's notification, and in what order. The fixture builds one
// parent with six children, each set up for a different route; the tests click a button or send
// the parent the message a control would send. Handlers on the way write a tag to the shared
// MessageSequence log, and Expect compares it with a table and empties it. A missing entry counts
// as much as a present one: without a "parent" line, the notification stopped at the child.
const UINT ID_PLAIN = 101, ID_REFLECT = 102, ID_REFLECT_EX = 103, ID_DRAWN = 104, ID_LABEL = 105, ID_NOTIFY = 106;

class CBaseButton : public CButton {
public:
    // No table expects this tag with BN_CLICKED; it would appear if the derived class's entry
    // failed to win.
    void OnBaseClick() { LogMessage("base-reflect", WM_COMMAND, BN_CLICKED); }
    void OnBaseDoubleClick() { LogMessage("base-reflect", WM_COMMAND, BN_DOUBLECLICKED); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnBaseClick)
    ON_CONTROL_REFLECT(BN_DOUBLECLICKED, OnBaseDoubleClick)
END_MESSAGE_MAP()

// Its own BN_CLICKED entry hides the base's; BN_DOUBLECLICKED comes from the base's map.
class CReflectButton : public CBaseButton {
public:
    void OnClick() { LogMessage("child-reflect", WM_COMMAND, BN_CLICKED); }
    DECLARE_MESSAGE_MAP()
};

// The second argument names the map searched next. A double click matches nothing here and goes on
// to OnBaseDoubleClick, while a click matches here and the search ends.
BEGIN_MESSAGE_MAP(CReflectButton, CBaseButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClick)
END_MESSAGE_MAP()

class CReflectExButton : public CButton {
public:
    // The return value picks the route: TRUE would stop the notification here, as the plain
    // reflect entry does.
    BOOL OnClick()
    {
        LogMessage("child-reflect-ex", WM_COMMAND, BN_CLICKED);
        return FALSE;       // not handled: the parent sees it too
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectExButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClick)
END_MESSAGE_MAP()

class CDrawnButton : public CButton {
public:
    // Needs no map entry, since the framework's handling of the reflected message ends in this
    // virtual.
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        LogMessage("child-draw", WM_DRAWITEM);
        ::FillRect(lpDIS->hDC, &lpDIS->rcItem, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    }
};

class CColourLabel : public CStatic {
public:
    // The brush returned becomes the answer to the parent's message. A stock brush needs no
    // deletion, so no one has to own it.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        LogMessage("child-ctlcolor", WM_CTLCOLOR, nCtlColor);
        pDC->SetTextColor(RGB(255, 0, 0));
        return static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CNotifyChild : public CWnd {
public:
    // Mapped by the plain entry, so running it counts as handling the notification; *pResult
    // becomes the return value of the parent's WM_NOTIFY.
    void OnReflectedClick(NMHDR*, LRESULT* pResult)
    {
        LogMessage("child-notify", WM_NOTIFY, static_cast<UINT>(NM_CLICK));
        *pResult = 42;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyChild, CWnd)
    ON_NOTIFY_REFLECT(NM_CLICK, OnReflectedClick)
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
public:
    // The three command handlers share one tag, so the log tells that the parent was reached but
    // not by which entry. Clicking one button at a time keeps that unambiguous.
    void OnPlain() { LogMessage("parent", WM_COMMAND, BN_CLICKED); }
    void OnReflect() { LogMessage("parent", WM_COMMAND, BN_CLICKED); }
    void OnReflectEx() { LogMessage("parent", WM_COMMAND, BN_CLICKED); }
    // Would add a "parent" entry, and leave the result without the child's 42, if reflection did
    // not stop the notification.
    void OnNotifyClick(NMHDR*, LRESULT*) { LogMessage("parent", WM_NOTIFY, static_cast<UINT>(NM_CLICK)); }
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS)
    {
        LogMessage("parent-drawitem", WM_DRAWITEM);
        // This call passes the message on to the child's DrawItem; without it "child-draw" would
        // be missing. Logging first puts the parent ahead in the table.
        CWnd::OnDrawItem(nIDCtl, lpDIS);
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        if (pWnd && pWnd->m_hWnd == m_hWndLogged)   // painting colours every child: log one
            LogMessage("parent-ctlcolor", WM_CTLCOLOR, nCtlColor);
        // The base offers the message to the child and returns the child's brush, so the parent's
        // entry precedes the child's here too.
        return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    // While this is null no child matches, so nothing is logged for colours until a test names a
    // window.
    HWND m_hWndLogged = nullptr;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_BN_CLICKED(ID_PLAIN, OnPlain)
    ON_BN_CLICKED(ID_REFLECT, OnReflect)
    ON_BN_CLICKED(ID_REFLECT_EX, OnReflectEx)
    ON_NOTIFY(NM_CLICK, ID_NOTIFY, OnNotifyClick)
    ON_WM_DRAWITEM()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
protected:
    // The parent must exist before the children that name it. A failed ASSERT_TRUE here keeps the
    // test body from running.
    void SetUp() override
    {
        MessageSequence::Current().Clear();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW, 10, 10,
                                    400, 300, nullptr, nullptr));
        ASSERT_TRUE(plain.Create("plain", WS_CHILD | WS_VISIBLE, CRect(5, 5, 90, 30), &parent, ID_PLAIN));
        ASSERT_TRUE(reflect.Create("reflect", WS_CHILD | WS_VISIBLE, CRect(5, 35, 90, 60), &parent, ID_REFLECT));
        ASSERT_TRUE(reflectEx.Create("ex", WS_CHILD | WS_VISIBLE, CRect(5, 65, 90, 90), &parent, ID_REFLECT_EX));
        ASSERT_TRUE(drawn.Create("drawn", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(100, 5, 180, 30), &parent, ID_DRAWN));
        ASSERT_TRUE(label.Create("label", WS_CHILD | WS_VISIBLE, CRect(100, 35, 180, 60), &parent, ID_LABEL));
        ASSERT_TRUE(notify.Create(AfxRegisterWndClass(0), "n", WS_CHILD | WS_VISIBLE, CRect(100, 65, 180, 90), &parent, ID_NOTIFY));
        // Pending creation messages are run first and the log cleared after, so that each test
        // starts from an empty log.
        PumpMessages();
        MessageSequence::Current().Clear();
    }
    // Declared first and therefore destroyed last, after the child objects.
    CParentWnd parent;
    CButton plain;
    CReflectButton reflect;
    CReflectExButton reflectEx;
    CDrawnButton drawn;
    CColourLabel label;
    CNotifyChild notify;
};

TEST_F(MessageMapTest, CommandReflectionOrder)
{
    // Three slots hold the longest case, two entries and the terminator; a longer sequence needs a
    // larger array.
    const struct {
        CWnd* button;
        SeqEntry expected[3];
    } cases[] = {
        { &plain, { { "parent", WM_COMMAND, BN_CLICKED }, { nullptr, 0, 0 } } },
        { &reflect, { { "child-reflect", WM_COMMAND, BN_CLICKED }, { nullptr, 0, 0 } } },
        { &reflectEx,
          { { "child-reflect-ex", WM_COMMAND, BN_CLICKED }, { "parent", WM_COMMAND, BN_CLICKED }, { nullptr, 0, 0 } } },
    };
    for (const auto& c : cases) {
        CWnd& button = *c.button;
        ::SendMessageA(button.m_hWnd, BM_CLICK, 0, 0);
        // Runs anything the click left in the queue, so that it is counted in this case and not in
        // the next.
        PumpMessages();
        MessageSequence::Current().Expect(c.expected, button.GetRuntimeClass()->m_lpszClassName);
    }
}

TEST_F(MessageMapTest, DerivedMapChainsToItsBase)
{
    // Sent by hand because this button lacks BS_NOTIFY and would not report double clicks itself.
    // The id goes in the low word and the code in the high one: 102 and 5 give 0x00050066. The
    // window handle in lParam identifies the child to reflect to.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_REFLECT, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(reflect.m_hWnd));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_REFLECT, BN_CLICKED), reinterpret_cast<LPARAM>(reflect.m_hWnd));
    static const SeqEntry seq[] = {
        { "base-reflect", WM_COMMAND, BN_DOUBLECLICKED },
        { "child-reflect", WM_COMMAND, BN_CLICKED },
        { nullptr, 0, 0 },
    };
    MessageSequence::Current().Expect(seq, "chained maps");
}

TEST_F(MessageMapTest, NotifyDrawItemAndCtlColorReachTheChild)
{
    NMHDR hdr = { notify.m_hWnd, ID_NOTIFY, static_cast<UINT>(NM_CLICK) };
    // Getting 42 back shows that the child's result travels through the parent to the sender.
    EXPECT_EQ(42, parent.SendMessage(WM_NOTIFY, ID_NOTIFY, reinterpret_cast<LPARAM>(&hdr)));

    parent.m_hWndLogged = label.m_hWnd;
    HDC dc = ::CreateCompatibleDC(nullptr);
    // Zeroed, so rcItem is empty and the child's FillRect paints nothing; the log entry is what
    // counts.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = ID_DRAWN;
    dis.hwndItem = drawn.m_hWnd;
    dis.hDC = dc;
    EXPECT_EQ(TRUE, parent.SendMessage(WM_DRAWITEM, ID_DRAWN, reinterpret_cast<LPARAM>(&dis)));

    // The handlers see this as WM_CTLCOLOR with CTLCOLOR_STATIC, which is why the table does not
    // name WM_CTLCOLORSTATIC.
    LRESULT brush = parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label.m_hWnd));
    EXPECT_EQ(reinterpret_cast<LRESULT>(::GetStockObject(GRAY_BRUSH)), brush);
    // The child set the colour through its CDC, and it is read back from the same device context.
    EXPECT_EQ(RGB(255, 0, 0), ::GetTextColor(dc));
    ::DeleteDC(dc);

    // The click is offered to the child first and ends there, while drawing and colouring pass
    // through the parent's handler on their way to the child.
    static const SeqEntry seq[] = {
        { "child-notify", WM_NOTIFY, static_cast<UINT>(NM_CLICK) },
        { "parent-drawitem", WM_DRAWITEM, 0 },
        { "child-draw", WM_DRAWITEM, 0 },
        { "parent-ctlcolor", WM_CTLCOLOR, CTLCOLOR_STATIC },
        { "child-ctlcolor", WM_CTLCOLOR, CTLCOLOR_STATIC },
        { nullptr, 0, 0 },
    };
    MessageSequence::Current().Expect(seq, "reflected notifications");
}

} // namespace
