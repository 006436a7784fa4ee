// DllCreateDatabase: the data connections and their path rule, the sales menu with its three
// commands as the host's store and hostshow show them, runs again in the same and in a new
// process with nothing doubled, and failures reported by their codes.
#include "DataConnections.h"
#include "DbRegistry_ptr.h"
#include "DialogClassIds.h"
#include "GuidVariant.h"
#include "TilloraTestSupport.h"
#include "Vistrel_ptr.h"
#include <gtest/gtest.h>

using namespace tillora_test;

namespace {

const GUID kSalesMenu = {0x0BFFCAC7, 0x91E4, 0x4773, {0xBC, 0x2F, 0x30, 0xF5, 0x88, 0x39, 0xFE, 0x77}};
const GUID kHostMenuModule = {0xC420B462, 0xA41B, 0x4040, {0x97, 0xBB, 0x11, 0xC1, 0xDA, 0xD1, 0x63, 0x5E}};

struct Command {
    const wchar_t* name;
    GUID id;
    const CLSID* dialog;
};

const Command kCommands[] = {
    {L"P.O.S.", {0x86A31758, 0x9E23, 0x4e00, {0xBE, 0xAD, 0x79, 0x7A, 0xFB, 0x50, 0xD9, 0x6C}}, &CLSID__RetailReceiptDlg},
    {L"TellerSales", {0x30E7ACE8, 0x1EAA, 0x4eb6, {0x95, 0x81, 0xED, 0x08, 0x71, 0x74, 0xA5, 0x65}}, &CLSID__TellerOrdersDlg},
    {L"Tellers", {0x985959DA, 0xD7EC, 0x4c6b, {0xA5, 0x81, 0x9E, 0xD5, 0x5E, 0x00, 0xB6, 0x06}}, &CLSID__TellersListDlg},
};

RegisteredConnection Registered(const wchar_t* name)
{
    const host::DataConnection c = host::DataConnections::Find(name);
    return {c.location, c.type};
}

_IObjectCollectionPtr Found(const CLSID& store, const char* column, const GUID& key)
{
    _IObjectContainerPtr container(store, nullptr, CLSCTX_ALL);
    return container->Select(_bstr_t("WHERE (") + _bstr_t(column) + _bstr_t(" = '") + GuidVariant(key).ToKeyString() +
                             _bstr_t("')"));
}

// The rows one set-up leaves: one sales menu holding one row of each command, once each.
void ExpectOneMenuWithItsCommands()
{
    _IObjectCollectionPtr menus = Found(CLSID_MenuStore, "MenuType", kSalesMenu);
    ASSERT_EQ(1, menus->GetCount());
    _IComponentPtr menu = _IComponentPtr::QueryFrom(menus->Item(1));
    EXPECT_EQ(L"Πωλήσεις", Text(menu->GetName()));
    _IPopUpMenuPtr popUp = _IPopUpMenuPtr::QueryFrom(menu.GetInterfacePtr());
    EXPECT_TRUE(IsEqualGUID(kSalesMenu, GuidVariant(static_cast<const VARIANT&>(popUp->GetMenuType())).GetGuid()));
    EXPECT_TRUE(IsEqualGUID(kHostMenuModule, popUp->GetModuleID()));
    EXPECT_EQ(0, popUp->GetResourceID());

    _IObjectCollectionPtr children = menu->GetChildren();
    ASSERT_EQ(3, children->GetCount());
    for (const Command& c : kCommands) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        _IObjectCollectionPtr commands = Found(CLSID_CommandStore, "CommandID", c.id);
        ASSERT_EQ(1, commands->GetCount());
        _IMenuCommandPtr command = _IMenuCommandPtr::QueryFrom(commands->Item(1));
        EXPECT_EQ(c.name, Text(_IComponentPtr::QueryFrom(command.GetInterfacePtr())->GetName()));
        EXPECT_EQ(2, command->GetMenuPosition());
        EXPECT_EQ(4, command->GetCommandType());
        EXPECT_TRUE(IsEqualGUID(c.id, command->GetCommandID()));
        _IDialogCommandPtr dialog = _IDialogCommandPtr::QueryFrom(command.GetInterfacePtr());
        EXPECT_TRUE(IsEqualGUID(*c.dialog, dialog->GetDialogCLSID()));
        EXPECT_EQ(205, dialog->GetIconID());
        int held = 0;
        for (long i = 1; i <= children->GetCount(); ++i)
            held += _IPersistentObjectPtr(children->Item(i))->GetIntOID() ==
                    _IPersistentObjectPtr::QueryFrom(command.GetInterfacePtr())->GetIntOID();
        EXPECT_EQ(1, held);
    }

