// The object list control's window: a report-style list view child that the control draws
// row by row (each cell with its own alignment and colour), kept in step with the rows,
// columns and selection of the model, and the notifications that turn into callbacks.
#include "ObjectListCtrl.h"

#include <windowsx.h>
#include <uxtheme.h>

namespace {

const int ListId = 1;
// Space in pixels on each side of a cell's text, also used above and below it for the row height.
const int CellPadding = 4;
const int MinFittedWidth = 40;

// A stock font, which must not be deleted. Measuring and drawing both take it from here, so fitted
// widths match the drawn text.
HFONT ListFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// DT_LEFT is zero and cannot be tested as a bit, so left is what remains. Right wins if both other
// bits are set.
int HeaderFormat(long alignment)
{
    if (alignment & DT_RIGHT)
        return LVCFMT_RIGHT;
    if (alignment & DT_CENTER)
        return LVCFMT_CENTER;
    return LVCFMT_LEFT;
}

}  // namespace

LRESULT ObjectListCtrl::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    // Left unhandled so that the control base sees the message too.
    bHandled = FALSE;
    // The list view has no scroll bars of its own (LVS_NOSCROLL), because m_scroller supplies
    // them. If creation fails, m_list stays NULL and the methods that update the view return
    // early.
    m_list = CreateChild(ICC_LISTVIEW_CLASSES, WC_LISTVIEWW,
                         WS_CLIPCHILDREN | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | LVS_NOSCROLL,
                         ListId);
    if (!m_list)
        return 0;
    m_scroller.Attach(m_hWnd, m_list);
    // A header of no theme's class is drawn plainly: Wine draws the themed one piece by piece,
    // as slowly as a scroll bar, each time a fitted column widens.
    SetWindowTheme(reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0)), NULL, L" ");
    SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(ListFont()), FALSE);
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // The new header has no columns yet, so nothing remembered about an earlier one may count as
    // shown. Columns and rows added before the window existed reach the list view by the calls
    // below.
    m_shown.clear();
    ApplyFlags();
    ShowColumns();
    ShowRows();
    return 0;
}

LRESULT ObjectListCtrl::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    m_scroller.Detach();
    m_list = NULL;
    m_markedRow = -1;
    m_shown.clear();
    // A posted selection message is lost with the window. Were the flag left set, ItemChanged
    // would never post again in a later window.
    m_selectionPosted = false;
    return 0;
}

void ObjectListCtrl::ApplyFlags()
{
    if (!m_list)
        return;
    LONG_PTR style = GetWindowLongPtrW(m_list, GWL_STYLE);
    // Both bits are cleared first, so that a flag taken away has its effect as well as one added.
    style &= ~static_cast<LONG_PTR>(LVS_SINGLESEL | LVS_NOCOLUMNHEADER);
    if (!(m_flags & ObjectListMultiSelect))
        style |= LVS_SINGLESEL;
    if (m_flags & ObjectListNoHeader)
        style |= LVS_NOCOLUMNHEADER;
    SetWindowLongPtrW(m_list, GWL_STYLE, style);
    // The mask in wParam limits the change to the grid lines; the full-row selection set in
    // OnCreate stays.
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES,
                 (m_flags & ObjectListGridLines) ? LVS_EX_GRIDLINES : 0);
    ShowSelection();
}

