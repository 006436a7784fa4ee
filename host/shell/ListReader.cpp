// Finding the list or tree view inside a control, reading its rows and cells, and selecting
// a row or tree item by its text.
#include "ListReader.h"
#include <commctrl.h>

namespace shell {

namespace {

// Looks into standard list and tree views from outside, through window messages. The two Find
// functions share FindOfClass, which tests the control itself and then its descendants, with
// ClassSearch carrying the wanted class into the enumeration and the found window out of it. The
// selecting functions first read texts to find a match, a tree by recursive search and a list by
// way of ListRows, and then set the selection with messages to the control.
struct ClassSearch {
    const wchar_t* className;
    HWND found;
};

bool HasClass(HWND hwnd, const wchar_t* className)
{
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    return _wcsicmp(cls, className) == 0;
}

BOOL CALLBACK FirstOfClass(HWND child, LPARAM param)
{
    ClassSearch& s = *reinterpret_cast<ClassSearch*>(param);
    if (!HasClass(child, s.className))
        return TRUE;
    // Returning FALSE ends the enumeration, so the first match is the one kept.
    s.found = child;
    return FALSE;
}

HWND FindOfClass(HWND control, const wchar_t* className)
{
    if (!control)
        return nullptr;
    if (HasClass(control, className))
        return control;
    ClassSearch s = {className, nullptr};
    EnumChildWindows(control, &FirstOfClass, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::wstring TreeItemText(HWND treeView, HTREEITEM item)
{
    wchar_t text[512] = {};
    TVITEMW tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 512;
    SendMessageW(treeView, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

// Walks item and its later siblings, going into an item's children before the next sibling. The
// first match in that order wins, so a duplicate text further down is not reached. A null item, as
// an empty tree's root gives, returns null.
HTREEITEM FindTreeItem(HWND treeView, HTREEITEM item, const std::wstring& text, int depth)
{
    // Bounded, so that a tree shown with a loop cannot keep the search going.
    for (int n = 0; item && n < 100000; ++n) {
        if (TreeItemText(treeView, item) == text)
            return item;
        HTREEITEM child = reinterpret_cast<HTREEITEM>(
            SendMessageW(treeView, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        if (child && depth < 64) {
            if (HTREEITEM found = FindTreeItem(treeView, child, text, depth + 1))
                return found;
        }
        item = reinterpret_cast<HTREEITEM>(
            SendMessageW(treeView, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    }
    return nullptr;
}

std::wstring CellText(HWND listView, int row, int column)
{
    // The list may answer through its owner's callback, so the buffer grows until the text fits.
    for (int size = 256; size <= 65536; size *= 4) {
        std::wstring text(static_cast<size_t>(size), L'\0');
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = &text[0];
        item.cchTextMax = size;
        int n = static_cast<int>(SendMessageW(listView, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
        // A count of size - 1 may mean the text was cut, so only a smaller one is accepted: 255
        // characters in the first buffer of 256 lead to another try with 1024. A text that fills
        // even 65536 comes back empty.
        if (n < size - 1) {
            text.resize(static_cast<size_t>(n));
            return text;
        }
    }
    return std::wstring();
}

} // namespace

HWND FindListView(HWND control)
{
    return FindOfClass(control, WC_LISTVIEWW);
}

HWND FindTreeView(HWND control)
{
    return FindOfClass(control, WC_TREEVIEWW);
}

bool SelectTreeItem(HWND treeView, const std::wstring& text)
{
    HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageW(treeView, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    HTREEITEM item = FindTreeItem(treeView, root, text, 0);
    if (!item)
        return false;
    SendMessageW(treeView, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    return SendMessageW(treeView, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
}

bool SelectListRow(HWND listView, const std::wstring& firstCell)
{
    auto rows = ListRows(listView);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].empty() || rows[i][0] != firstCell)
            continue;
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        LVITEMW none = {};
        none.stateMask = LVIS_SELECTED;
        // Index -1 addresses every row and clears its selection. This has to come before row i is
        // selected, or it would clear that one too.
        SendMessageW(listView, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        SendMessageW(listView, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
        SendMessageW(listView, LVM_ENSUREVISIBLE, i, FALSE);
        return true;
    }
    return false;
}

std::vector<std::vector<std::wstring>> ListRows(HWND listView)
{
    std::vector<std::vector<std::wstring>> rows;
    HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
    int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
    // Without a header, or with an empty one, the rows are still read as one column, so each row
    // has at least one cell.
    if (columns < 1)
        columns = 1;
    int count = static_cast<int>(SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        std::vector<std::wstring> cells;
        for (int column = 0; column < columns; ++column)
            cells.push_back(CellText(listView, row, column));
        rows.push_back(cells);
    }
    return rows;
}

} // namespace shell
