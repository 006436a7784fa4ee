// The object list control as the modules' dialogs use it: created by CLSID in a container
// window, loaded from the templates' stored properties, filled with columns and rows through
// the holders and wrappers, redrawn through its HideEvent sink, selected by calls and clicks.
#include "ControlTestSupport.h"
#include "ObjectListCtrl.h"
#include "WindowPng.h"

#include <gtest/gtest.h>

#include <Controls_ptr.h>

#include <map>

CComModule _Module;

namespace {

const CLSID ObjectListClsid = {0x95189F02, 0x3E30, 0x412A, {0xB6, 0x8B, 0xDC, 0xDA, 0x19, 0xAA, 0x17, 0x99}};

typedef _Intrf_Ptr<_ObjectListEventPTR<Shared<_IObjectListRowPtr>>, _IObjectListEvent> RowHolder;

// A row object of a test: any object the list can hold, compared by identity.
CComPtr<IUnknown> NewObject(const wchar_t* name)
{
    CComPtr<CComObject<TestNode>> node = TestNode::Make(name);
    return IdentityOf(static_cast<_IComponent*>(node.p));
}

class ObjectList : public SharedWindowTest {
protected:
    static void SetUpTestSuite()
    {
        SharedWindowTest::SetUpTestSuite();
        static _ATL_OBJMAP_ENTRY none[] = {{NULL, NULL, NULL, NULL, NULL, NULL}};
        _Module.Init(none, GetModuleHandleW(NULL), &LIBID_CONTROLSLib);
    }

    void SetUp() override
    {
        ASSERT_EQ(NULL, GetWindow(s_window->hwnd(), GW_CHILD)) << "a control window left behind";
    }

    // Embeds a list loaded from the receipt screen's stored properties.
    void Embed(IUnknown* made = nullptr)
    {
        StoredProperties p;
        p.strings = {L"{0960A9DD-DF82-457F-BF38-F8E02B764026}", L""};
        if (made)
            ASSERT_EQ(S_OK, container.Embed(made, DIID__DObjectListEvents, PropertyStream(p)));
        else
            ASSERT_EQ(S_OK, container.Create(ObjectListClsid, PropertyStream(p)));
        list = _IObjectListCtrlPtr::QueryFrom(container.control);
        ASSERT_TRUE(list != 0);
        CComQIPtr<_IObjectListSink> sinkSide(container.control);
        ASSERT_TRUE(sinkSide);
        ASSERT_EQ(S_OK, sinkSide->SetEventSink(&sink));
    }

    HWND ListView() const { return GetWindow(container.hwnd, GW_CHILD); }

    // The receipt's three columns and a row per (quantity, name, price).
    void ReceiptColumns()
    {
        list->AddColumn(L"Π ", L"Amount", 0, VT_R8, 0, 1, -1);
        list->AddColumn(L"Προιόντα", L"Name", 0, VT_BSTR, 0, 1, -1);
        list->AddColumn(L"Τιμή", L"Price", 0, VT_R8, 0, 1, -1);
    }
    RowHolder AddLine(double quantity, const wchar_t* name, double price, IUnknown* object)
    {
        RowHolder row = RowHolder::QueryFrom(list->AddRow(_variant_t(quantity), -1, -1));
        row->SetAlignment(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        if (object)
            row->SetObject(object);
        row->SetStyle(-1);
        row->GetCell(1)->SetValue(_variant_t(name));
        row->SetStyle(-1);
        row->GetCell(2)->SetValue(_variant_t(price));
        return row;
    }
    std::wstring Cell(long row, long column) { return std::wstring(list->GetCellText(row, column)); }

    RECT position = {10, 10, 300, 200};
    EmbeddedControl container{s_window->hwnd(), position};
    _IObjectListCtrlPtr list;
    RecordingSink sink;
};


TEST_F(ObjectList, IsRegisteredAsAControlWithItsEventSource)
{
    CLSID byProgId;
    ASSERT_EQ(S_OK, CLSIDFromProgID(L"Controls.ObjectList", &byProgId));
    EXPECT_TRUE(InlineIsEqualGUID(byProgId, ObjectListClsid));
    CComPtr<IProvideClassInfo2> info;
    ASSERT_EQ(S_OK, info.CoCreateInstance(ObjectListClsid));
    GUID source;
    ASSERT_EQ(S_OK, info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source));
    EXPECT_TRUE(InlineIsEqualGUID(source, DIID__DObjectListEvents));
    CComPtr<ITypeInfo> coclass;
    EXPECT_EQ(S_OK, info->GetClassInfo(&coclass));

