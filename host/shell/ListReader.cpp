#include "ListReader.h"
#include <commctrl.h>

namespace shell {

namespace {

bool IsListView(HWND hwnd)
{
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    return _wcsicmp(cls, WC_LISTVIEWW) == 0;
}

BOOL CALLBACK FirstListView(HWND child, LPARAM param)
{
    if (!IsListView(child))
        return TRUE;
    *reinterpret_cast<HWND*>(param) = child;
    return FALSE;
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
        if (n < size - 1) {
            text.resize(static_cast<size_t>(n));
            return text;
        }
    }
    return L"";
}

} // namespace

HWND FindListView(HWND control)
{
    if (!control)
        return nullptr;
    if (IsListView(control))
        return control;
    HWND found = nullptr;
    EnumChildWindows(control, &FirstListView, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<std::vector<std::wstring>> ListRows(HWND listView)
{
    std::vector<std::vector<std::wstring>> rows;
    HWND header = reinterpret_cast<HWND>(SendMessageW(listView, LVM_GETHEADER, 0, 0));
    int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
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
