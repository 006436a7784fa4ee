// The anchored layout on real windows: a table of anchors against a resize of the dialog,
// the children the walk must leave alone, duplicate ids in the tab order, the sliding
// window and the edit that hands its navigation keys to the dialog.
#include "DialogTestIds.h"
#include "DialogTestSupport.h"
#include "WindowPng.h"
#include <AlignActiveXItem.h>
#include <AlignButton.h>
#include <AlignComboBox.h>
#include <AlignEdit.h>
#include <AlignLabel.h>
#include <AlignProgress.h>
#include <FlyOutWnd.h>
#include <KeyForwardEdit.h>
#include <map>
#include <memory>

namespace {

// The two amounts differ, so a mix-up of the horizontal and vertical growth would show.
const int kGrowX = 100;
const int kGrowY = 50;

// The expected change of one control, as multiples of the growth: dx = 1 means 100 pixels to the
// right, dh = 1 means 50 pixels taller.
struct AnchorCase {
    int id;
    int anchor;
    int dx, dy, dw, dh;   // in units of the growth
    const char* what;
};

// Each id may appear once, since the controls and the rectangles are kept in maps by id. The rows
// marked as not visited carry the same anchors as rows that move, so staying put shows that the
// walk passed them over.
const AnchorCase kCases[] = {
    { IDC_LT, ANCHOR_LEFT | ANCHOR_TOP, 0, 0, 0, 0, "left and top: stays" },
    { IDC_RB, ANCHOR_RIGHT | ANCHOR_BOTTOM, 1, 1, 0, 0, "right and bottom: moves" },
    { IDC_LTRB, ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM, 0, 0, 1, 1, "all four: grows" },
    { IDC_R, ANCHOR_RIGHT, 1, 0, 0, 0, "right only: moves across" },
    { IDC_B, ANCHOR_BOTTOM, 0, 1, 0, 0, "bottom only: moves down" },
    { IDC_LR, ANCHOR_LEFT | ANCHOR_RIGHT, 0, 0, 1, 0, "left and right: stretches" },
    { IDC_TB, ANCHOR_TOP | ANCHOR_BOTTOM, 0, 0, 0, 1, "top and bottom: stretches down" },
    { IDC_NONE, 0, 0, 0, 0, 0, "no anchor: stays" },
    // A margin of 0 is a margin like any other.
    { IDC_ATZERO, ANCHOR_LEFT | ANCHOR_RIGHT, 0, 0, 1, 0, "left edge at 0, left and right: stretches" },
    { IDC_ATEDGE, ANCHOR_RIGHT | ANCHOR_BOTTOM, 1, 1, 0, 0, "flush with the right and bottom edges: moves" },
    { IDC_BUTTON, ANCHOR_RIGHT | ANCHOR_BOTTOM, 1, 1, 0, 0, "button" },
    { IDC_LABEL, ANCHOR_RIGHT | ANCHOR_BOTTOM, 1, 1, 0, 0, "label with a tab stop" },
    { IDC_COMBO2, ANCHOR_RIGHT, 1, 0, 0, 0, "combo box" },
    { IDC_ITEM, ANCHOR_RIGHT | ANCHOR_BOTTOM, 1, 1, 0, 0, "ActiveX item base" },
    { IDC_PROGRESS, ANCHOR_RIGHT | ANCHOR_BOTTOM, 0, 0, 0, 0, "progress bar: never laid out" },
    { IDC_HIDDEN, ANCHOR_RIGHT | ANCHOR_BOTTOM, 0, 0, 0, 0, "hidden: not visited" },
    { IDC_DISABLED, ANCHOR_RIGHT | ANCHOR_BOTTOM, 0, 0, 0, 0, "disabled: not visited" },
    { IDC_NOTAB, ANCHOR_RIGHT | ANCHOR_BOTTOM, 0, 0, 0, 0, "no tab stop: not visited" },
    { IDC_DRAWN, ANCHOR_RIGHT | ANCHOR_BOTTOM, 1, 1, 0, 0, "owner-drawn without tab stop: visited" },
};

// One framework object per case, of the class the case needs.
class LayoutDlg : public TestDlg {
public:
    LayoutDlg() : TestDlg(IDD_LAYOUT)
    {
        // The concrete type is known only inside the switch, so the address of its m_anchor is
        // taken there; the object is then handled as a plain CWnd.
        for (const AnchorCase& c : kCases) {
            CWnd* w;
            int* anchor;
            switch (c.id) {
            case IDC_BUTTON:
            case IDC_DRAWN: {
                AlignButton* b = new AlignButton;
                anchor = &b->m_anchor;
                w = b;
                break;
            }
            case IDC_LABEL: {
                AlignLabel* l = new AlignLabel;
                anchor = &l->m_anchor;
                w = l;
                break;
            }
            case IDC_COMBO2: {
                AlignComboBox* b = new AlignComboBox;
                anchor = &b->m_anchor;
                w = b;
                break;
            }
            case IDC_ITEM: {
                AlignActiveXItem* x = new AlignActiveXItem;
                anchor = &x->m_anchor;
                w = x;
                break;
            }
            case IDC_PROGRESS: {
                AlignProgress* p = new AlignProgress;
                anchor = &p->m_anchor;
                w = p;
                break;
            }
            // Takes every id without a case of its own, so most rows of the table are tested with
            // an AlignEdit.
            default: {
                AlignEdit* e = new AlignEdit;
                anchor = &e->m_anchor;
                w = e;
                break;
            }
            }
            *anchor = c.anchor;
            // The map owns the object from here on and deletes it with the dialog object.
            controls[c.id].reset(w);
        }
        // Data exchange can run more than once for a window. DDX_Control must subclass each
        // control just once, hence the test of m_hWnd.
        exchange = [this](CDataExchange* pDX) {
            for (auto& entry : controls)
                if (!entry.second->m_hWnd)
                    DDX_Control(pDX, entry.first, *entry.second);
        };
    }
    // The window has to go while the control objects still exist: the map is destroyed after this
    // body, and a CWnd deleted with its window attached would destroy that child itself.
    ~LayoutDlg() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    std::map<int, std::unique_ptr<CWnd>> controls;
};

// Uses the dialog's client coordinates, the ones in which anchors work, so the dialog's place on
// the screen does not matter.
CRect ChildRect(CWnd& dlg, int id)
{
    CRect r;
    ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, id), &r);
    dlg.ScreenToClient(&r);
    return r;
}