    // Late bound, as a script reaches it: dispatch ids are the methods' places.
    CComQIPtr<IDispatch> dispatch(info);
    ASSERT_TRUE(dispatch);
    LPOLESTR name = const_cast<LPOLESTR>(L"GetRowCount");
    DISPID id = 0;
    ASSERT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id));
    EXPECT_EQ(19, id);
    DISPPARAMS none = {};
    CComVariant count;
    EXPECT_EQ(S_OK, dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &count,
                                     NULL, NULL));
    EXPECT_EQ(VT_I4, count.vt);
}

TEST_F(ObjectList, LoadsTheTemplatesStoredProperties)
{
    const struct {
        const char* what;
        StoredProperties p;
        HRESULT hr;
        const wchar_t* dataClass;
        const wchar_t* tableName;
        LONG cx;
    } cases[] = {
        {"receipt lines, 0x300", {0x300, true, 5927, 5239, {L"{0960A9DD-DF82-457F-BF38-F8E02B764026}", L""}},
         S_OK, L"{0960A9DD-DF82-457F-BF38-F8E02B764026}", L"", 5927},
        {"tellers, 0x300", {0x300, true, 10795, 5715, {L"{C72A13D0-F6C5-47C4-AA60-0B8A18F5B4E9}", L""}},
         S_OK, L"{C72A13D0-F6C5-47C4-AA60-0B8A18F5B4E9}", L"", 10795},
        {"teller orders, 0x800",
         {0x800, true, 19288, 8784, {L"{00492BF6-CB63-473C-B7FD-12104F6DB6F2}", L"TellersOrdersList"}}, S_OK,
         L"{00492BF6-CB63-473C-B7FD-12104F6DB6F2}", L"TellersOrdersList", 19288},
        {"unknown version", {0x500, true, 100, 100, {L"x", L"y"}}, E_FAIL, L"old", L"kept", 2000},
        {"short stream", {0x800, true, 100, 100, {L"x", L"y"}, 8, 3}, E_FAIL, L"old", L"kept", 2000},
        {"not a string", {0x300, true, 100, 100, {L"x", L"y"}, 3}, E_FAIL, L"old", L"kept", 2000},
    };
    for (const auto& c : cases) {
        _IObjectListCtrlPtr fresh(ObjectListClsid);
        ASSERT_TRUE(fresh != 0);
        fresh->SetDataClass(L"old");
        fresh->SetTableName(L"kept");
        CComQIPtr<IOleObject> object(fresh.GetInterfacePtr());
        SIZEL extent = {2000, 2000};
        object->SetExtent(DVASPECT_CONTENT, &extent);
        CComQIPtr<IPersistStreamInit> persist(fresh.GetInterfacePtr());
        EXPECT_EQ(c.hr, persist->Load(PropertyStream(c.p))) << c.what;
        EXPECT_EQ(std::wstring(c.dataClass), std::wstring(fresh->GetDataClass())) << c.what;
        EXPECT_EQ(std::wstring(c.tableName), std::wstring(fresh->GetTableName())) << c.what;
        object->GetExtent(DVASPECT_CONTENT, &extent);
        EXPECT_EQ(c.cx, extent.cx) << c.what;
    }
}

TEST_F(ObjectList, SavesWhatItLoads)
{
    StoredProperties p;
    p.version = 0x800;
    p.cx = 19288;
    p.cy = 8784;
    p.strings = {L"{00492BF6-CB63-473C-B7FD-12104F6DB6F2}", L"TellersOrdersList"};
    CComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(S_OK, persist.CoCreateInstance(ObjectListClsid));
    ASSERT_EQ(S_OK, persist->Load(PropertyStream(p)));
    CComPtr<IStream> saved;
    CreateStreamOnHGlobal(NULL, TRUE, &saved);
    ASSERT_EQ(S_OK, persist->Save(saved, TRUE));
    EXPECT_EQ(StreamBytes(PropertyStream(p)), StreamBytes(saved));
}

