// The touch button grid: its arithmetic as a table, and real grids in a dialog: placement,
// ids, duplicates, refills, a click handler that removes the buttons, and Enter on the last
// of 2,538 buttons; Enter and Space on a focused key of a hostable dialog.
#include "ControlsTestSupport.h"

#include <ButtonArea.h>
#include <ButtonAreaHost.h>
#include <CBasicDlg.h>
#include <ObjectButton.h>

#include <vector>

namespace {

// One row of the table: the area and number of objects that go in, and the cell size and columns
// expected back.
struct GridCase {
    const char* what;
    RECT area;
    int count;
    RECT cell;      // after the caps
    int columns;
};

// The expected columns are the whole cells that fit the width: 600 / 150 = 4, and 1000 / 150 = 6.
// Forty objects fit uncapped in 600 / 120 = 5 columns and 400 / 48 = 8 rows. The offset area
// measures 600x400 too, so it gives the same grid. The huge area has 3,600,000,000 square pixels,
// more than a signed 32-bit int holds.
const GridCase GridCases[] = {
    { "10 in 600x400: capped", { 0, 0, 600, 400 }, 10, { 0, 0, 150, 60 }, 4 },
    { "40 in 600x400: no cap", { 0, 0, 600, 400 }, 40, { 0, 0, 120, 48 }, 5 },
    { "1 in 1000x100: both caps", { 0, 0, 1000, 100 }, 1, { 0, 0, 150, 60 }, 6 },
    { "offset area", { 50, 70, 650, 470 }, 40, { 0, 0, 120, 48 }, 5 },
    { "no objects", { 0, 0, 600, 400 }, 0, { 0, 0, 0, 0 }, 0 },
    { "empty area", { 0, 0, 0, 0 }, 5, { 0, 0, 0, 0 }, 0 },
    { "inverted area", { 600, 400, 0, 0 }, 5, { 0, 0, 0, 0 }, 0 },
    { "inverted height only", { 0, 400, 600, 0 }, 5, { 0, 0, 0, 0 }, 0 },
    { "below 3 square pixels each", { 0, 0, 2, 1 }, 1, { 0, 0, 0, 0 }, 0 },
    { "many in a small area", { 0, 0, 100, 100 }, 5000, { 0, 0, 0, 0 }, 0 },
    { "huge area does not overflow", { 0, 0, 60000, 60000 }, 3, { 0, 0, 150, 60 }, 400 },
};

TEST(ButtonAreaGrid, CellsColumnsAndCaps)
{
    for (const GridCase& c : GridCases) {
        ButtonArea area(nullptr);
        area.AvailableArea = c.area;
        CRect cell;
        // Starts at a value no row expects, so a call that leaves columns unwritten fails even
        // where 0 is due.
        int columns = -1;
        area.ComputeCappedGrid(c.count, cell, columns);
        EXPECT_EQ(CRect(c.cell), cell) << c.what << ": " << cell.Width() << "x" << cell.Height();
        EXPECT_EQ(c.columns, columns) << c.what;
    }
}

// ComputeCappedGrid answers 0 columns for an inverted area; ComputeGrid instead must leave cell
// and columns untouched when there is no grid.
TEST(ButtonAreaGrid, NoGridLeavesTheCallersValues)
{
    ButtonArea area(nullptr);
    area.AvailableArea = CRect(300, 200, 0, 0);
    CRect cell(1, 2, 3, 4);
    int columns = 7;
    area.ComputeGrid(4, cell, columns);
    EXPECT_EQ(CRect(1, 2, 3, 4), cell);
    EXPECT_EQ(7, columns);
    ButtonArea fresh(nullptr);      // constructed empty: no grid before the host sets an area
    fresh.ComputeGrid(4, cell, columns);
    EXPECT_EQ(7, columns);
}

TEST(ButtonAreaGrid, IdsStayWithinSixteenBitsAndClearOfDialogIds)
{
    const struct {
        // The ids run from 63000 and repeat after 2,535 positions: 2537 - 2535 = 2 gives 63002
        // again, and 5070 is two full rounds. The highest, 65534, still fits the 16 bits
        // WM_COMMAND has for a control id.
        int position, id;
    } ids[] = { { 0, 63000 }, { 2, 63002 }, { 2534, 65534 }, { 2535, 63000 }, { 2537, 63002 }, { 5070, 63000 } };
    for (const auto& c : ids)
        EXPECT_EQ(c.id, ButtonArea::ButtonId(c.position)) << c.position;
}

// A dialog that hosts a grid and records what the grid tells it.
class GridDialog : public EmptyDialog, public ButtonAreaHost {
public:
    GridDialog() : area(this) {}
    void OnButtonClicked(ObjectButton* button, _IPersistentObjectPtr object) override
    {
        // The object and the id are recorded before the grid may be emptied, because the button
        // cannot be relied on after RemoveAllButtons.
        clicked.push_back(object);
        clickedIds.push_back(button->GetDlgCtrlID());
        if (removeOnClick)
            area.RemoveAllButtons();
    }
    void OnButtonCreated(ObjectButton* button, _IPersistentObjectPtr object) override
    {
        (void)object;
        created.push_back(button);
        EXPECT_FALSE(button->IsWindowVisible() && !button->GetParent()->IsWindowVisible());
    }
    // The message map sends WM_COMMAND in the grid's id range here, so a count above 0 shows that
    // a button's command leaked to the dialog.
    void OnGridCommand() { ++gridCommands; }

