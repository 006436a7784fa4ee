// hostshow: prints what the shop's set-up left in the host: the registered data connections,
// the menu tree with its commands, and the table definitions handed to the schema store.
// Output is UTF-8 text, one item per line, children indented under their menu in the order
// of their menu positions.
//
//   hostshow [all|connections|menus|schema|sales|catalogue|receipts|documents]
//
// "sales" prints the catalogue, receipts and documents of the shop's main database (SalesShow.h).
#include "DataConnections.h"
#include "DataLocation.h"
#include "GuidText.h"
#include "HostSettings.h"
#include "MenuNodes.h"
#include "SalesShow.h"
#include "SchemaCatalog.h"
#include "ToolOutput.h"
#include <Tessery_ptr.h>
#include <Vistrel_ptr.h>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace host;

namespace {

using tooloutput::Out;
using tooloutput::Text;

// Prints the sections of the host's set-up that the single command-line argument selects. wmain
// checks the argument, initialises COM and calls Run, which calls one Show function for each
// chosen section. The menu section collects nodes and walks them recursively with ShowNode, where
// Line formats one node. Errors that a section does not handle itself end in wmain, which reports
// them on stderr and returns 1; wrong usage returns 2.
std::wstring Num(long n)
{
    return std::to_wstring(n);
}

void ShowConnections()
{
    Out(L"Data connections:");
    auto all = DataConnections::All();
    if (all.empty())
        Out(L"  (none registered)");
    for (const DataConnection& c : all) {
        std::wstring where;
        // The try sits inside the loop so that a connection whose string cannot be built spoils
        // its own row and the rest are still listed.
        try {
            // A server's string holds no password (the client library's password file has it).
            where = c.OnServer() ? L"server " + c.ConnectionString() : L"file " + c.File();
        } catch (const _com_error& e) {
            where = L"(unusable: " + Text(e.Description()) + L")";
        }
        Out(L"  " + c.name + L"  type " + c.type + L"  location \"" + c.location + L"\"  " + where);
    }
}

typedef MenuNode Node;

std::wstring Line(const Node& n)
{
    // A node may carry either pointer. At least one must be set, since the name below is read from
    // the component or, failing that, from the persistent object.
    IUnknown* object = n.persistent != 0 ? static_cast<IUnknown*>(n.persistent.GetInterfacePtr())
                                         : static_cast<IUnknown*>(n.component.GetInterfacePtr());
    _IPopUpMenuPtr menu = _IPopUpMenuPtr::QueryFrom(object);
    _IMenuCommandPtr command = _IMenuCommandPtr::QueryFrom(object);
    _IDialogCommandPtr dialog = _IDialogCommandPtr::QueryFrom(object);
    std::wstring name = n.component != 0 ? Text(n.component->GetName()) : Text(n.persistent->GetName());
    // An object that is both menu and command is labelled as a menu, yet the details of both are
    // added below.
    std::wstring line = (menu != 0 ? L"[menu] " : command != 0 ? L"[command] " : L"[node] ") + name + L"  (";
    if (n.persistent != 0) {
        line += L"IntOID " + Num(n.persistent->GetIntOID());
        _variant_t classId = n.persistent->GetClassID();
        if (classId.vt == VT_BSTR)
            line += L", class " + Text(_bstr_t(classId.bstrVal));
    }
    if (menu != 0) {
        _variant_t type = menu->GetMenuType();
        line += L", type " + (type.vt == VT_BSTR ? Text(_bstr_t(type.bstrVal)) : std::wstring(L"-"));
        line += L", position " + Num(menu->GetMenuPosition()) + L", resource " + Num(menu->GetResourceID());
        line += L", module " + BracedText(menu->GetModuleID());
    }
    if (command != 0) {
        line += L", command id " + BracedText(command->GetCommandID()) + L", command type " +
                Num(command->GetCommandType()) + L", position " + Num(command->GetMenuPosition());
    }
    if (dialog != 0)
        line += L", dialog " + BracedText(dialog->GetDialogCLSID()) + L", icon " + Num(dialog->GetIconID());
    return line + L")";
}

// The set path holds the nodes from the root down to this one, while shown gathers the nodes
// printed in the whole run. If A holds B and B holds A, the output is A, B, then A marked as a
// loop, and the descent stops there. A node under two different menus is no loop and prints in
// both places.
void ShowNode(const Node& n, int depth, std::set<std::wstring>& path, std::set<std::wstring>& shown)
{
    std::wstring indent(static_cast<size_t>(depth) * 2, L' ');
    const std::wstring& id = n.identity;
    if (path.count(id)) {
        Out(indent + Line(n) + L"  (already above: a loop)");
        return;
    }
    Out(indent + Line(n));
    shown.insert(id);
    path.insert(id);
    for (const Node& child : MenuChildren(n))
        ShowNode(child, depth + 1, path, shown);
    // Leaving the node takes it off the path, so a later sibling branch may show it again.
    path.erase(id);
}

void ShowMenus()
{
    Out(L"Menu tree (menudata):");
    std::vector<Node> menus = StoredMenuNodes(CLSID_MenuStore);
    // Roots are the menus no other menu holds.
    std::set<std::wstring> held = HeldMenuNodes(menus);
    std::set<std::wstring> shown;
    for (const Node& m : menus) {
        if (held.count(m.identity))
            continue;
        // Each root starts with an empty path, but shown carries over for the command check below.
        std::set<std::wstring> path;
        ShowNode(m, 1, path, shown);
    }
    bool header = false;
    for (const Node& c : StoredMenuNodes(CLSID_CommandStore)) {
        // Commands already printed somewhere in the tree are left out, so what remains hangs under
        // no printed menu.
        if (shown.count(c.identity))
            continue;
        // The heading waits for the first such command and is absent when there is none.
        if (!header)
            Out(L"Commands under no menu:");
        header = true;
        Out(L"  " + Line(c));
    }
}

void ShowSchema()
{
    Out(L"Table definitions:");
    auto all = SchemaCatalog::All();
    if (all.empty())
        Out(L"  (none)");
    for (const TableSchema& t : all) {
        Out(L"  " + t.name + L"  class " + BracedText(t.classGuid));
        for (const FieldSchema& f : t.fields)
            Out(L"    " + f.name + L" " + f.type + L" (" + Num(f.size) + L")");
    }
}

// "all" covers connections, menus and schema but not the sales sections, which need "sales" or
// their own names. An unknown word would print nothing and still return 0, so wmain filters the
// words first.
int Run(const std::wstring& what)
{
    bool all = what == L"all";
    if (all || what == L"connections")
        ShowConnections();
    if (all || what == L"menus")
        ShowMenus();
    if (all || what == L"schema")
        ShowSchema();
    bool sales = what == L"sales";
    if (sales || what == L"catalogue")
        salesshow::ShowCatalogue();
    if (sales || what == L"receipts")
        salesshow::ShowReceipts();
    if (sales || what == L"documents")
        salesshow::ShowDocuments();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring what = argc > 1 ? argv[1] : L"all";
    const wchar_t* const known[] = {L"all", L"connections", L"menus", L"schema", L"sales", L"catalogue", L"receipts",
                                    L"documents"};
    bool ok = false;
    for (const wchar_t* k : known)
        ok = ok || what == k;
    if (argc > 2 || !ok) {
        fputs("usage: hostshow [all|connections|menus|schema|sales|catalogue|receipts|documents]\n", stderr);
        return 2;
    }
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    int rc;
    // Exceptions are caught here so that CoUninitialize still runs, after the interface pointers
    // local to Run and its callees have been released by unwinding.
    try {
        rc = Run(what);
    } catch (const _com_error& e) {
        // Flushing first keeps the lines already printed ahead of the message when both streams go
        // to one place.
        fflush(stdout);
        std::wstring text = Text(e.Description());
        fprintf(stderr, "hostshow: 0x%08lX %ls\n", static_cast<unsigned long>(e.Error()), text.c_str());
        rc = 1;
    } catch (...) {
        fputs("hostshow: unexpected failure\n", stderr);
        rc = 1;
    }
    fflush(stdout);
    CoUninitialize();
    return rc;
}