TEST_F(ObjectList, ShowsColumnsAndRowsOfObjects)
{
    Embed();
    EXPECT_EQ(0, list->GetFlags());
    ReceiptColumns();
    ASSERT_EQ(3, list->GetColumnCount());
    _IObjectListColumnPtr name = list->GetColumn(1);
    EXPECT_EQ(std::wstring(L"Name"), std::wstring(name->GetName()));
    EXPECT_EQ(VT_BSTR, name->GetTypeCode());
    EXPECT_EQ(std::wstring(L"Προιόντα"), std::wstring(name->GetTitle()));

    CComPtr<IUnknown> cafe = NewObject(L"cafe"), tea = NewObject(L"tea");
    sink.calls.clear();
    AddLine(2, L"CAFE", 6.2, cafe);
    AddLine(1, L"TEA", 5, tea);
    AddLine(3, L"no object", 1, nullptr);
    ASSERT_EQ(3, list->GetRowCount());
    // The user's locale (Greek) writes the numbers.
    EXPECT_EQ(L"2", Cell(0, 0));
    EXPECT_EQ(L"CAFE", Cell(0, 1));
    EXPECT_EQ(L"6,2", Cell(0, 2));
    RowHolder second = RowHolder::QueryFrom(list->GetRow(1));
    EXPECT_EQ(IdentityOf(tea), IdentityOf(second->GetObject().GetInterfacePtr()));
    EXPECT_EQ(1, second->GetRowIndex());
    EXPECT_EQ(DT_RIGHT | DT_VCENTER | DT_SINGLELINE, second->GetAlignment());
    EXPECT_THROW(second->GetCell(3), _com_error) << "three columns, three cells";
    EXPECT_THROW(list->GetRow(3), _com_error);
    EXPECT_EQ(3, ListView_GetItemCount(ListView()));

    // The list view shows the rows as they are.
    list->Refresh();
    HWND view = ListView();
    RECT rc;
    ListView_GetItemRect(view, 0, &rc, LVIR_BOUNDS);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), PixelAt(view, rc.right - 2, (rc.top + rc.bottom) / 2));

    // RemoveRow takes the object's row out and tells the dialog.
    EXPECT_EQ(S_OK, list->RemoveRow(cafe.p));
    EXPECT_EQ(2, list->GetRowCount());
    EXPECT_EQ(L"TEA", Cell(0, 1));
    EXPECT_EQ(S_FALSE, list->RemoveRow(cafe.p)) << "no row of it any more";
    EXPECT_EQ(0, second->GetRowIndex());
    EXPECT_EQ((std::vector<std::string>{"removed its object from the list"}), sink.calls);

    sink.calls.clear();
    list->Clear();
    EXPECT_EQ(0, list->GetRowCount());
    EXPECT_EQ(0, ListView_GetItemCount(ListView()));
    EXPECT_EQ(-1, second->GetRowIndex()) << "a row that left the list says so";
    EXPECT_EQ(3, list->GetColumnCount()) << "Clear keeps the columns";
    EXPECT_EQ((std::vector<std::string>{"cleared"}), sink.calls);
}

// A scan adds a row to a long receipt: the list paints that row, not the whole list, and a
// refresh with nothing changed paints nothing.
TEST_F(ObjectList, PaintsOnlyTheRowThatChanged)
{
    Embed();
    ReceiptColumns();
    for (int i = 0; i < 5; ++i)
        AddLine(1, L"TEA", 5, nullptr);
    list->Refresh();
    HWND view = ListView();
    UpdateWindow(view);
    RECT update = {};
    ASSERT_FALSE(GetUpdateRect(view, &update, FALSE));

    list->Refresh();
    EXPECT_FALSE(GetUpdateRect(view, &update, FALSE)) << "nothing changed";

    RowHolder third = RowHolder::QueryFrom(list->GetRow(2));
    third->GetCell(1)->SetValue(_variant_t(L"TOA"));
    list->Refresh();
    RECT row = {};
    ListView_GetItemRect(view, 2, &row, LVIR_BOUNDS);
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE));
    EXPECT_EQ(row.top, update.top);
    EXPECT_EQ(row.bottom, update.bottom);
    UpdateWindow(view);
    EXPECT_EQ(L"TOA", Cell(2, 1));

    // Changed again after that paint, the row is painted again, once for all its cells.
    third->GetCell(1)->SetValue(_variant_t(L"TOE"));
    third->GetCell(2)->SetValue(_variant_t(6.0));
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE)) << "changed after a paint";
    EXPECT_EQ(row.top, update.top);
    EXPECT_EQ(row.bottom, update.bottom);
    UpdateWindow(view);
    third->GetCell(1)->SetValue(_variant_t(L"TOA"));
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE)) << "and after the next";
    UpdateWindow(view);

    AddLine(2, L"CAFE", 5, nullptr);
    list->Refresh();
    ListView_GetItemRect(view, 5, &row, LVIR_BOUNDS);
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE));
    EXPECT_GE(update.top, row.top) << "the rows above the new one stay as they are";
    UpdateWindow(view);
    EXPECT_EQ(6, list->GetRowCount());
    EXPECT_EQ(6, ListView_GetItemCount(view));
    EXPECT_EQ(L"CAFE", Cell(5, 1));

    // A text wider than its column widens the column: then the whole list is painted again.
    third->GetCell(1)->SetValue(_variant_t(L"A product with a name much wider than the others"));
    list->Refresh();
    RECT first = {};
    ListView_GetItemRect(view, 0, &first, LVIR_BOUNDS);
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE));
    EXPECT_LE(update.top, first.top) << "every row moves its later cells";
}