// Measures every control before and after the dialog grows by 100 by 50 and compares the
// differences with the table.
TEST(LayoutTest, AnchorsFollowTheDialogsGrowth)
{
    LayoutDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_LAYOUT));
    dlg.ShowWindow(SW_SHOW);
    dlg.UpdateWindow();     // the owner-drawn button draws and so becomes known
    ASSERT_TRUE(dlg.m_ownerDrawnIds.count(IDC_DRAWN));
    dlg.Resize(0, 0);   // as the host does once the dialog is shown: the drawn one is measured
    std::map<int, CRect> before;
    for (const AnchorCase& c : kCases)
        before[c.id] = ChildRect(dlg, c.id);
    // These two checks guard the rows about margins of 0: if the dialog template moved the
    // controls off the edges, those rows would pass without testing that case.
    EXPECT_EQ(0, before[IDC_ATZERO].left);
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.BottomRight(), before[IDC_ATEDGE].BottomRight());

    CRect window;
    dlg.GetWindowRect(&window);
    // The frame keeps its thickness, so growing the window by these amounts grows the client area
    // by the same.
    dlg.SetWindowPos(nullptr, 0, 0, window.Width() + kGrowX, window.Height() + kGrowY, SWP_NOMOVE | SWP_NOZORDER);
    dlg.Resize(0, 0);   // not embedded: laid out for the current size, which stays
    CRect after;
    dlg.GetWindowRect(&after);
    EXPECT_EQ(window.Width() + kGrowX, after.Width());

    for (const AnchorCase& c : kCases) {
        // For example, IDC_TB keeps its left, top and width and gains 50 in height, while IDC_RB
        // keeps its size and moves by 100 and 50.
        const CRect& b = before[c.id];
        CRect a = ChildRect(dlg, c.id);
        EXPECT_EQ(b.left + c.dx * kGrowX, a.left) << c.what;
        EXPECT_EQ(b.top + c.dy * kGrowY, a.top) << c.what;
        EXPECT_EQ(b.Width() + c.dw * kGrowX, a.Width()) << c.what;
        EXPECT_EQ(b.Height() + c.dh * kGrowY, a.Height()) << c.what;
    }
    WriteWindowPng(dlg.m_hWnd, "toolkit-layout.png");
}

