// Describing a menu node from its object, its children in menu-position order, the nodes of
// a store, and which menus are held by others.
#include "MenuNodes.h"
#include <algorithm>

namespace host {

namespace {

std::wstring Text(const _bstr_t& b)
{
    return b.length() ? std::wstring(static_cast<const wchar_t*>(b), b.length()) : std::wstring();
}

} // namespace

// Asks the object for each interface in turn; one it lacks leaves the matching fields at their
// defaults.
MenuNode DescribeMenuNode(IUnknown* object)
{
    MenuNode n;
    n.component = _IComponentPtr::QueryFrom(object);
    n.persistent = _IPersistentObjectPtr::QueryFrom(object);
    if (n.persistent != 0) {
        _variant_t classId = n.persistent->GetClassID();
        // Joins class id and object id, as in "{...}#12", so equal numbers in different classes
        // stay apart. HeldMenuNodes compares nodes by this text.
        n.identity = (classId.vt == VT_BSTR ? Text(_bstr_t(classId.bstrVal)) : std::wstring()) + L"#" +
                     std::to_wstring(n.persistent->GetIntOID());
    }
    _IPopUpMenuPtr menu = _IPopUpMenuPtr::QueryFrom(object);
    _IMenuCommandPtr command = _IMenuCommandPtr::QueryFrom(object);
    if (menu != 0)
        n.position = menu->GetMenuPosition();
    else if (command != 0)
        n.position = command->GetMenuPosition();
    return n;
}

// A node without a component or a collection simply has no children. The collection counts from 1,
// and items without the persistent interface are left out.
std::vector<MenuNode> MenuChildren(const MenuNode& n)
{
    std::vector<MenuNode> children;
    if (n.component == 0)
        return children;
    _IObjectCollectionPtr collection = n.component->GetChildren();
    if (collection == 0)
        return children;
    long count = collection->GetCount();
    for (long i = 1; i <= count; ++i) {
        _IPersistentObjectPtr item = collection->Item(i);
        if (item != 0)
            children.push_back(DescribeMenuNode(item.GetInterfacePtr()));
    }
    // The sort is stable, so children sharing a position keep their collection order: positions 2,
    // 1, 2 become 1, 2, 2 with the earlier 2 still first.
    std::stable_sort(children.begin(), children.end(),
                     [](const MenuNode& a, const MenuNode& b) { return a.position < b.position; });
    return children;
}

// Nodes come in the container's own order; unlike MenuChildren, nothing is sorted by position.
std::vector<MenuNode> StoredMenuNodes(const CLSID& store)
{
    _IObjectContainerPtr container(store, nullptr, CLSCTX_ALL);
    std::vector<MenuNode> nodes;
    _IObjectCollectionPtr all = container->GetAll();
    long count = all->GetCount();
    for (long i = 1; i <= count; ++i)
        nodes.push_back(DescribeMenuNode(_IPersistentObjectPtr(all->Item(i)).GetInterfacePtr()));
    return nodes;
}

// Looks one level down from each given menu, so deeper nodes are included only if their parent
// menu is in `menus` too. A node held by several menus appears once.
std::set<std::wstring> HeldMenuNodes(const std::vector<MenuNode>& menus)
{
    std::set<std::wstring> held;
    for (const MenuNode& m : menus)
        for (const MenuNode& child : MenuChildren(m))
            held.insert(child.identity);
    return held;
}

} // namespace host
