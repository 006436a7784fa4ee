// Reads what a list shows: a report-style list view, or a control (such as the host's object
// list) whose window holds one. Scripts check and print a receipt's lines with it.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace shell {

// The list view that `control` is or holds; NULL when it has none.
HWND FindListView(HWND control);

// The tree view that `control` is or holds; NULL when it has none.
HWND FindTreeView(HWND control);

// Selects, as a click would, the first item (depth first) whose text is `text`; false when
// there is none. The tree tells its parent (TVN_SELCHANGED), the list (LVN_ITEMCHANGED).
bool SelectTreeItem(HWND treeView, const std::wstring& text);
bool SelectListRow(HWND listView, const std::wstring& firstCell);

// Every row's cell texts as the list view shows them, column by column.
std::vector<std::vector<std::wstring>> ListRows(HWND listView);

} // namespace shell
