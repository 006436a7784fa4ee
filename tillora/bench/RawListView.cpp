/*
 * Builds a list view inside a plain frame window and times three operations on it. The constructor
 * puts HoldingProc in front of the control's own window procedure, and Add raises m_holding so
 * that paint messages are swallowed while a row goes in. Measure reads the clock around Add or the
 * bare scroll, then calls Paint outside the timed span, so each round starts with no drawing
 * pending.
 */
#include "RawListView.h"

#include "BenchmarkClock.h"

#include <commctrl.h>

namespace {

const wchar_t kRowText[] = L"Είδος 1234";

}  // namespace

RawListView::RawListView(SIZE size)
{
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    m_frame = CreateWindowExW(0, L"STATIC", L"Raw list view", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              size.cx + 40, size.cy + 60, NULL, NULL, NULL, NULL);
    // Made as the receipt list's list view is: no scroll bars of its own, a range it never
    // reaches so that it takes any position.
    m_list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSCROLL,
                             0, 0, size.cx, size.cy, m_frame, NULL, NULL, NULL);
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = size.cx * 2 / 3;
    column.pszText = const_cast<LPWSTR>(L"Είδος");
    SendMessageW(m_list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    SCROLLINFO unreached = {sizeof unreached, SIF_RANGE, 0, 0x3FFFFFFF, 0, 0, 0};
    SetScrollInfo(m_list, SB_VERT, &unreached, FALSE);
    ShowScrollBar(m_list, SB_BOTH, FALSE);
    // Must come before the procedure is swapped: HoldingProc reads this pointer on every message
    // and uses it unchecked.
    SetWindowLongPtrW(m_list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HoldingProc)));
    Paint();
}

RawListView::~RawListView()
{
    // Destroying the frame destroys the child list too; its last messages still pass through
    // HoldingProc, so the object must be alive here.
    DestroyWindow(m_frame);
}

LRESULT CALLBACK RawListView::HoldingProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    RawListView* self = reinterpret_cast<RawListView*>(GetWindowLongPtrW(list, GWLP_USERDATA));
    if (message == WM_PAINT && self->m_holding)
        return 0;  // the update region stays for the paint after
    return CallWindowProcW(self->m_listProc, list, message, wParam, lParam);
}

void RawListView::Add(int index, bool bringIntoView)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(kRowText);
    m_holding = true;
    SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (bringIntoView)
        SendMessageW(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    m_holding = false;
}

void RawListView::Paint()
{
    // Without RDW_INVALIDATE this draws only what is already marked for update.
    RedrawWindow(m_list, NULL, NULL, RDW_UPDATENOW | RDW_ERASENOW);
}

int RawListView::RowHeight() const
{
    RECT row = {};
    // LVM_GETITEMRECT reads the wanted part from `left` before filling the rectangle. Row 0 must
    // exist, so Measure asks only after filling the list.
    row.left = LVIR_BOUNDS;
    SendMessageW(m_list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    return row.bottom - row.top;
}

RawListView::Samples RawListView::Measure(size_t rounds, int fullRows)
{
    using testsupport::Now;
    Samples samples;
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    Paint();
    for (size_t i = 0; i < rounds; ++i) {
        const double start = Now();
        Add(0, true);
        samples.addToEmpty.push_back(Now() - start);
        Paint();
        SendMessageW(m_list, LVM_DELETEITEM, 0, 0);
        Paint();
    }
    // Stops one row short: with fullRows 200 it adds rows 0 to 198, and each timed Add below
    // inserts index 199.
    for (int i = 0; i < fullRows - 1; ++i)
        Add(i, true);
    Paint();
    const int height = RowHeight();
    for (size_t i = 0; i < rounds; ++i) {
        const double start = Now();
        Add(fullRows - 1, true);
        samples.addAndScroll.push_back(Now() - start);
        Paint();
        // Back to one row short, its end in view, as the receipt list leaves it.
        SendMessageW(m_list, LVM_DELETEITEM, static_cast<WPARAM>(fullRows - 1), 0);
        SendMessageW(m_list, LVM_SCROLL, 0, -height);
        Paint();
    }
    RECT client = {};
    GetClientRect(m_list, &client);
    for (size_t i = 0; i < rounds; ++i) {
        const double start = Now();
        // Moves pixels only; the list's rows and scroll position stay as they are. SW_INVALIDATE
        // marks the uncovered strip, which the untimed Paint then redraws.
        ScrollWindowEx(m_list, 0, -height, &client, &client, NULL, NULL, SW_INVALIDATE);
        samples.bareScroll.push_back(Now() - start);
        Paint();
    }
    return samples;
}
