// The menu tree flattened into indented entries, each node once on its path so a loop in the
// stored tree cannot run on; a failure to read it becomes the problem text.
#include "MenuTree.h"
#include "MenuNodes.h"
#include <Tessery_ptr.h>
#include <Vistrel_ptr.h>
#include <set>

namespace shell {

namespace {

std::wstring Text(const _bstr_t& b)
{
    return b.length() ? std::wstring(static_cast<const wchar_t*>(b), b.length()) : std::wstring();
}

using host::MenuNode;

void Add(const MenuNode& n, int depth, std::set<std::wstring>& path, std::vector<MenuEntry>& out)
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
    for (const MenuNode& child : host::MenuChildren(n))
        Add(child, depth + 1, path, out);
    path.erase(n.identity);
}

} // namespace

std::vector<MenuEntry> LoadMenuTree(std::wstring& problem)
{
    std::vector<MenuEntry> entries;
    problem.clear();
    try {
        std::vector<MenuNode> menus = host::StoredMenuNodes(CLSID_MenuStore);
        std::set<std::wstring> held = host::HeldMenuNodes(menus);
        for (const MenuNode& m : menus) {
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
