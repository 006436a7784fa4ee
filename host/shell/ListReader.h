// Reads what a list shows: a report-style list view, or a control (such as the host's object
// list) whose window holds one. Scripts check and print a receipt's lines with it.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace shell {

// The list view that `control` is or holds; NULL when it has none.
HWND FindListView(HWND control);

// Every row's cell texts as the list view shows them, column by column.
std::vector<std::vector<std::wstring>> ListRows(HWND listView);

} // namespace shell