    int ChildCount() const
    {
        int n = 0;
        // Walks the real child windows, hidden ones included, so windows that the grid has
        // forgotten but not destroyed are counted too.
        for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            ++n;
        return n;
    }

    ButtonArea area;
    std::vector<_IPersistentObjectPtr> clicked;
    std::vector<int> clickedIds;
    std::vector<ObjectButton*> created;
    int gridCommands = 0;
    bool removeOnClick = false;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(GridDialog, EmptyDialog)
    ON_COMMAND_RANGE(ButtonArea::ID_OBJECT_BUTTON_FIRST, 0xFFFF, OnGridCommand)
END_MESSAGE_MAP()

ButtonAreaObjects MakeObjects(int n, std::vector<_IPersistentObjectPtr>* kept = nullptr)
{
    ButtonAreaObjects list;
    for (int i = 0; i < n; ++i) {
        _IPersistentObjectPtr o = TestObject::Make(("Item " + std::to_string(i)).c_str());
        // kept gives the test its own reference to each object, to compare pointers with and to
        // check the reference counts.
        if (kept)
            kept->push_back(o);
        list.push_back(ButtonAreaObject(o.GetInterfacePtr(), true));
    }
    return list;
}

CRect ChildRect(CWnd& parent, CWnd& child)
{
    CRect r;
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

// Clicks a button as a touch does: down and up at its centre, through the thread's queue.
void Tap(CWnd& button)
{
    CRect r;
    button.GetClientRect(&r);
    LPARAM at = MAKELPARAM(r.Width() / 2, r.Height() / 2);
    button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    button.PostMessage(WM_LBUTTONUP, 0, at);
    // The two messages are only posted above; pumping here means the click has been handled when
    // Tap returns.
    PumpMessages();
}

class ButtonAreaWindows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dialog.Make(640, 480)); }
    GridDialog dialog;
};