    // As the host's tool shows the tree: the menu once, each command once and under it.
    const std::wstring shown = RunTool(L"hostshow.exe menus");
    EXPECT_EQ(1u, Count(shown, L"[menu] Πωλήσεις  (")) << shown;
    for (const Command& c : kCommands) {
        EXPECT_EQ(1u, Count(shown, std::wstring(L"[command] ") + c.name + L"  (")) << shown;
        EXPECT_EQ(1u, Count(shown, std::wstring(L"    [command] ") + c.name + L"  (")) << shown;
    }
}

} // namespace

TEST(TilloraSetup, FirstRunAndRerunsFindTheSameRows)
{
    ExpectSetUpRerunsFindTheSameRows("TilloraSetupChild.*", ExpectOneMenuWithItsCommands);
}

// Runs only when the test above starts this program again.
TEST(TilloraSetupChild, RunsTheSetUp)
{
    if (!RunSetUpAsChild(ExpectOneMenuWithItsCommands))
        GTEST_SKIP() << "run by TilloraSetup.FirstRunAndRerunsFindTheSameRows";
}

TEST(TilloraSetup, MainPathRule)
{
    ExpectMainPathRule("TilloraPaths", Registered);
}

// A failing step ends the set-up with its own code; what earlier steps did stays, and no
// later step runs.
TEST(TilloraSetup, FailuresComeBackAsCodes)
{
    const std::string folder = NewFolder("TilloraFail");
    {
        // A type the host's registry does not know (NULL counts as empty) ends it at the first connection.
        Journal journal;
        EXPECT_EQ(E_INVALIDARG, CreateDatabase(folder.c_str(), folder.c_str(), nullptr));
        EXPECT_TRUE(journal.Calls("MenuStore").empty());
    }
    {
        FailingClass unregistered(CLSID_DatabaseRegistry, REGDB_E_CLASSNOTREG);
        Journal journal;
        EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateDatabase(folder.c_str(), folder.c_str(), "ACCESS"));
        EXPECT_TRUE(journal.Calls("MenuStore").empty());
    }
    struct Case {
        const CLSID* failing;
        HRESULT hr;
        const char* laterStep;  // calls of it must not appear
    };
    const Case cases[] = {
        {&CLSID_MenuStore, E_ACCESSDENIED, "CommandStore"},
        {&CLSID_PopUpMenu, E_OUTOFMEMORY, "CommandStore"},   // the sales menu is new in a new shop
        {&CLSID_CommandStore, CO_E_SERVER_EXEC_FAILURE, "MenuCommand"},
        {&CLSID_MenuCommand, E_ACCESSDENIED, "PopUpMenu::Add"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.laterStep);
        const std::string fresh = NewFolder("TilloraFail");
        FailingClass failing(*c.failing, c.hr);
        Journal journal;
        EXPECT_EQ(c.hr, CreateDatabase(fresh.c_str(), fresh.c_str(), "ACCESS"));
        EXPECT_EQ(3u, journal.Calls("DatabaseRegistry::RegisterDatabase").size());
        EXPECT_EQ(Wide(fresh) + L"\\", Registered(L"Quelbrook").location);
        EXPECT_TRUE(journal.Calls(c.laterStep).empty());
    }
    // Back to the process's shop for what follows.
    EXPECT_EQ(0, CreateDatabase(ShopFolder().c_str(), ShopFolder().c_str(), "ACCESS"));
    ExpectOneMenuWithItsCommands();
}