// The thumb of the list's own bar, found by its colour down the middle of the strip beside the
// list view, in the control's client coordinates; top -1 when no thumb shows.
struct Span {
    int top = -1, bottom = -1;
    bool operator==(const Span& o) const { return top == o.top && bottom == o.bottom; }
};

RECT ListViewPlace(HWND control, HWND view)
{
    RECT place;
    GetWindowRect(view, &place);
    MapWindowPoints(NULL, control, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

Span ThumbOf(HWND control, HWND view)
{
    RECT client;
    GetClientRect(control, &client);
    const RECT list = ListViewPlace(control, view);
    Span span;
    if (list.right >= client.right)
        return span;
    UpdateWindow(control);
    const int x = (list.right + client.right) / 2;
    HDC dc = GetDC(control);
    for (int y = 0; y < list.bottom; ++y) {
        if (GetPixel(dc, x, y) == GetSysColor(COLOR_BTNSHADOW)) {
            if (span.top < 0)
                span.top = y;
            span.bottom = y + 1;
        }
    }
    ReleaseDC(control, dc);
    return span;
}

// The last row shows whole and, when the rows fill the view, nothing shows past it.
void ExpectEndInView(HWND view, long rows, const char* when)
{
    RECT last, client;
    ListView_GetItemRect(view, rows - 1, &last, LVIR_BOUNDS);
    GetClientRect(view, &client);
    EXPECT_LE(last.bottom, client.bottom) << when << ": the last row shows whole";
    if (rows > ListView_GetCountPerPage(view)) {
        EXPECT_GT(last.bottom + last.bottom - last.top, client.bottom) << when << ": no empty row below the last";
    }
}

// A list longer than its view scrolls with a bar of its own beside the list view (no system
// bar, whose drawing under Wine costs as much as the whole list): its thumb shows where the
// view is, and the wheel, the keys, a drag of the thumb and a press on the track reach every
// row and no further.
TEST_F(ObjectList, ScrollsWithABarOfItsOwn)
{
    Embed();
    ReceiptColumns();
    HWND view = ListView(), control = container.hwnd;
    RECT area;
    GetClientRect(control, &area);
    for (int i = 0; i < 3; ++i)
        AddLine(1, L"TEA", 5, nullptr);
    EXPECT_EQ(area.right, ListViewPlace(control, view).right) << "a list that shows every row has no bar";
    EXPECT_EQ(-1, ThumbOf(control, view).top);

    // A row added below a list that shows its end comes into view, row after row.
    const int perPage = ListView_GetCountPerPage(view);
    const long rows = 3 * perPage;
    for (long i = 3; i < rows; ++i) {
        AddLine(2, L"CAFE", 5, nullptr);
        ExpectEndInView(view, i + 1, "adding");
    }
    list->Refresh();
    EXPECT_FALSE(GetWindowLongPtrW(view, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) << "no system bar";
    const RECT place = ListViewPlace(control, view);
    EXPECT_EQ(area.right - GetSystemMetrics(SM_CXVSCROLL), place.right) << "the bar's strip beside the list view";
    const int strip = (place.right + area.right) / 2;
    Span thumb = ThumbOf(control, view);
    ASSERT_GE(thumb.top, 0) << "a thumb shows";
    EXPECT_EQ(place.bottom, thumb.bottom) << "at the end of the track: the list shows its end";
    EXPECT_NEAR((place.bottom - place.top) / 3, thumb.bottom - thumb.top, 2) << "a third of the rows in view";
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), PixelAt(control, strip, 2)) << "the track above it";

    // The wheel turns by the system's lines a notch, and stops at either end.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const long lastTop = rows - perPage;
    const struct {
        int notches;
        long top;
    } turns[] = {{1, lastTop - static_cast<long>(lines)}, {-1, lastTop}, {-100, lastTop}, {100, 0}, {1, 0}};
    for (const auto& turn : turns) {
        SendMessageW(view, WM_MOUSEWHEEL, MAKEWPARAM(0, turn.notches * WHEEL_DELTA), MAKELPARAM(50, 50));
        EXPECT_EQ(turn.top, ListView_GetTopIndex(view)) << turn.notches << " notches";
    }
    thumb = ThumbOf(control, view);
    EXPECT_EQ(place.top, thumb.top) << "the thumb followed the wheel to the top";

    // A press on the track below the thumb goes a page down; a drag of the thumb to the end
    // of the track shows the last row, and one beyond it no more.
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(strip, place.bottom - 2));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(strip, place.bottom - 2));
    EXPECT_EQ(perPage, ListView_GetTopIndex(view));
    thumb = ThumbOf(control, view);
    const int grab = (thumb.top + thumb.bottom) / 2;
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(strip, grab));
    EXPECT_EQ(control, GetCapture()) << "the drag holds the mouse";
    SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(strip, grab + place.bottom));
    EXPECT_EQ(lastTop, ListView_GetTopIndex(view));
    ExpectEndInView(view, rows, "dragged to the end");
    SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(strip, grab - 2 * place.bottom));
    EXPECT_EQ(0, ListView_GetTopIndex(view)) << "dragged back to the top";
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(strip, 0));
    EXPECT_NE(control, GetCapture());
    EXPECT_EQ(place.top, ThumbOf(control, view).top);

    // Keys move the list view by themselves: the thumb follows.
    SetFocus(view);
    PostMessageW(view, WM_KEYDOWN, VK_END, 0);
    PumpMessages();
    ExpectEndInView(view, rows, "End");
    EXPECT_EQ(place.bottom, ThumbOf(control, view).bottom);

    // Rows taken from the end scroll the list back; once every row fits, the bar goes.
    for (long left = rows; left > 2; --left) {
        CComPtr<IUnknown> last = NewObject(L"last");
        RowHolder::QueryFrom(list->GetRow(left - 1))->SetObject(last.p);
        ASSERT_EQ(S_OK, list->RemoveRow(last.p));
        if (left - 1 >= perPage)
            ExpectEndInView(view, left - 1, "removing");
    }
    EXPECT_EQ(0, ListView_GetTopIndex(view));
    EXPECT_EQ(area.right, ListViewPlace(control, view).right) << "the bar went";
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), PixelAt(view, strip - place.left, place.bottom - 4))
        << "the list view took the strip's place";

    // Columns wider than the view: a bar below it, and a press on its track beside the thumb
    // moves the columns to the left.
    list->AddColumn(L"Wide", L"Wide", 2 * area.right, VT_BSTR, 0, 1, -1);
    const RECT narrower = ListViewPlace(control, view);
    EXPECT_EQ(area.bottom - GetSystemMetrics(SM_CYHSCROLL), narrower.bottom);
    RECT row;
    ListView_GetItemRect(view, 0, &row, LVIR_BOUNDS);
    EXPECT_EQ(0, row.left);
    const int below = (narrower.bottom + area.bottom) / 2;
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), PixelAt(control, 5, below)) << "the thumb at the left";
    WriteWindowPng(s_window->hwnd(), "object_list_scrolling.png", Capture::Screen);
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(narrower.right - 2, below));
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(narrower.right - 2, below));
    ListView_GetItemRect(view, 0, &row, LVIR_BOUNDS);
    EXPECT_LT(row.left, 0) << "scrolled to the right";
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), PixelAt(control, 5, below)) << "the thumb left the left end";
}