TEST_F(ButtonAreaWindows, TenObjectsFillFourColumnsOfCappedCells)
{
    dialog.area.AvailableArea = CRect(10, 20, 610, 420);
    dialog.area.SetObjects(MakeObjects(10));
    ASSERT_EQ(10u, dialog.area.GetButtonCount());
    ASSERT_EQ(10u, dialog.created.size());
    for (int i = 0; i < 10; ++i) {
        ObjectButton* b = dialog.area.GetButton(i);
        // Cells are filled row by row. Button 9 has column 1 and row 2, so it starts at (160, 140)
        // and ends at (308, 198): 2 pixels short of its cell each way, which makes the gap between
        // buttons.
        const int col = i % 4, row = i / 4;
        EXPECT_EQ(CRect(10 + col * 150, 20 + row * 60, 10 + col * 150 + 148, 20 + row * 60 + 58), ChildRect(dialog, *b))
            << i;
        EXPECT_EQ(63000 + i, b->GetDlgCtrlID());
        EXPECT_TRUE(b->IsWindowVisible());
        EXPECT_EQ(ANCHOR_LEFT | ANCHOR_TOP, b->m_anchor);
        CString text;
        b->GetWindowText(text);
        EXPECT_EQ(CString(("Item " + std::to_string(i)).c_str()), text);
        EXPECT_TRUE(b->GetStyle() & BS_MULTILINE);
        EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), b->GetStyle() & BS_TYPEMASK);
    }
}

TEST_F(ButtonAreaWindows, AnObjectListedTwiceGetsOneButtonInTheCellOfItsFirstPlace)
{
    std::vector<_IPersistentObjectPtr> kept;
    ButtonAreaObjects two = MakeObjects(2, &kept);
    ButtonAreaObjects list = { two[0], two[0], two[1] };
    dialog.area.AvailableArea = CRect(0, 0, 600, 400);
    dialog.area.SetObjects(list);
    ASSERT_EQ(2u, dialog.area.GetButtonCount());
    ObjectButton* first = dialog.area.GetButton(0);
    ObjectButton* second = dialog.area.GetButton(1);
    EXPECT_EQ(63000, first->GetDlgCtrlID());
    // The id follows the place in the list and not the number of buttons made: the second object
    // stands at place 2.
    EXPECT_EQ(63002, second->GetDlgCtrlID());
    CRect cell;
    int columns = 0;
    dialog.area.ComputeCappedGrid(3, cell, columns);
    // The second button begins 2 pixels after the first ends, the usual gap, so the duplicate
    // leaves no empty cell between them.
    EXPECT_EQ(ChildRect(dialog, *first).right + 2, ChildRect(dialog, *second).left);
}

TEST_F(ButtonAreaWindows, SetObjectsTwiceLeavesOnlyTheSecondFill)
{
    std::vector<_IPersistentObjectPtr> kept;
    dialog.area.AvailableArea = CRect(0, 0, 600, 400);
    dialog.area.SetObjects(MakeObjects(6, &kept));
    dialog.area.SetObjects(MakeObjects(3));     // without RemoveAllButtons first
    EXPECT_EQ(3u, dialog.area.GetButtonCount());
    EXPECT_EQ(3, dialog.ChildCount());
    // The objects of the first fill must be held by kept alone; a count above 1 means the refill
    // did not let go of them.
    for (const auto& o : kept)
        EXPECT_EQ(1u, static_cast<TestObject*>(o.GetInterfacePtr())->RefCount()) << "a forgotten button holds it";
}

TEST_F(ButtonAreaWindows, RelayoutMovesTheSameButtons)
{
    dialog.area.AvailableArea = CRect(0, 0, 300, 200);
    dialog.area.SetObjects(MakeObjects(10));
    ObjectButton* last = dialog.area.GetButton(9);
    HWND before = last->m_hWnd;
    dialog.area.AvailableArea = CRect(0, 0, 600, 400);
    dialog.area.Relayout();
    // The same window handle shows that Relayout moves buttons and does not make new ones. In the
    // wider area button 9 lands in column 1, row 2: 150 across, 120 down.
    EXPECT_EQ(before, dialog.area.GetButton(9)->m_hWnd);
    EXPECT_EQ(CRect(150, 120, 298, 178), ChildRect(dialog, *last));
}

TEST_F(ButtonAreaWindows, AClickReachesTheHostOnceAndNoCommandReachesTheDialog)
{
    std::vector<_IPersistentObjectPtr> kept;
    dialog.area.AvailableArea = CRect(0, 0, 600, 400);
    dialog.area.SetObjects(MakeObjects(3, &kept));
    Tap(*dialog.area.GetButton(1));
    ASSERT_EQ(1u, dialog.clicked.size());
    EXPECT_EQ(kept[1].GetInterfacePtr(), dialog.clicked[0].GetInterfacePtr());
    EXPECT_EQ(0, dialog.gridCommands);
}

