// The object list's scrolling: the list view's share of the control, the bars, the wheel and
// the thumbs following the list view's position.
#include "ListScroller.h"

#include <BestEffort.h>

#include <windowsx.h>

namespace {

// The list view's positions, without scroll bars that would show them.
const int FarEnd = 0x3FFFFFFF;

// Questions put to the list view (the control asks several for every row it adds) move
// nothing: its position is compared around every other message only.
bool AsksOnly(UINT message)
{
    switch (message) {
    case LVM_GETITEMCOUNT:
    case LVM_GETTOPINDEX:
    case LVM_GETCOUNTPERPAGE:
    case LVM_GETHEADER:
    case LVM_GETCOLUMNWIDTH:
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT:
    case LVM_GETNEXTITEM:
    case LVM_GETITEMSTATE:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
        return true;
    default:
        return false;
    }
}

// The list view paints at once after it scrolls; while held, its update region waits for the
// next paint instead.
class PaintHold {
public:
    explicit PaintHold(bool& holding) : m_holding(holding) { m_holding = true; }
    ~PaintHold() { m_holding = false; }
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

private:
    bool& m_holding;
};

}  // namespace

void ListScroller::Attach(HWND control, HWND list)
{
    m_control = control;
    m_list = list;
    m_dragging = nullptr;
    m_wheel = 0;
    // The list view (made with LVS_NOSCROLL) sets no range of its own: a range it never reaches
    // lets it take any position. Setting it shows the bars; they are hidden again at once.
    SCROLLINFO unreached = {sizeof unreached, SIF_RANGE, 0, FarEnd, 0, 0, 0};
    SetScrollInfo(list, SB_VERT, &unreached, FALSE);
    SetScrollInfo(list, SB_HORZ, &unreached, FALSE);
    ShowScrollBar(list, SB_BOTH, FALSE);
    // Subclassed by hand: a subclass of the common controls finds its data in a window
    // property, which costs Wine a call to its server for every message to the list view.
    SetWindowLongPtrW(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
}

void ListScroller::Detach()
{
    if (m_list && m_listProc) {
        SetWindowLongPtrW(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_listProc));
        SetWindowLongPtrW(m_list, GWLP_USERDATA, 0);
    }
    m_list = NULL;
    m_listProc = nullptr;
    m_control = NULL;
    m_dragging = nullptr;
    const RECT none = {};
    m_vertical.Place(none);
    m_horizontal.Place(none);
    m_corner = none;
}

LRESULT CALLBACK ListScroller::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListScroller* self = reinterpret_cast<ListScroller*>(GetWindowLongPtrW(list, GWLP_USERDATA));
    if (!self || !self->m_listProc)
        return DefWindowProcW(list, message, wParam, lParam);
    const WNDPROC listProc = self->m_listProc;
    LRESULT result = 0;
    BestEffort(Dropped::AtSystemFrame, [&] {
        if (message == WM_MOUSEWHEEL) {
            self->Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
            return;
        }
        if (message == WM_NCDESTROY) {
            self->Detach();
            result = CallWindowProcW(listProc, list, message, wParam, lParam);
            return;
        }
        if (message == WM_PAINT) {
            // Left unpainted, the update region stays for the paint that follows.
            if (self->m_holdingPaint)
                return;
            ++self->m_generation;
        }
        if (AsksOnly(message)) {
            result = CallWindowProcW(listProc, list, message, wParam, lParam);
            return;
        }
        const int top = GetScrollPos(list, SB_VERT), left = GetScrollPos(list, SB_HORZ);
        result = CallWindowProcW(listProc, list, message, wParam, lParam);
        // Keys, clicks and ensure-visible move the list view by themselves.
        if (self->m_list == list && (top != GetScrollPos(list, SB_VERT) || left != GetScrollPos(list, SB_HORZ))) {
            ++self->m_generation;
            self->Follow();
        }
    });
    return result;
}

long ListScroller::Rows() const
{
    return static_cast<long>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
}

long ListScroller::RowsPerPage() const
{
    return static_cast<long>(SendMessageW(m_list, LVM_GETCOUNTPERPAGE, 0, 0));
}

long ListScroller::TopRow() const
{
    return static_cast<long>(SendMessageW(m_list, LVM_GETTOPINDEX, 0, 0));
}

int ListScroller::ColumnsWidth() const
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    int width = 0;
    for (int i = 0; i < columns; ++i)
        width += static_cast<int>(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, i, 0));
    return width;
}

int ListScroller::ViewWidth() const
{
    RECT client = {};
    GetClientRect(m_list, &client);
    return client.right;
}