// Texts are measured once (a row forgets its widths when it changes); `dc` is made on the
// first measure and deleted by the caller's MeasureDc. A memory DC with the list's font
// measures as the window's would, without asking for the window's visible region.
int ObjectListCtrl::FittedWidth(long column, HDC& dc) const
{
    auto width = [&](const std::wstring& text) {
        if (!dc) {
            dc = CreateCompatibleDC(NULL);
            SelectObject(dc, ListFont());
        }
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    ListColumn& shown = *m_columns[column];
    // A negative width means not measured yet. The title gets 16 pixels of room and a cell 12,
    // while DrawRow uses 8 for padding: a 70 pixel text makes a column of 82 and is drawn in 74.
    if (shown.MeasuredTitleWidth() < 0)
        shown.SetMeasuredTitleWidth(width(shown.Title()) + 4 * CellPadding);
    int widest = shown.MeasuredTitleWidth();
    // Every row is visited, but only those whose stored width was forgotten are measured, so a
    // repeated call makes no text measurements.
    for (const auto& row : m_rows) {
        int w = row->MeasuredWidth(column);
        if (w < 0) {
            w = width(row->Text(column)) + 3 * CellPadding;
            row->SetMeasuredWidth(column, w);
        }
        if (w > widest)
            widest = w;
    }
    // A title 10 pixels wide with no wider cell gives 26, which is raised to 40.
    return widest > MinFittedWidth ? widest : MinFittedWidth;
}

namespace {

// The DC FittedWidth makes on its first measure, deleted however the columns' update ends.
struct MeasureDc {
    HDC dc = NULL;
    ~MeasureDc()
    {
        // The DC stays null when every width was already known. The font selected into it is a
        // stock object and needs no clean-up.
        if (dc)
            DeleteDC(dc);
    }
};

} // namespace

void ObjectListCtrl::ShowColumns()
{
    if (!m_list)
        return;
    HWND header = reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0));
    int shown = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    int wanted = static_cast<int>(m_columns.size());
    bool changed = false;
    // Deletes from the right, so the remaining indexes stay valid, and stops at one column. With
    // three shown and one wanted, columns 2 and 1 go.
    while (shown > wanted && shown > 1) {
        SendMessageW(m_list, LVM_DELETECOLUMN, --shown, 0);
        changed = true;
    }
    // Entries of deleted columns are dropped, or a column added later at that index could pass for
    // one already shown.
    if (m_shown.size() > static_cast<size_t>(shown))
        m_shown.resize(static_cast<size_t>(shown));
    MeasureDc measure;
    for (int i = 0; i < wanted; ++i) {
        const ListColumn& column = *m_columns[i];
        // A hidden column stays in place with width 0, so indexes in the list view and the model
        // agree. A positive width is taken as given, and otherwise the column is fitted.
        ShownColumn now = {column.Title(), !column.Visible() ? 0 : column.Width() > 0 ? column.Width() : FittedWidth(i, measure.dc),
                           HeaderFormat(column.Alignment())};
        if (i < shown && static_cast<size_t>(i) < m_shown.size() && m_shown[i] == now)
            continue;
        LVCOLUMNW lvc = {};
        lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        lvc.fmt = now.format;
        lvc.cx = now.width;
        std::wstring title = now.title;
        lvc.pszText = &title[0];
        // Columns are handled from left to right, so an index past the shown ones always inserts
        // at the end.
        SendMessageW(m_list, i < shown ? LVM_SETCOLUMNW : LVM_INSERTCOLUMNW, i,
                     reinterpret_cast<LPARAM>(&lvc));
        if (m_shown.size() <= static_cast<size_t>(i))
            m_shown.resize(static_cast<size_t>(i) + 1);
        m_shown[i] = now;
        changed = true;
    }
    // True only when no column is wanted and the last one was kept. Clearing m_shown makes the
    // next first column be set anew over this blank one.
    if (shown > wanted) {
        // The list view keeps one column: an empty list shows it without a title.
        LVCOLUMNW lvc = {};
        lvc.mask = LVCF_TEXT | LVCF_WIDTH;
        lvc.cx = 0;
        lvc.pszText = const_cast<LPWSTR>(L"");
        SendMessageW(m_list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&lvc));
        m_shown.clear();
    }
    // With nothing changed the list is neither painted nor laid out again, which keeps repeated
    // calls cheap.
    if (changed) {
        InvalidateRect(m_list, NULL, FALSE);
        m_scroller.LayOut();
    }
}

void ObjectListCtrl::ShowRows()
{
    ChangeItems([&] {
        SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
        for (size_t i = 0; i < m_rows.size(); ++i)
            InsertItem(static_cast<long>(i));
    });
    // The selection comes last, since it can only be set on items that exist.
    ShowSelection();
}

void ObjectListCtrl::InsertItem(long index)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    // The list view stores no text and asks for it through LVN_GETDISPINFO. A changed cell
    // therefore needs only a repaint, not an update of the item.
    item.pszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// Without a window the change is skipped, because ShowRows builds all items from the model when
// one is made. While m_syncing is above zero, OnNotify ignores item changes; it is a counter so
// that such sections can nest.
void ObjectListCtrl::ChangeItems(const std::function<void()>& change)
{
    if (!m_list)
        return;
    ++m_syncing;
    m_markedRow = -1;  // the rows move
    change();
    --m_syncing;
    m_scroller.LayOut();
}

