#include "MenuTree.h"
#include <Tessery_ptr.h>
#include <Vistrel_ptr.h>
#include <algorithm>
#include <set>

namespace shell {

namespace {

std::wstring Text(const _bstr_t& b)
{
    return b.length() ? std::wstring(static_cast<const wchar_t*>(b), b.length()) : std::wstring();
}

struct Node {
    _IComponentPtr component;
    std::wstring identity;  // class and IntOID: the same object reached twice
    long position = -1;
};

Node Describe(IUnknown* object)
{
    Node n;
    n.component = _IComponentPtr::QueryFrom(object);
    _IPersistentObjectPtr persistent = _IPersistentObjectPtr::QueryFrom(object);
    if (persistent != 0) {
        _variant_t classId = persistent->GetClassID();
        n.identity = (classId.vt == VT_BSTR ? Text(_bstr_t(classId.bstrVal)) : std::wstring()) + L"#" +
                     std::to_wstring(persistent->GetIntOID());
    }
    _IPopUpMenuPtr menu = _IPopUpMenuPtr::QueryFrom(object);
    _IMenuCommandPtr command = _IMenuCommandPtr::QueryFrom(object);
    if (menu != 0)
        n.position = menu->GetMenuPosition();
    else if (command != 0)
        n.position = command->GetMenuPosition();
    return n;
}

std::vector<Node> ChildrenOf(const Node& n)
{
    std::vector<Node> children;
    if (n.component == 0)
        return children;
    _IObjectCollectionPtr collection = n.component->GetChildren();
    if (collection == 0)
        return children;
    long count = collection->GetCount();
    for (long i = 1; i <= count; ++i) {
        _IPersistentObjectPtr item = collection->Item(i);
        if (item != 0)
            children.push_back(Describe(item.GetInterfacePtr()));
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const Node& a, const Node& b) { return a.position < b.position; });
    return children;
}

void Add(const Node& n, int depth, std::set<std::wstring>& path, std::vector<MenuEntry>& out)
{
    if (n.component == 0 || path.count(n.identity))
        return;  // a loop in the tree is shown once
    MenuEntry e;
    e.name = Text(n.component->GetName());
    e.depth = depth;
    IUnknown* object = n.component.GetInterfacePtr();
    _IDialogCommandPtr dialog = _IDialogCommandPtr::QueryFrom(object);
    e.command = _IMenuCommandPtr::QueryFrom(object) != 0;
    if (dialog != 0)
        e.dialog = dialog->GetDialogCLSID();
    out.push_back(e);
    path.insert(n.identity);
    for (const Node& child : ChildrenOf(n))
        Add(child, depth + 1, path, out);
    path.erase(n.identity);
}

} // namespace

std::vector<MenuEntry> LoadMenuTree(std::wstring& problem)
{
    std::vector<MenuEntry> entries;
    problem.clear();
    try {
        _IObjectContainerPtr store(CLSID_MenuStore, nullptr, CLSCTX_ALL);
        _IObjectCollectionPtr all = store->GetAll();
        std::vector<Node> menus;
        long count = all->GetCount();
        for (long i = 1; i <= count; ++i)
            menus.push_back(Describe(_IPersistentObjectPtr(all->Item(i)).GetInterfacePtr()));
        std::set<std::wstring> held;
        for (const Node& m : menus)
            for (const Node& child : ChildrenOf(m))
                held.insert(child.identity);
        for (const Node& m : menus) {
            if (held.count(m.identity))
                continue;
            std::set<std::wstring> path;
            Add(m, 0, path, entries);
        }
    } catch (const _com_error& e) {
        _bstr_t d = e.Description();
        problem = d.length() ? Text(d) : L"the menu store failed";
    } catch (...) {
        problem = L"The menu tree cannot be read";
    }
    return entries;
}

} // namespace shell