void ListScroller::LayOut()
{
    if (!m_list)
        return;
    RECT area = {}, window = {}, client = {};
    GetClientRect(m_control, &area);
    GetWindowRect(m_list, &window);
    GetClientRect(m_list, &client);
    // The list view's border, and where its rows begin (below the header).
    const int frameX = (window.right - window.left) - client.right;
    const int frameY = (window.bottom - window.top) - client.bottom;
    const long rows = Rows();
    const int width = ColumnsWidth();
    RECT first = {};
    first.left = LVIR_BOUNDS;
    const long top = TopRow();
    const bool measured = rows > 0 && SendMessageW(m_list, LVM_GETITEMRECT, top, reinterpret_cast<LPARAM>(&first));
    const int rowHeight = measured ? first.bottom - first.top : 0;
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // A bar takes room from the other direction: twice over settles it.
    bool vertical = false, horizontal = false;
    int w = area.right, h = area.bottom;
    for (int pass = 0; pass < 2; ++pass) {
        w = area.right - (vertical ? barWidth : 0);
        h = area.bottom - (horizontal ? barHeight : 0);
        vertical = rowHeight > 0 && rows > (h - frameY - first.top) / rowHeight;
        horizontal = width > w - frameX;
        w = area.right - (vertical ? barWidth : 0);
        h = area.bottom - (horizontal ? barHeight : 0);
    }
    if (w < 0)
        w = 0;
    if (h < 0)
        h = 0;
    if (w != window.right - window.left || h != window.bottom - window.top)
        MoveWindow(m_list, 0, 0, w, h, TRUE);

    RECT right = {}, below = {}, corner = {};
    if (vertical)
        SetRect(&right, w, 0, area.right, h);
    if (horizontal)
        SetRect(&below, 0, h, w, area.bottom);
    if (vertical && horizontal)
        SetRect(&corner, w, h, area.right, area.bottom);
    const RECT places[3][2] = {{m_vertical.Strip(), right}, {m_horizontal.Strip(), below}, {m_corner, corner}};
    for (const auto& place : places) {
        if (!EqualRect(&place[0], &place[1])) {
            InvalidateRect(m_control, &place[0], FALSE);
            InvalidateRect(m_control, &place[1], FALSE);
        }
    }
    m_vertical.Place(right);
    m_horizontal.Place(below);
    m_corner = corner;

    // Rows or columns that went, or a view that grew, leave no empty space past the end.
    const long lastTop = rows - RowsPerPage();
    if (TopRow() > (lastTop > 0 ? lastTop : 0)) {
        // Painted with what else changed (a row that went is drawn over at the next paint).
        PaintHold hold(m_holdingPaint);
        ScrollToRow(lastTop);
    }
    if (GetScrollPos(m_list, SB_HORZ) > 0)
        ScrollToX(GetScrollPos(m_list, SB_HORZ));
    Follow(width);  // scrolling moves no column
}

bool ListScroller::ShowsEnd() const
{
    if (!m_list)
        return false;
    const long rows = Rows();
    return rows == 0 || TopRow() + RowsPerPage() >= rows;
}

void ListScroller::ScrollToRow(long top)
{
    if (!m_list)
        return;
    const long rows = Rows(), lastTop = rows - RowsPerPage();
    if (top > lastTop)
        top = lastTop;
    if (top < 0)
        top = 0;
    const long now = TopRow();
    RECT row = {};
    row.left = LVIR_BOUNDS;
    if (top == now || !SendMessageW(m_list, LVM_GETITEMRECT, now, reinterpret_cast<LPARAM>(&row)))
        return;
    SendMessageW(m_list, LVM_SCROLL, 0, static_cast<LPARAM>((top - now) * (row.bottom - row.top)));
}

void ListScroller::ShowNewRow(long row)
{
    if (!m_list)
        return;
    PaintHold hold(m_holdingPaint);
    SendMessageW(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void ListScroller::ScrollToX(long x)
{
    const long last = ColumnsWidth() - ViewWidth();
    if (x > last)
        x = last;
    if (x < 0)
        x = 0;
    const long now = GetScrollPos(m_list, SB_HORZ);
    if (x != now)
        SendMessageW(m_list, LVM_SCROLL, static_cast<WPARAM>(x - now), 0);
}

void ListScroller::ScrollTo(const ListScrollBar& bar, long first)
{
    if (&bar == &m_vertical)
        ScrollToRow(first);
    else
        ScrollToX(first);
}

void ListScroller::Wheel(int delta)
{
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    m_wheel += delta;
    const int notches = m_wheel / WHEEL_DELTA;
    m_wheel -= notches * WHEEL_DELTA;
    if (notches == 0)
        return;
    const long step = lines == WHEEL_PAGESCROLL ? RowsPerPage() : static_cast<long>(lines);
    ScrollToRow(TopRow() - notches * step);
}

void ListScroller::Follow(int columnsWidth)
{
    if (!m_list)
        return;
    if (m_vertical.Show(TopRow(), RowsPerPage(), Rows()))
        InvalidateRect(m_control, &m_vertical.Strip(), FALSE);
    if (columnsWidth < 0)
        columnsWidth = ColumnsWidth();
    if (m_horizontal.Show(GetScrollPos(m_list, SB_HORZ), ViewWidth(), columnsWidth))
        InvalidateRect(m_control, &m_horizontal.Strip(), FALSE);
}

void ListScroller::Draw(HDC dc) const
{
    m_vertical.Draw(dc);
    m_horizontal.Draw(dc);
    if (!IsRectEmpty(&m_corner))
        FillRect(dc, &m_corner, GetSysColorBrush(COLOR_BTNFACE));
}

bool ListScroller::ButtonDown(POINT point)
{
    for (const ListScrollBar* bar : {&m_vertical, &m_horizontal}) {
        if (!bar->Shown() || !PtInRect(&bar->Strip(), point))
            continue;
        const RECT thumb = bar->Thumb();
        if (IsRectEmpty(&thumb))
            return true;
        if (PtInRect(&thumb, point)) {
            m_dragging = bar;
            m_grab = bar->Along(point) - bar->ThumbStart();
            SetCapture(m_control);
        } else {
            const long page = bar->Page() > 1 ? bar->Page() : 1;
            ScrollTo(*bar, bar->First() + (bar->Along(point) < bar->ThumbStart() ? -page : page));
        }
        return true;
    }
    return false;
}

void ListScroller::MouseMove(POINT point)
{
    if (m_dragging)
        ScrollTo(*m_dragging, m_dragging->FirstAt(m_dragging->Along(point) - m_grab));
}

void ListScroller::ButtonUp()
{
    if (!m_dragging)
        return;
    m_dragging = nullptr;
    if (GetCapture() == m_control)
        ReleaseCapture();
}