// The size passed in is not used: the scroller shares out the control's area between the list view
// and the bars.
void ObjectListCtrl::PlaceChild(int, int)
{
    m_scroller.LayOut();
}

void ObjectListCtrl::ShowSelection()
{
    if (!m_list)
        return;
    ++m_syncing;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        LVITEMW state = {};
        // The mask limits the message to the selected bit, so the focus stays where it is until
        // the step below.
        state.stateMask = LVIS_SELECTED;
        state.state = m_rows[i]->Selected() ? LVIS_SELECTED : 0;
        SendMessageW(m_list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    }
    // Keyboard movement in the list view starts from the focused item, so the focus follows the
    // first selected row.
    long first = FirstSelected();
    if (first >= 0) {
        LVITEMW focus = {};
        focus.stateMask = LVIS_FOCUSED;
        focus.state = LVIS_FOCUSED;
        SendMessageW(m_list, LVM_SETITEMSTATE, first, reinterpret_cast<LPARAM>(&focus));
    }
    --m_syncing;
    InvalidateRect(m_list, NULL, FALSE);
}

LRESULT ObjectListCtrl::OnMeasureItem(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    MEASUREITEMSTRUCT* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!measure || measure->CtlType != ODT_LISTVIEW) {
        bHandled = FALSE;
        return 0;
    }
    // Rows tall enough for a finger.
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, ListFont());
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    // The DC must get its own font back before it is released.
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // A font 13 pixels high gives rows of 13 + 8 + 2 = 23 pixels.
    measure->itemHeight = tm.tmHeight + 2 * CellPadding + 2;
    return TRUE;
}

LRESULT ObjectListCtrl::OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!item || item->CtlType != ODT_LISTVIEW || item->hwndItem != m_list) {
        bHandled = FALSE;
        return 0;
    }
    DrawRow(*item);
    return TRUE;
}

void ObjectListCtrl::DrawRow(const DRAWITEMSTRUCT& item) const
{
    // Removed and Clear shorten m_rows before the list view drops its items, so a paint may ask
    // for an item that has no row any more.
    if (item.itemID >= m_rows.size())
        return;
    const ListRow& row = *m_rows[item.itemID];
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    // The model decides what is drawn as selected, not the item state the list view passes.
    bool selected = row.Selected();
    FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    int saved = SaveDC(dc);
    SelectObject(dc, ListFont());
    SetBkMode(dc, TRANSPARENT);
    long cells = m_columns.empty() ? 1 : static_cast<long>(m_columns.size());
    int x = rc.left;
    for (long c = 0; c < cells; ++c) {
        // The width is read back from the list view, so a column that the user has dragged is
        // drawn as it stands.
        int width = m_columns.empty() ? rc.right - rc.left
                                      : static_cast<int>(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, c, 0));
        RECT cell = {x + CellPadding, rc.top, x + width - CellPadding, rc.bottom};
        x += width;
        // A hidden column at x = 100 gives a cell from 104 to 96 and is skipped; x has already
        // moved on by its width.
        if (cell.right <= cell.left)
            continue;
        // -1 means no colour of its own; otherwise the low 24 bits are the text colour. A selected
        // row uses the highlight colour whatever its style says.
        long style = row.Style(c);
        COLORREF color = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                         : style != -1 ? static_cast<COLORREF>(style) & 0xFFFFFF
                                       : GetSysColor(COLOR_WINDOWTEXT);
        SetTextColor(dc, color);
        std::wstring text = row.Text(c);
        // Only the alignment bits of the row's format are let through; the other drawing flags are
        // fixed here. DT_NOPREFIX keeps an ampersand in the text visible.
        UINT format = static_cast<UINT>(row.Format(c)) & (DT_LEFT | DT_CENTER | DT_RIGHT);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                  format | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    RestoreDC(dc, saved);
    if ((item.itemState & ODS_FOCUS) && GetFocus() == m_list)
        DrawFocusRect(dc, &rc);
}

