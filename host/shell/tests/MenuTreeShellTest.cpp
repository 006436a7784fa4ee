// The shell's menu tree read from the shop's "menudata" database: a command hung under a host
// menu shows under it, and choosing it opens the dialog class the command names.
#include "HostLoop.h"
#include "HostTestSupport.h"
#include "ShellError.h"
#include "ShellFrame.h"
#include "TestGuest.h"
#include <Tessery_ptr.h>
#include <Vistrel_ptr.h>
#include <commctrl.h>
#include <gtest/gtest.h>

using namespace shell;
using namespace shelltest;

namespace {

const wchar_t kCommandName[] = L"\x0394\x03bf\x03ba\x03b9\x03bc\x03ae";  // a Greek name

// The host menu "MainItem" that every new menu table starts with.
_IComponentPtr MainItem()
{
    _IObjectContainerPtr store(CLSID_MenuStore, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr found = store->Select(L"WHERE (MenuType = 'DB6AFF71AC0F4458919F9EC8E8C64D45')");
    return _IComponentPtr::QueryFrom(found->Item(1).GetInterfacePtr());
}

void HangTestCommand()
{
    _IMenuCommandPtr command(CLSID_MenuCommand, nullptr, CLSCTX_ALL);
    _IComponentPtr::QueryFrom(command.GetInterfacePtr())->SetName(kCommandName);
    command->SetCommandType(4);
    command->SetMenuPosition(1);
    _IPersistentObjectPtr::QueryFrom(command.GetInterfacePtr())->Save();
    _IDialogCommandPtr::QueryFrom(command.GetInterfacePtr())->SetDialogCLSID(CLSID_TestGuest);
    _IComponentPtr menu = MainItem();
    ASSERT_TRUE(menu != 0);
    menu->Add(_IComponentPtr::QueryFrom(command.GetInterfacePtr()));
}

} // namespace

TEST(ShellMenuTree, ListsTheCommandUnderItsMenuAndOpensItsDialog)
{
    hosttest::ShopDatabases shop;
    TestGuestRegistration registration;
    Log().Clear();
    ASSERT_NO_FATAL_FAILURE(HangTestCommand());

    ShellFrame frame;
    frame.Create(SW_SHOW);
    const std::vector<MenuEntry>& menu = frame.Menu();
    size_t at = menu.size();
    for (size_t i = 0; i < menu.size(); ++i)
        if (menu[i].name == kCommandName)
            at = i;
    ASSERT_LT(at, menu.size()) << "status: " << std::string(frame.StatusText().begin(), frame.StatusText().end());
    ASSERT_GT(at, 0u);
    EXPECT_EQ(L"MainItem", menu[at - 1].name);
    EXPECT_EQ(menu[at - 1].depth + 1, menu[at].depth);
    EXPECT_TRUE(menu[at].command);
    EXPECT_TRUE(IsEqualGUID(CLSID_TestGuest, menu[at].dialog));

    // Chosen in the tree with Enter, as a person does: the host's loop opens it embedded.
    HWND tree = GetDlgItem(frame.Hwnd(), kMenuTree);
    HTREEITEM item = TreeView_GetRoot(tree);
    HTREEITEM found = nullptr;
    for (HTREEITEM root = item; root && !found; root = TreeView_GetNextSibling(tree, root))
        for (HTREEITEM child = TreeView_GetChild(tree, root); child && !found; child = TreeView_GetNextSibling(tree, child)) {
            wchar_t text[64] = {};
            TVITEMW tv = {};
            tv.mask = TVIF_TEXT;
            tv.hItem = child;
            tv.pszText = text;
            tv.cchTextMax = 64;
            SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
            if (std::wstring(text) == kCommandName)
                found = child;
        }
    ASSERT_TRUE(found);
    TreeView_SelectItem(tree, found);
    SetForegroundWindow(frame.Hwnd());
    SetFocus(tree);
    MSG msg = {tree, WM_KEYDOWN, VK_RETURN, 1};
    DispatchOne(frame, msg);
    ASSERT_TRUE(frame.Guest().IsOpen());
    EXPECT_TRUE(Log().Has(L"Show embedded"));

    // By name, from a script's point of view; an unknown name says so.
    frame.Guest().Release();
    frame.OpenCommand(kCommandName, false);
    EXPECT_TRUE(frame.Guest().IsOpen());
    std::wstring error;
    try {
        frame.OpenCommand(L"Nothing", false);
    } catch (const ShellError& e) {
        error = e.text;
    }
    EXPECT_EQ(L"The menu tree has no command \"Nothing\"", error);
    frame.Destroy();
    EXPECT_EQ(0, Log().liveObjects);
}
