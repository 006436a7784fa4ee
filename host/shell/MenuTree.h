// The host's menu tree as the shell lists it: the menus of the menu store that no other menu
// holds, their children in menu-position order, and for each command the dialog class it
// opens. Read through the menu and command stores of Vistrel (the "menudata" database).
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace shell {

struct MenuEntry {
    std::wstring name;
    int depth = 0;
    bool command = false;
    CLSID dialog = GUID_NULL;  // GUID_NULL: a menu, or a command that opens no dialog
};

// The tree in display order; a store that cannot be read leaves the tree empty and says why
// in `problem`.
std::vector<MenuEntry> LoadMenuTree(std::wstring& problem);

} // namespace shell