TEST_F(ButtonAreaWindows, AClickHandlerMayRemoveAllButtons)
{
    // The handler takes the buttons away while one of them is still in the middle of its click, so
    // that button has to survive its own removal.
    dialog.removeOnClick = true;
    dialog.area.AvailableArea = CRect(0, 0, 600, 400);
    dialog.area.SetObjects(MakeObjects(4));
    Tap(*dialog.area.GetButton(2));
    EXPECT_EQ(1u, dialog.clicked.size());
    EXPECT_EQ(0u, dialog.area.GetButtonCount());
    EXPECT_EQ(0, dialog.ChildCount());
    // The grid can be filled again afterwards.
    dialog.area.SetObjects(MakeObjects(2));
    // removeOnClick is still set, so this second click empties the grid again.
    Tap(*dialog.area.GetButton(0));
    EXPECT_EQ(2u, dialog.clicked.size());
}

TEST_F(ButtonAreaWindows, AHostWithoutTheCallbacksStillGetsItsButtons)
{
    // This dialog does not derive from ButtonAreaHost, so the tap finds no one to tell and the
    // button must stay as it was.
    EmptyDialog plain;
    ASSERT_TRUE(plain.Make(300, 200));
    ButtonArea area(&plain);
    area.AvailableArea = CRect(0, 0, 300, 200);
    area.SetObjects(MakeObjects(2));
    ASSERT_EQ(2u, area.GetButtonCount());
    Tap(*area.GetButton(0));
    EXPECT_TRUE(area.GetButton(0)->IsWindowVisible());
}

// The grid in the hostable dialog base, as the receipt screen has it.
class BasicGridDialog : public CBasicDlg, public ButtonAreaHost {
public:
    BasicGridDialog() : area(this) {}
    BOOL Make()
    {
        // CreateIndirect wants the template on a 4-byte boundary. The three zero words behind
        // DLGTEMPLATE stand for no menu, the default dialog class and an empty title.
        alignas(4) static struct {
            DLGTEMPLATE t;
            WORD menu, cls, title;
        } tmpl;
        tmpl = {};
        tmpl.t.style = WS_CHILD | WS_VISIBLE;
        if (!CreateIndirect(&tmpl.t, CWnd::FromHandle(TestTopWindow())))
            return FALSE;
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 400, 300, 0);
        return TRUE;
    }
    void OnButtonClicked(ObjectButton*, _IPersistentObjectPtr object) override { clicked.push_back(object); }
    void OnButtonCreated(ObjectButton*, _IPersistentObjectPtr) override {}
    void OnOK() override { ++okCount; }  // the receipt screen's OK closes the sale

    ButtonArea area;
    std::vector<_IPersistentObjectPtr> clicked;
    int okCount = 0;
};

// A key typed on a focused key: through the host's loop, which hands the key-down to the
// dialog's view call and dispatches the rest but never Enter's key-down, or through the
// module's own loop, which pre-translates each message first.
void TypeOnKey(BasicGridDialog& dialog, HWND key, UINT vk, bool moduleLoop)
{
    // Both lParam values carry a repeat count of 1; the key-up also has the two top bits set, as
    // Windows does for a key being released.
    MSG down = { key, WM_KEYDOWN, vk, 0x00000001, 0, { 0, 0 } };
    MSG up = { key, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u), 0, { 0, 0 } };
    for (MSG* m : { &down, &up }) {
        if (moduleLoop) {
            // A message that PreTranslateMessage has taken must not be dispatched as well, or the
            // key would act twice.
            if (!dialog.PreTranslateMessage(m))
                ::DispatchMessageA(m);
        } else {
            if (m->message == WM_KEYDOWN)
                dialog.ForwardKeyDown(vk, 1, 0);
            // Space still gets its key-down dispatched after ForwardKeyDown; Enter's goes through
            // ForwardKeyDown alone.
            if (m->message != WM_KEYDOWN || vk != VK_RETURN)
                ::DispatchMessageA(m);
        }
        PumpMessages();
    }
}