// Counts the rows the list view has the control draw, by row, while it lives.
class RowDraws {
public:
    explicit RowDraws(HWND control) : m_control(control)
    {
        s_counting = this;
        m_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
    }
    ~RowDraws()
    {
        SetWindowLongPtrW(m_control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_proc));
        s_counting = nullptr;
    }
    int Of(long row) const
    {
        const auto found = m_draws.find(row);
        return found == m_draws.end() ? 0 : found->second;
    }
    // The most draws of one row since the last Clear.
    int Most() const
    {
        int most = 0;
        for (const auto& row : m_draws)
            most = row.second > most ? row.second : most;
        return most;
    }
    void Clear() { m_draws.clear(); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_DRAWITEM)
            ++s_counting->m_draws[static_cast<long>(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemID)];
        return CallWindowProcW(s_counting->m_proc, hwnd, message, wParam, lParam);
    }
    static RowDraws* s_counting;
    HWND m_control;
    WNDPROC m_proc;
    std::map<long, int> m_draws;
};

RowDraws* RowDraws::s_counting = nullptr;

// A scan adds a row to a long receipt that shows its end: the rows above move up one row by a
// copy of their pixels, only the new row is drawn, once, with its cells, and the bar only when
// its thumb moves. Marks painted into the last row and into the bar's track tell what was copied
// and what drawn again.
TEST_F(ObjectList, AddsARowAtTheCostOfOneRow)
{
    Embed();
    ReceiptColumns();
    HWND view = ListView(), control = container.hwnd;
    RowDraws draws(control);
    const int perPage = ListView_GetCountPerPage(view);
    for (int i = 0; i <= perPage; ++i)
        AddLine(1, L"TEA", 5, nullptr);
    list->Refresh();
    UpdateWindow(view);
    const RECT place = ListViewPlace(control, view);
    RECT area;
    GetClientRect(control, &area);
    const int strip = (place.right + area.right) / 2;

    const COLORREF mark = RGB(1, 2, 3);
    int kept = 0, redrawn = 0;
    for (int i = 0; i < 300 && (kept < 3 || redrawn < 3); ++i) {
        const long rows = list->GetRowCount();
        RECT last;
        ListView_GetItemRect(view, rows - 1, &last, LVIR_BOUNDS);
        const int height = last.bottom - last.top, x = last.right - 3, y = last.bottom - 3;
        const Span before = ThumbOf(control, view);
        ASSERT_GT(before.top, place.top + 4) << "track above the thumb";
        HDC dc = GetDC(view);
        SetPixel(dc, x, y, mark);
        ASSERT_EQ(mark, GetPixel(dc, x, y));
        ReleaseDC(view, dc);
        dc = GetDC(control);
        SetPixel(dc, strip, place.top + 2, mark);
        ReleaseDC(control, dc);

        RowHolder added = RowHolder::QueryFrom(list->AddRow(_variant_t(2.0), -1, -1));
        RECT update = {};
        ListView_GetItemRect(view, rows, &last, LVIR_BOUNDS);
        ASSERT_TRUE(GetUpdateRect(view, &update, FALSE)) << "row " << rows + 1 << " is left for the next paint";
        EXPECT_LE(update.top, last.top);
        EXPECT_GE(update.bottom, last.bottom);
        added->GetCell(1)->SetValue(_variant_t(L"CAFE"));
        added->GetCell(2)->SetValue(_variant_t(5.0));
        list->Refresh();
        UpdateWindow(view);
        ExpectEndInView(view, rows + 1, "the new row");
        EXPECT_EQ(1, draws.Of(rows)) << "row " << rows + 1 << " drawn once";
        dc = GetDC(view);
        EXPECT_EQ(mark, GetPixel(dc, x, y - height)) << "row " << rows << " moved up by a copy";
        EXPECT_NE(mark, GetPixel(dc, x, y)) << "the new row was drawn";
        ReleaseDC(view, dc);
        const Span after = ThumbOf(control, view);
        dc = GetDC(control);
        const bool marked = GetPixel(dc, strip, place.top + 2) == mark;
        ReleaseDC(control, dc);
        if (before == after) {
            EXPECT_TRUE(marked) << "row " << rows + 1 << ": the bar looks the same and was drawn again";
            ++kept;
        } else {
            EXPECT_FALSE(marked) << "row " << rows + 1 << ": the thumb moved and the bar was not drawn";
            ++redrawn;
        }
    }
    EXPECT_GE(kept, 3);
    EXPECT_GE(redrawn, 3);
    const long rows = list->GetRowCount();
    EXPECT_EQ(rows, ListView_GetItemCount(view));

    // A row put in front moves the rows in view down by one: the row that comes in at the top
    // is drawn; taking it out moves them back.
    CComPtr<IUnknown> first = NewObject(L"first");
    RowHolder front = RowHolder::QueryFrom(list->AddRow(_variant_t(7.0), 0, -1));
    front->SetObject(first.p);
    RECT top, update;
    ListView_GetItemRect(view, ListView_GetTopIndex(view), &top, LVIR_BOUNDS);
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE));
    EXPECT_LE(update.top, top.top);
    UpdateWindow(view);
    EXPECT_EQ(L"7", Cell(0, 0));
    EXPECT_EQ(rows + 1, ListView_GetItemCount(view));
    EXPECT_EQ(S_OK, list->RemoveRow(first.p));
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE));
    EXPECT_LE(update.top, top.bottom);
    UpdateWindow(view);
    EXPECT_EQ(rows, ListView_GetItemCount(view));
    ExpectEndInView(view, rows, "after the front row went");

    // The last row taken off and the list redrawn, as a quantity key does: the rows in view move
    // down by one and are drawn at the next paint, each once.
    CComPtr<IUnknown> last = NewObject(L"last");
    RowHolder::QueryFrom(list->GetRow(rows - 1))->SetObject(last.p);
    UpdateWindow(view);
    draws.Clear();
    EXPECT_EQ(S_OK, list->RemoveRow(last.p));
    list->Redraw();
    UpdateWindow(view);
    EXPECT_EQ(rows - 1, ListView_GetItemCount(view));
    ExpectEndInView(view, rows - 1, "after the last row went");
    EXPECT_EQ(1, draws.Most()) << "a row in view was drawn more than once";
}

