// The host's menu tree as its readers walk it (hostshow, the shell's tree): the objects of
// the menu and command stores with their identity and menu position. Children come in
// menu-position order; the tree's roots are the menus that no other menu holds.
#pragma once
#include <Tessery_ptr.h>
#include <Vistrel_ptr.h>
#include <set>
#include <string>
#include <vector>

namespace host {

struct MenuNode {
    _IComponentPtr component;
    _IPersistentObjectPtr persistent;
    std::wstring identity;  // class and IntOID: the same object reached twice ("" when not stored)
    long position = -1;     // -1: neither a menu nor a command
};

MenuNode DescribeMenuNode(IUnknown* object);
// The node's children in menu-position order (none for a node that is no component).
std::vector<MenuNode> MenuChildren(const MenuNode& n);
// Every object of a store (CLSID_MenuStore, CLSID_CommandStore), in the store's order.
std::vector<MenuNode> StoredMenuNodes(const CLSID& store);
// The identities of the menus' children: a menu among them is no root.
std::set<std::wstring> HeldMenuNodes(const std::vector<MenuNode>& menus);

} // namespace host
