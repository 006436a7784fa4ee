// The menu tree as the modules' set-up exports use it: menus found by their menu type,
// commands by their command id, new ones made and saved, commands and module nodes hung
// under menus, and all of it found again on the next run.
#include "HostTestSupport.h"
#include "GuidText.h"
#include <AdoInterfaces_ptr.h>
#include <DbRegistry_ptr.h>
#include <Durvance_ptr.h>
#include <Tessery_ptr.h>
#include <Vistrel_ptr.h>
#include <gtest/gtest.h>

using namespace hosttest;

namespace {

// Spelled in escapes so that the text does not depend on the encoding the source file is read in.
const wchar_t kSales[] = L"\x03a0\x03c9\x03bb\x03ae\x03c3\x03b5\x03b9\x03c2";
const wchar_t kSalesType[] = L"{0BFFCAC7-91E4-4773-BC2F-30F58839FE77}";
const wchar_t kMainItemType[] = L"{DB6AFF71-AC0F-4458-919F-9EC8E8C64D45}";
const wchar_t kChangePriceType[] = L"{686CAA5A-2995-4998-BBC3-7CC269A2BAC7}";
const wchar_t kModule[] = L"{C420B462-A41B-4040-97BB-11C1DAD1635E}";

GUID Guid(const wchar_t* text)
{
    GUID g = GUID_NULL;
    host::ParseGuidText(text, g);
    return g;
}

// The form a GUID takes in the database column, and so the form the filters below compare with;
// SetMenuType and GetMenuType also deal in braced text.
std::wstring Key(const wchar_t* braced)
{
    return host::KeyText(Guid(braced));
}

// A new store and a new query each time, so the result shows what is stored and not what an
// earlier pointer still holds. Items count from 1. When nothing matches, Item(1) yields a null
// pointer and QueryFrom passes it on, so callers compare the result with 0.
_IComponentPtr FindMenu(const wchar_t* type)
{
    _IObjectContainerPtr store(CLSID_MenuStore, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr found = store->Select((L"WHERE (MenuType = '" + Key(type) + L"')").c_str());
    return _IComponentPtr::QueryFrom(found->Item(1).GetInterfacePtr());
}

// Tillora's set-up, steps 4 to 12: the sales menu and its three commands.
void SalesSetUp()
{
    _IComponentPtr menu = FindMenu(kSalesType);
    if (menu == 0)
        menu = _IComponentPtr(CLSID_PopUpMenu, nullptr, CLSCTX_ALL);
    _IPopUpMenuPtr popup = _IPopUpMenuPtr::QueryFrom(menu.GetInterfacePtr());
    // A stored object has a nonzero OID and a new one has 0. The question must be asked before
    // Save, after which a new menu would look like a found one.
    bool found = _IPersistentObjectPtr::QueryFrom(menu.GetInterfacePtr())->GetIntOID() != 0;
    menu->SetName(kSales);
    // The menu type is the key FindMenu looks for, so only a new menu gets it; a found one already
    // carries it. The name, module and resource are written on every run.
    if (!found)
        popup->SetMenuType(host::BracedValue(Guid(kSalesType)));
    popup->SetModuleID(Guid(kModule));
    popup->SetResourceID(0);
    // The menu is saved before the loop, so each Add below works on a stored menu. The opposite
    // order has its own test further down.
    _IPersistentObjectPtr::QueryFrom(menu.GetInterfacePtr())->Save();

    struct Command { const wchar_t* name; const wchar_t* id; const wchar_t* dialog; } commands[] = {
        {L"P.O.S.", L"{86A31758-9E23-4e00-BEAD-797AFB50D96C}", L"{4C59F144-BF18-4204-BD0A-0C84B1074B3E}"},
        {L"TellerSales", L"{30E7ACE8-1EAA-4eb6-9581-ED087174A565}", L"{DEEBC337-C74F-4F94-B8BD-12918E893260}"},
        {L"Tellers", L"{985959DA-D7EC-4c6b-A581-9ED55E00B606}", L"{FD324B1E-82D5-49F8-AF98-89B03F11FEC8}"},
    };
    for (const Command& c : commands) {
        _IObjectContainerPtr store(CLSID_CommandStore, nullptr, CLSCTX_ALL);
        // The command id is the lookup key for commands as the menu type is for menus: the filter
        // uses its key form, while SetCommandID takes the GUID itself.
        GUID id;
        CLSIDFromString(const_cast<LPOLESTR>(c.id), &id);
        _IMenuCommandPtr command = _IMenuCommandPtr::QueryFrom(
            store->Select((L"WHERE (CommandID = '" + host::KeyText(id) + L"')").c_str())->Item(1).GetInterfacePtr());
        // Null means that no command has this id yet. On a second run each command is found here,
        // which keeps the store at three commands.
        if (command == 0)
            command = _IMenuCommandPtr(CLSID_MenuCommand, nullptr, CLSCTX_ALL);
        // All three commands get position 2, so the position cannot tell them apart; the tests
        // expect them back in the order of the table above.
        command->SetMenuPosition(2);
        _IComponentPtr::QueryFrom(command.GetInterfacePtr())->SetName(c.name);
        command->SetCommandType(4);
        command->SetCommandID(id);
        // Saved before the dialog class and icon are set, as the modules do it. Those two values
        // reach the database only because menu->Add saves the command again, and the set-up test
        // relies on that.
        _IPersistentObjectPtr::QueryFrom(command.GetInterfacePtr())->Save();
        _IDialogCommandPtr dialog = _IDialogCommandPtr::QueryFrom(command.GetInterfacePtr());
        dialog->SetDialogCLSID(Guid(c.dialog));
        dialog->SetIconID(205);
        menu->Add(_IComponentPtr::QueryFrom(command.GetInterfacePtr()));
    }
}

// Joins the names with commas in collection order, so one string comparison checks the number, the
// names and the order of the children. A menu without children gives an empty string.
std::wstring ChildNames(_IComponentPtr menu)
{
    std::wstring names;
    _IObjectCollectionPtr children = menu->GetChildren();
    for (long i = 1; i <= children->GetCount(); ++i)
        names += (names.empty() ? L"" : L",") + Text(_IPersistentObjectPtr(children->Item(i))->GetName());
    return names;
}

// Reads the first field of the first row as text, going round the stores to see what the tables
// really hold. Counts therefore compare as text, such as L"2", and a query without rows gives
// "(none)".
std::wstring Scalar(const std::wstring& sql)
{
    _IDatabaseRegistryPtr registry(CLSID_DatabaseRegistry, nullptr, CLSCTX_ALL);
    auto unknown = registry->GetConnection(L"menudata");
    _variant_t affected;
    _RecordsetPtr rs = _ConnectionPtr::QueryFrom(unknown.GetInterfacePtr())->Execute(sql.c_str(), &affected, 1);
    if (rs->get_EOF())
        return L"(none)";
    return Text(_bstr_t(FieldsPtr(rs->get_Fields())->get_Item(_variant_t(0L))->get_Value()));
}

// The test framework builds the fixture anew for each test, so shop exists before the test's first
// store is created and is torn down after its body ends.
class MenuTreeTest : public ::testing::Test {
protected:
    ShopDatabases shop;
};

} // namespace

// These two menus are present before any set-up has run. The other tests count on them: modules
// hang nodes under them, and a menu store without additions holds exactly 2 menus.
TEST_F(MenuTreeTest, HostMenusAreThereForModulesToHangTheirNodesUnder)
{
    _IComponentPtr mainItem = FindMenu(kMainItemType), changePrice = FindMenu(kChangePriceType);
    ASSERT_NE(mainItem, 0);
    ASSERT_NE(changePrice, 0);
    EXPECT_EQ(Text(mainItem->GetName()), L"MainItem");
    EXPECT_EQ(Text(changePrice->GetName()), L"ChangePrice");
    // A menu type nobody has: an empty result whose first item is no object.
    EXPECT_EQ(FindMenu(kSalesType), 0);
}

// The first run creates everything and the second must find it all again. A failed lookup would
// show as 2 menus or 6 commands.
TEST_F(MenuTreeTest, SetUpRunTwiceKeepsOneMenuWithItsThreeCommands)
{
    SalesSetUp();
    SalesSetUp();

    _IObjectContainerPtr menus(CLSID_MenuStore, nullptr, CLSCTX_ALL);
    EXPECT_EQ(menus->Select((L"WHERE (MenuType = '" + Key(kSalesType) + L"')").c_str())->GetCount(), 1);
    _IObjectContainerPtr commands(CLSID_CommandStore, nullptr, CLSCTX_ALL);
    // Counts the whole store without a filter, so a duplicate command under any id or menu would
    // be noticed.
    EXPECT_EQ(commands->GetCount(), 3);

    _IComponentPtr sales = FindMenu(kSalesType);
    EXPECT_EQ(Text(sales->GetName()), kSales);
    EXPECT_EQ(ChildNames(sales), L"P.O.S.,TellerSales,Tellers");
    // Stored in key form, handed out as braced text.
    EXPECT_EQ(Scalar(L"SELECT MenuType FROM PopUpMenu WHERE ResourceID = 0 AND Name <> 'MainItem' AND Name <> "
                     L"'ChangePrice'"),
              Key(kSalesType));
    // The type went in as braced text and is stored as a key, so getting the same braced
    // upper-case text back proves the conversion in both directions.
    EXPECT_EQ(Text(_bstr_t(_IPopUpMenuPtr::QueryFrom(sales.GetInterfacePtr())->GetMenuType())), kSalesType);

    // The dialog class and icon, set after the command's save, are kept: adding the command
    // to its menu saved it.
    _IMenuCommandPtr pos = _IPopUpMenuPtr::QueryFrom(sales.GetInterfacePtr())->FindCommand(L"P.O.S.");
    ASSERT_NE(pos, 0);
    _IDialogCommandPtr dialog = _IDialogCommandPtr::QueryFrom(pos.GetInterfacePtr());
    EXPECT_EQ(host::BracedText(dialog->GetDialogCLSID()), L"{4C59F144-BF18-4204-BD0A-0C84B1074B3E}");
    EXPECT_EQ(dialog->GetIconID(), 205);
    EXPECT_EQ(pos->GetCommandType(), 4);
    EXPECT_EQ(pos->GetMenuPosition(), 2);
    // An unknown command name gives null and not a failed call.
    EXPECT_EQ(_IPopUpMenuPtr::QueryFrom(sales.GetInterfacePtr())->FindCommand(L"nothing"), 0);
}

// One node object is added under two menus, and each Add is repeated. A link belongs to a pair of
// menu and node, so two links must remain after four calls.
TEST_F(MenuTreeTest, OneModuleNodeHangsOnceUnderEachHostMenu)
{
    // A module's node, its menu type given as a key (as the scale set-up gives it).
    _IComponentPtr node(CLSID_PopUpMenu, nullptr, CLSCTX_ALL);
    node->SetName(L"\x0395\x03bd\x03b7\x03bc\x03ad\x03c1\x03c9\x03c3\x03b7");
    _IPopUpMenuPtr popup = _IPopUpMenuPtr::QueryFrom(node.GetInterfacePtr());
    // The same GUID as the braced one in the filter below, without braces and hyphens and in lower
    // case. Both spellings must lead to one menu.
    popup->SetMenuType(_variant_t(L"dc46ccf050084a6287c9576623035722"));
    _IPersistentObjectPtr::QueryFrom(node.GetInterfacePtr())->Save();

    for (int run = 0; run < 2; ++run) {
        // The position is set on the node just before each Add, 10 for the first menu and 5 for
        // the second, so the order of these calls matters.
        popup->SetMenuPosition(10);
        FindMenu(kMainItemType)->Add(node);
        popup->SetMenuPosition(5);
        FindMenu(kChangePriceType)->Add(node);
    }
    std::wstring name = Text(node->GetName());
    EXPECT_EQ(ChildNames(FindMenu(kMainItemType)), name);
    EXPECT_EQ(ChildNames(FindMenu(kChangePriceType)), name);
    _IObjectContainerPtr menus(CLSID_MenuStore, nullptr, CLSCTX_ALL);
    // Here the filter gives the braced form where the other tests give the key form, so the store
    // has to convert the value before it compares.
    _IObjectCollectionPtr byKey = menus->Select(L"WHERE (MenuType = '{DC46CCF0-5008-4A62-87C9-576623035722}')");
    ASSERT_EQ(byKey->GetCount(), 1);
    EXPECT_EQ(Text(_IPersistentObjectPtr(byKey->Item(1))->GetName()), name);
    // Two menus with one link each. Without the check for an existing link the second run would
    // bring this to 4.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM CompoundComponents"), L"2");
}

// Neither object is stored when Add is called, so the menu has to keep the child in memory and
// write the link during its own Save.
TEST_F(MenuTreeTest, ChildrenAddedBeforeTheMenusFirstSaveAreLinkedByIt)
{
    _IPersistentObjectPtr command(CLSID_MenuCommand, nullptr, CLSCTX_ALL);
    command->SetName(L"early");
    _IComponentPtr menu(CLSID_PopUpMenu, nullptr, CLSCTX_ALL);
    menu->SetName(L"late menu");
    _IPopUpMenuPtr::QueryFrom(menu.GetInterfacePtr())->SetMenuType(host::BracedValue(Guid(kSalesType)));
    menu->Add(_IComponentPtr::QueryFrom(command.GetInterfacePtr()));
    // Added a second time on purpose: the check for duplicates must also work while the links
    // exist only in memory.
    menu->Add(_IComponentPtr::QueryFrom(command.GetInterfacePtr()));
    EXPECT_EQ(ChildNames(menu), L"early");
    _IPersistentObjectPtr::QueryFrom(menu.GetInterfacePtr())->Save();
    // FindMenu loads the menu from the store again, so this name comes from the saved link and not
    // from the object above.
    EXPECT_EQ(ChildNames(FindMenu(kSalesType)), L"early");
}

// Each refused filter breaks the grammar in another way: a second condition, a second statement,
// an unknown column, a whole query and another operator. All must fail with E_INVALIDARG and a
// description before any SQL runs.
TEST_F(MenuTreeTest, StoresParseTheirFilterAndNeverPasteIt)
{
    const wchar_t* refused[] = {
        L"WHERE (MenuType = 'x') OR (1 = 1)",
        L"WHERE (MenuType = 'x'); DELETE FROM PopUpMenu; --')",
        L"WHERE (Secret = 'x')",
        L"SELECT * FROM PopUpMenu",
        L"WHERE MenuType IN ('x')",
    };
    _IObjectContainerPtr menus(CLSID_MenuStore, nullptr, CLSCTX_ALL);
    for (const wchar_t* filter : refused) {
        Failure f = FailureOf([&] { menus->Select(filter); });
        EXPECT_EQ(f.hr, E_INVALIDARG) << filter;
        EXPECT_FALSE(f.text.empty());
    }
    // Still the two host menus, so the DELETE inside the refused filter was not carried out.
    EXPECT_EQ(menus->GetCount(), 2);
    // A quote inside the value is a quote of the value.
    EXPECT_EQ(menus->Select(L"WHERE (Name = 'x'' OR ''1''=''1')")->GetCount(), 0);
    _IObjectContainerPtr commands(CLSID_CommandStore, nullptr, CLSCTX_ALL);
    // MenuType is a column of the menu store but not of the command store: each store accepts its
    // own columns only.
    EXPECT_EQ(FailureOf([&] { commands->Select(L"WHERE (MenuType = 'x')"); }).hr, E_INVALIDARG);
}

// Removing the menu must also remove its three rows in CompoundComponents, while the commands
// themselves stay, since other menus could hold them too.
TEST_F(MenuTreeTest, DeletingAMenuTakesItsLinksAlong)
{
    SalesSetUp();
    _IComponentPtr sales = FindMenu(kSalesType);
    _IObjectContainerPtr menus(CLSID_MenuStore, nullptr, CLSCTX_ALL);
    EXPECT_EQ(menus->Remove(_IPersistentObjectPtr::QueryFrom(sales.GetInterfacePtr()), 1), 0);
    EXPECT_EQ(FindMenu(kSalesType), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM CompoundComponents"), L"0");
    _IObjectContainerPtr commands(CLSID_CommandStore, nullptr, CLSCTX_ALL);
    EXPECT_EQ(commands->GetCount(), 3); // the commands stay, under no menu
}