TEST_F(ObjectList, ColumnsFollowTheirSettings)
{
    Embed();
    list->AddColumn(L"Name", L"Name", 0, VT_BSTR, 0, 1, -1);
    list->AddColumn(L"Price", L"Price", 0, VT_R8, DT_RIGHT, 1, -1);
    RowHolder row = RowHolder::QueryFrom(list->AddRow(_variant_t(L"tea"), -1, -1));
    row->GetCell(1)->SetValue(_variant_t(3.5));
    HWND view = ListView();
    int fitted = ListView_GetColumnWidth(view, 0);

    // A column put in front moves the values with their columns.
    list->AddColumn(L"Code", L"Code", 50, VT_I4, 0, 1, 0);
    ASSERT_EQ(3, list->GetColumnCount());
    EXPECT_EQ(std::wstring(L"Code"), std::wstring(list->GetColumn(0)->GetName()));
    EXPECT_EQ(2, list->GetColumn(2)->GetIndex());
    EXPECT_EQ(L"", Cell(0, 0));
    EXPECT_EQ(L"tea", Cell(0, 1));
    EXPECT_EQ(L"3,5", Cell(0, 2));
    row->GetCell(2)->SetValue(_variant_t(0.750294464075383));  // a quantity from a priced label
    EXPECT_EQ(L"0,75", Cell(0, 2)) << "numbers are shown with at most three decimals";
    row->GetCell(2)->SetValue(_variant_t(3.5));
    EXPECT_EQ(50, ListView_GetColumnWidth(view, 0)) << "a given width stays";

    // Width 0 fits the column to its longest text at the next refresh; hidden ones take none.
    row->GetCell(1)->SetValue(_variant_t(L"a much longer product name than before"));
    list->Refresh();
    EXPECT_GT(ListView_GetColumnWidth(view, 1), fitted);
    // Fitting keeps each cell's measured width only until the cell changes.
    const int wide = ListView_GetColumnWidth(view, 1);
    row->GetCell(1)->SetValue(_variant_t(L"tea"));
    list->Refresh();
    EXPECT_LT(ListView_GetColumnWidth(view, 1), wide);
    list->AddColumn(L"Hidden", L"Hidden", 80, VT_BSTR, 0, 0, -1);
    EXPECT_EQ(0, ListView_GetColumnWidth(view, 3));

    // Numbers sit to the right unless a cell says otherwise.
    EXPECT_EQ(DT_RIGHT, RowHolder::QueryFrom(list->GetRow(0))->GetCell(2)->GetAlignment() & DT_RIGHT);

    // More than one row can be selected only when the flags say so.
    EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & LVS_SINGLESEL);
    list->SetFlags(ObjectListMultiSelect | ObjectListGridLines);
    EXPECT_EQ(ObjectListMultiSelect | ObjectListGridLines, list->GetFlags());
    EXPECT_FALSE(GetWindowLongPtrW(view, GWL_STYLE) & LVS_SINGLESEL);

    list->RemoveAllColumns();
    EXPECT_EQ(0, list->GetColumnCount());
    EXPECT_EQ(1, row->GetCellCount()) << "a row without columns keeps only its own cell";
    EXPECT_THROW(row->GetCell(1), _com_error);
}