LRESULT ObjectListCtrl::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications from other windows, such as the header, and those sent before m_list is set go
    // on to the control base.
    if (!hdr || hdr->hwndFrom != m_list || !m_list) {
        bHandled = FALSE;
        return 0;
    }
    switch (hdr->code) {
    case LVN_GETDISPINFOW: {
        // Only for the list view's own use (type-ahead): the row's first text.
        NMLVDISPINFOW* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
            // The buffer is ended first, so an item without a row reads as empty text. lstrcpynW
            // cuts longer text to the buffer and still ends it.
            info->item.pszText[0] = 0;
            if (info->item.iItem >= 0 && static_cast<size_t>(info->item.iItem) < m_rows.size()) {
                std::wstring text = m_rows[info->item.iItem]->Text(info->item.iSubItem);
                lstrcpynW(info->item.pszText, text.c_str(), info->item.cchTextMax);
            }
        }
        return 0;
    }
    case LVN_ITEMCHANGED:
        // Changes made by ShowSelection or ChangeItems come from the model and must not be written
        // back to it or told to the dialog.
        if (!m_syncing)
            ItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        return 0;
    case NM_CLICK:
    case NM_DBLCLK: {
        // Where the click was, in the list view's client coordinates.
        LVHITTESTINFO hit = {};
        hit.pt = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->ptAction;
        SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // A click beside or below the rows hits no item and is not reported.
        if (hit.iItem < 0 || static_cast<size_t>(hit.iItem) >= m_rows.size())
            return 0;
        // Held here because the dialog may remove the row during the callback.
        CComPtr<Row> row = m_rows[hit.iItem];
        long index = hit.iItem, column = hit.iSubItem;
        if (hdr->code == NM_CLICK)
            CallSink([&](HideEvent* sink) { sink->OnListEvent2(RowHolder(row), index, column); });
        else
            CallSink([&](HideEvent* sink) { sink->OnListEvent3(RowHolder(row), index); });
        return 0;
    }
    case LVN_KEYDOWN: {
        long key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        // The key is reported with the first selected row, or with an empty holder when none is
        // selected.
        long first = FirstSelected();
        CComPtr<Row> row = first >= 0 ? m_rows[first] : nullptr;
        CallSink([&](HideEvent* sink) { sink->OnListEvent4(RowHolder(row), key); });
        return 0;
    }
    }
    bHandled = FALSE;
    return 0;
}

// The user changed the list view's selection: the model follows, and the change is told once
// the list view has finished (a click unselects one row and selects another).
void ObjectListCtrl::ItemChanged(const NMLISTVIEW& change)
{
    // The exclusive or leaves only the bits that changed, so a notification about focus alone is
    // passed over.
    if (!(change.uChanged & LVIF_STATE) || !((change.uNewState ^ change.uOldState) & LVIS_SELECTED))
        return;
    bool selected = (change.uNewState & LVIS_SELECTED) != 0;
    // Index -1 means that the change applies to all items.
    if (change.iItem == -1) {
        for (auto& row : m_rows)
            row->SetSelected(selected);
    } else if (change.iItem >= 0 && static_cast<size_t>(change.iItem) < m_rows.size()) {
        m_rows[change.iItem]->SetSelected(selected);
    }
    InvalidateRect(m_list, NULL, FALSE);
    // Moving the selection from row 1 to row 4 brings two notifications but one message. The flag
    // is set only if posting worked, so after a failure the next change tries again.
    if (!m_selectionPosted && PostMessageW(m_hWnd, SelectionMessage, 0, 0))
        m_selectionPosted = true;
}

LRESULT ObjectListCtrl::OnSelectionMessage(UINT, WPARAM, LPARAM, BOOL&)
{
    // Cleared before the dialog is called, so a selection change that happens during the callback
    // posts a message of its own.
    m_selectionPosted = false;
    SelectionChanged();
    return 0;
}

LRESULT ObjectListCtrl::OnButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    // The scroller decides whether the press was its own; otherwise the message goes on to the
    // control base. The macros keep the sign, as coordinates can be negative.
    bHandled = m_scroller.ButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

LRESULT ObjectListCtrl::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    // The base gets the move as well, whether or not a bar is being dragged.
    bHandled = FALSE;
    m_scroller.MouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

LRESULT ObjectListCtrl::OnButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    m_scroller.ButtonUp();
    return 0;
}

LRESULT ObjectListCtrl::OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    // Capture can be taken away without a button release, so the scroller is told of that
    // separately.
    m_scroller.CaptureLost();
    return 0;
}