TEST(ButtonAreaKeys, EnterAndSpaceOnAFocusedKeyPressItAsATouchDoes)
{
    const struct {
        const char* what;
        UINT vk;
        bool moduleLoop;
    } cases[] = {
        { "Enter, host's loop", VK_RETURN, false },
        { "Enter, module's loop", VK_RETURN, true },
        { "Space, host's loop", VK_SPACE, false },
        { "Space, module's loop", VK_SPACE, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, so no recorded click is carried over.
        BasicGridDialog dialog;
        ASSERT_TRUE(dialog.Make());
        std::vector<_IPersistentObjectPtr> kept;
        dialog.area.AvailableArea = CRect(0, 0, 400, 300);
        dialog.area.SetObjects(MakeObjects(3, &kept));
        ObjectButton* key = dialog.area.GetButton(1);
        ::SetForegroundWindow(TestTopWindow());
        dialog.GotoDlgCtrl(key);
        ASSERT_EQ(key->m_hWnd, ::GetFocus());
        TypeOnKey(dialog, key->m_hWnd, c.vk, c.moduleLoop);
        // Key-down and key-up together must count as one press.
        ASSERT_EQ(1u, dialog.clicked.size());
        EXPECT_EQ(kept[1].GetInterfacePtr(), dialog.clicked[0].GetInterfacePtr());
        EXPECT_EQ(key->m_hWnd, ::GetFocus());   // as after a touch
        dialog.area.RemoveAllButtons();
        dialog.DestroyWindow();
    }
}

// Enter on the last of 2,538 keys, as the receipt screen gets it through either loop: that
// key is pressed, and nothing reaches the dialog as its OK (the keys' ids stay clear of it).
TEST(ButtonAreaKeys, EnterOnTheLastOf2538ButtonsSellsItAndKeepsTheSaleOpen)
{
    for (bool moduleLoop : { false, true }) {
        SCOPED_TRACE(moduleLoop ? "module's loop" : "host's loop");
        BasicGridDialog dialog;
        ASSERT_TRUE(dialog.Make());
        // Thousands of visible windows are slow to make and to destroy one by one; the grid is
        // filled and removed while the dialog is hidden.
        dialog.ShowWindow(SW_HIDE);
        std::vector<_IPersistentObjectPtr> kept;
        dialog.area.AvailableArea = CRect(0, 0, 400, 300);
        // With 2,538 objects the ids have started again from 63000, and place 2537 has 63002.
        // Counted straight on it would be 65537, whose low 16 bits are 1, the value of IDOK: a
        // command from it would look like the dialog's OK.
        dialog.area.SetObjects(MakeObjects(2538, &kept));
        ASSERT_EQ(2538u, dialog.area.GetButtonCount());
        for (const auto& b : dialog.area.m_buttons) {
            const int id = b.second->GetDlgCtrlID();
            ASSERT_TRUE(id >= ButtonArea::ID_OBJECT_BUTTON_FIRST && id <= 0xFFFE) << id;
        }
        // This button shares the id 63002 with the third one, so comparing the clicked object with
        // kept[2537] also shows that the press was not traced by id to the wrong button.
        ObjectButton* last = dialog.area.GetButton(2537);
        dialog.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(TestTopWindow());
        dialog.GotoDlgCtrl(last);
        ASSERT_EQ(last->m_hWnd, ::GetFocus());
        TypeOnKey(dialog, last->m_hWnd, VK_RETURN, moduleLoop);
        EXPECT_EQ(0, dialog.okCount) << "Enter closed the sale";
        ASSERT_EQ(1u, dialog.clicked.size());
        EXPECT_EQ(kept[2537].GetInterfacePtr(), dialog.clicked[0].GetInterfacePtr());
        dialog.ShowWindow(SW_HIDE);
        dialog.area.RemoveAllButtons();
        dialog.DestroyWindow();
    }
}

} // namespace