TEST_F(ObjectList, RedrawRefillsEveryRowOfAnObjectThroughTheSink)
{
    Embed();
    ReceiptColumns();
    CComPtr<IUnknown> cafe = NewObject(L"cafe"), tea = NewObject(L"tea");
    AddLine(2, L"CAFE", 5, cafe);
    AddLine(1, L"free text", 0, nullptr);
    AddLine(1, L"TEA", 3, tea);
    // The dialog refills a row from its object: here the quantity of each goes up by one.
    sink.onRow = [](HideEventRow& row) {
        double quantity = row->GetValue();
        row->SetValue(_variant_t(quantity + 1));
    };
    EXPECT_EQ(S_OK, list->Redraw());
    EXPECT_EQ((std::vector<std::string>{"row", "row"}), sink.calls) << "rows without an object are not asked";
    EXPECT_EQ(L"3", Cell(0, 0));
    EXPECT_EQ(L"1", Cell(1, 0));
    EXPECT_EQ(L"2", Cell(2, 0));
    // The refilled rows are painted together; a row changed afterwards is marked by itself.
    HWND view = ListView();
    RECT update = {}, first = {}, last = {};
    ListView_GetItemRect(view, 0, &first, LVIR_BOUNDS);
    ListView_GetItemRect(view, 2, &last, LVIR_BOUNDS);
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE));
    EXPECT_LE(update.top, first.top);
    EXPECT_GE(update.bottom, last.bottom);
    UpdateWindow(view);
    RowHolder::QueryFrom(list->GetRow(2))->GetCell(1)->SetValue(_variant_t(L"TOA"));
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE)) << "a change after the redraw";
    EXPECT_EQ(last.top, update.top);
    UpdateWindow(view);

    // A dialog that clears the list from its callback ends the redraw cleanly.
    sink.calls.clear();
    sink.onRow = [this](HideEventRow&) { list->Clear(); };
    EXPECT_EQ(S_OK, list->Redraw());
    EXPECT_EQ((std::vector<std::string>{"row", "cleared"}), sink.calls);

    // Without a sink, and after the container let the control go, nobody is called.
    AddLine(2, L"CAFE", 5, cafe);
    sink.calls.clear();
    CComQIPtr<_IObjectListSink> sinkSide(container.control);
    EXPECT_EQ(S_OK, sinkSide->SetEventSink(NULL));
    EXPECT_EQ(S_OK, list->Redraw());
    EXPECT_EQ(S_OK, sinkSide->SetEventSink(&sink));
    container.Unembed();
    EXPECT_EQ(S_OK, list->Redraw());
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(ObjectList, SurvivesASinkThatThrows)
{
    // The control made in this module: an exception can only come back within one module.
    CComObject<ObjectListCtrl>* made = nullptr;
    ASSERT_EQ(S_OK, CComObject<ObjectListCtrl>::CreateInstance(&made));
    CComPtr<IUnknown> hold(made->GetUnknown());
    Embed(hold);
    ReceiptColumns();
    CComPtr<IUnknown> cafe = NewObject(L"cafe");
    AddLine(2, L"CAFE", 5, cafe);
    AddLine(1, L"TEA", 3, NewObject(L"tea"));
    sink.throwing = true;
    EXPECT_EQ(S_OK, list->Redraw());
    EXPECT_EQ(2u, sink.calls.size()) << "every row is asked although the first call threw";
    EXPECT_EQ(S_OK, list->SelectRow(1));
    EXPECT_EQ(S_OK, list->RemoveRow(cafe.p));
    EXPECT_EQ(S_OK, list->Clear());
    EXPECT_EQ(0, list->GetRowCount());
    AddLine(4, L"after", 1, nullptr);
    EXPECT_EQ(L"4", Cell(0, 0));
}