// Unlike the dialog above, an embedded one is resized by Resize itself, which takes the size of
// the whole window and leaves its top left corner in place.
TEST(LayoutTest, EmbeddedDialogTakesTheSizeItIsGiven)
{
    HostFrame host;
    LayoutDlg dlg;
    ASSERT_NE(0, dlg.CreateHosted(host.Container()));
    CRect window, client;
    dlg.GetWindowRect(&window);
    dlg.GetClientRect(&client);
    CRect rb = ChildRect(dlg, IDC_RB), all = ChildRect(dlg, IDC_LTRB);
    dlg.Resize(window.Width() + kGrowX, window.Height() + kGrowY);
    CRect grownWindow, grownClient;
    dlg.GetWindowRect(&grownWindow);
    dlg.GetClientRect(&grownClient);
    EXPECT_EQ(window.Width() + kGrowX, grownWindow.Width());
    EXPECT_EQ(window.Height() + kGrowY, grownWindow.Height());
    EXPECT_EQ(window.TopLeft(), grownWindow.TopLeft());
    // The children are placed in the client area, so the expected change is taken from its
    // measured growth and not from the window's.
    EXPECT_EQ(rb.left + grownClient.Width() - client.Width(), ChildRect(dlg, IDC_RB).left);
    EXPECT_EQ(all.Height() + grownClient.Height() - client.Height(), ChildRect(dlg, IDC_LTRB).Height());
}