TEST_F(ObjectList, SelectsRowsByCallAndByClick)
{
    Embed();
    ReceiptColumns();
    CComPtr<IUnknown> cafe = NewObject(L"cafe"), tea = NewObject(L"tea");
    EXPECT_EQ(S_FALSE, list->SelectRow(0)) << "the first row of an empty list";
    AddLine(2, L"CAFE", 5, cafe);
    AddLine(1, L"TEA", 3, tea);
    list->Refresh();
    EXPECT_EQ(-1, list->GetSelectedIndex());
    EXPECT_EQ(0, list->GetSelectedRows()->GetCount());

    EXPECT_EQ(S_OK, list->SelectRow(1));
    EXPECT_EQ(1, list->GetSelectedIndex());
    _IItemCollectionPtr selected = list->GetSelectedRows();
    ASSERT_EQ(1, selected->GetCount());
    EXPECT_EQ(IdentityOf(tea), IdentityOf(selected->Item(1).GetInterfacePtr()));
    EXPECT_TRUE(selected->Item(2) == 0) << "past the end: no object, no error";
    EXPECT_EQ((std::vector<std::string>{"selected 1"}), sink.calls);
    ASSERT_EQ(1u, container.events->m_events.size());
    EXPECT_EQ(1, container.events->m_events[0].dispid);
    EXPECT_EQ(S_FALSE, list->SelectRow(2));
    EXPECT_EQ(1, list->GetSelectedIndex());

    // The selected row shows in the highlight colour, the other one does not.
    HWND view = ListView();
    RECT first, second;
    ListView_GetItemRect(view, 0, &first, LVIR_BOUNDS);
    ListView_GetItemRect(view, 1, &second, LVIR_BOUNDS);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), PixelAt(view, second.right - 3, second.top + 2));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), PixelAt(view, first.right - 3, first.top + 2));

    // A click on the first row's name selects it and tells the dialog where it was.
    sink.calls.clear();
    container.events->m_events.clear();
    RECT nameCell;
    ListView_GetSubItemRect(view, 0, 1, LVIR_BOUNDS, &nameCell);
    LPARAM at = MAKELPARAM(nameCell.left + 5, (nameCell.top + nameCell.bottom) / 2);
    PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(view, WM_LBUTTONUP, 0, at);
    PumpMessages();
    EXPECT_EQ(0, list->GetSelectedIndex());
    EXPECT_EQ((std::vector<std::string>{"click 0 1", "selected 0"}), sink.calls);
    EXPECT_EQ(1u, container.events->m_events.size()) << "one event for the change";

    // The keyboard moves the selection too; a double click reports its row.
    sink.calls.clear();
    SetFocus(view);
    PostMessageW(view, WM_KEYDOWN, VK_DOWN, 0);
    PumpMessages();
    EXPECT_EQ(1, list->GetSelectedIndex());
    EXPECT_EQ((std::vector<std::string>{"key 40", "selected 1"}), sink.calls);
    sink.calls.clear();
    PostMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    PostMessageW(view, WM_LBUTTONUP, 0, at);
    PumpMessages();
    ASSERT_FALSE(sink.calls.empty());
    EXPECT_EQ("double 0", sink.calls.back());

    WriteWindowPng(s_window->hwnd(), "object_list.png", Capture::Screen);
}

}  // namespace