// Two neighbours share IDC_DUP and a third control follows them. A walk that took a repeated id
// for the end of the round would leave the last one where it was.
TEST(LayoutTest, RepeatedIdsInTheTabOrderDoNotEndTheWalk)
{
    TestDlg dlg(IDD_DUPLICATE);
    ASSERT_TRUE(dlg.Create(IDD_DUPLICATE));
    HWND first = ::GetDlgItem(dlg.m_hWnd, IDC_DUP);
    // GetDlgItem finds just the first control with an id, so the second is reached as its next
    // sibling; the check below confirms that it carries the same id.
    HWND handles[3] = { first, ::GetWindow(first, GW_HWNDNEXT), ::GetDlgItem(dlg.m_hWnd, IDC_DUP_LAST) };
    ASSERT_EQ(IDC_DUP, ::GetDlgCtrlID(handles[1]));
    AlignEdit edits[3];
    CRect before[3];
    for (int i = 0; i < 3; ++i) {
        edits[i].m_anchor = ANCHOR_RIGHT;
        // Attached by handle because DDX_Control looks a control up by id and could not reach the
        // second one.
        ASSERT_TRUE(edits[i].SubclassWindow(handles[i]));
    }
    dlg.Resize(0, 0);   // records the margins
    for (int i = 0; i < 3; ++i) {
        ::GetWindowRect(handles[i], &before[i]);
        dlg.ScreenToClient(&before[i]);
    }
    CRect window;
    dlg.GetWindowRect(&window);
    dlg.SetWindowPos(nullptr, 0, 0, window.Width() + kGrowX, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    dlg.Resize(0, 0);
    for (int i = 0; i < 3; ++i) {
        CRect r;
        ::GetWindowRect(handles[i], &r);
        dlg.ScreenToClient(&r);
        EXPECT_EQ(before[i].left + kGrowX, r.left) << "edit " << i;
    }
    // The edits are declared after the dialog and would be destroyed before it, so the window is
    // closed while they are still there to be detached.
    dlg.DestroyWindow();
}

TEST(LayoutTest, FlyOutSlidesItsEdgeByStepsAndHidesAtZero)
{
    HostFrame host;
    FlyOutWnd fly;
    ASSERT_TRUE(fly.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 300, 10, 100, 50, host.container, nullptr));
    // In the container's coordinates, so that the edge that must not move can be compared with a
    // fixed number: 300 + 100 = 400.
    auto rect = [&] {
        CRect r;
        fly.GetWindowRect(&r);
        ::MapWindowPoints(nullptr, host.container, reinterpret_cast<LPPOINT>(&r), 2);
        return r;
    };
    // Sends the tick directly. No messages are pumped in this test, so the real timer cannot add
    // steps of its own.
    auto tick = [&] { fly.SendMessage(WM_TIMER, FlyOutWnd::SLIDE_TIMER, 0); };

    // Left edge slides (the right one stays), 15 pixels a tick, to the target.
    fly.SlideTo(40);
    // Each step takes 15 off the width, from 100 to 85, 70, 55 and 40, while the right edge stays
    // at 400.
    for (int expected : { 85, 70, 55, 40 }) {
        tick();
        EXPECT_EQ(expected, rect().Width());
        EXPECT_EQ(400, rect().right);
    }
    tick();   // at the target: the timer stops
    // KillTimer returns FALSE when there is no such timer, which shows that the window had already
    // stopped it.
    EXPECT_FALSE(fly.KillTimer(FlyOutWnd::SLIDE_TIMER));

    // Paused while the user moves or sizes it.
    fly.SlideTo(0);
    fly.SendMessage(WM_ENTERSIZEMOVE);
    tick();
    EXPECT_EQ(40, rect().Width());
    fly.SendMessage(WM_EXITSIZEMOVE);
    // From 40 the steps give 25 and 10; the remaining 10 is less than a full step and goes to 0,
    // not below it.
    for (int expected : { 25, 10, 0 }) {   // below 16 it collapses at once
        tick();
        EXPECT_EQ(expected, rect().Width());
    }
    // The tick that reaches 0 leaves the window shown; it takes one more to hide it.
    tick();
    EXPECT_FALSE(fly.IsWindowVisible());

    // The right edge grows it back out.
    fly.m_slideRight = 1;
    fly.SlideTo(50);
    // SlideTo shows the hidden window itself, before the first tick.
    EXPECT_TRUE(fly.IsWindowVisible());
    // The last step is cut to what is left: 45 + 15 would pass the target, so the width stops at
    // 50.
    for (int expected : { 15, 30, 45, 50 }) {
        tick();
        EXPECT_EQ(expected, rect().Width());
        EXPECT_EQ(400, rect().left);
    }
    fly.DestroyWindow();
}

TEST(LayoutTest, ForwardingEditMovesTheFocusOnEnterAndCancelsOnEscape)
{
    HostFrame host;
    // Declared before the dialog, so it outlives it; the exchange function holds a reference to
    // it.
    KeyForwardEdit forward;
    TestDlg dlg(IDD_KEYS);
    dlg.exchange = [&](CDataExchange* pDX) {
        // Subclasses the edit on the first exchange only, since data exchange may run again.
        if (!forward.m_hWnd)
            DDX_Control(pDX, IDC_FORWARD, forward);
    };
    ASSERT_NE(0, dlg.CreateHosted(host.Container()));
    HostLoop loop;

    forward.SetFocus();
    ::PostMessageA(forward.m_hWnd, WM_KEYDOWN, 'X', 0);
    loop.Pump();
    CString text;
    forward.GetWindowText(text);
    // An ordinary key stays with the edit. The loop translates the posted key press into a
    // character, in lower case because Shift is up.
    EXPECT_STREQ("x", text);
    EXPECT_EQ(forward.m_hWnd, ::GetFocus());

    ::PostMessageA(forward.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
    loop.Pump();
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_EDIT2), ::GetFocus());

    // Enter has moved the focus to the next edit, so it is put back before Escape is tried.
    forward.SetFocus();
    ::PostMessageA(forward.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    loop.Pump();
    // The messages seen are not cleared in this test, so a count of one also shows that Enter did
    // not ask the host to end the dialog.
    EXPECT_EQ(1u, loop.Count(WM_HOSTED_END));
    EXPECT_EQ(IDCANCEL, dlg.m_hostedResult);
}

} // namespace
