// What one process saves, another finds: hostshow, run as a program of its own, prints the
// connections and the menu tree this test wrote.
#include "ChildProcess.h"
#include "HostTestSupport.h"
#include "GuidText.h"
#include <Durvance_ptr.h>
#include <Tessery_ptr.h>
#include <Vistrel_ptr.h>
#include <gtest/gtest.h>

using namespace hosttest;

using testsupport::BesideThisProgram;

// Saves menu commands through the COM classes, then runs hostshow.exe and searches its printed
// text for them. ShopDatabases comes first because it points the menudata connection into a fresh
// folder. One command goes under the main menu item and one under none, so both parts of the
// printout are reached; a second run with an argument must end with exit code 2.
TEST(HostShow, PrintsInAnotherProcessWhatThisOneSaved)
{
    ShopDatabases shop;
    GUID mainItemType, dialog;
    host::ParseGuidText(L"{DB6AFF71-AC0F-4458-919F-9EC8E8C64D45}", mainItemType);
    host::ParseGuidText(L"{4C59F144-BF18-4204-BD0A-0C84B1074B3E}", dialog);
    _IObjectContainerPtr store(CLSID_MenuStore, nullptr, CLSCTX_ALL);
    // Nothing here creates the main item, so the store must already offer it in the fresh folder.
    _IComponentPtr mainItem = _IComponentPtr::QueryFrom(
        store->Select((L"WHERE (MenuType = '" + host::KeyText(mainItemType) + L"')").c_str())->Item(1).GetInterfacePtr());
    ASSERT_NE(mainItem, 0);

    // Greek letters, which must survive both the database and the child's UTF-8 output.
    const std::wstring greek = L"\x0396\x03c5\x03b3\x03cc\x03c2 1";
    _IComponentPtr command(CLSID_MenuCommand, nullptr, CLSCTX_ALL);
    command->SetName(greek.c_str());
    _IDialogCommandPtr::QueryFrom(command.GetInterfacePtr())->SetDialogCLSID(dialog);
    _IDialogCommandPtr::QueryFrom(command.GetInterfacePtr())->SetIconID(205);
    mainItem->Add(command);
    // Saved by itself and added to no item.
    _IComponentPtr loose(CLSID_MenuCommand, nullptr, CLSCTX_ALL);
    loose->SetName(L"loose");
    _IPersistentObjectPtr::QueryFrom(loose.GetInterfacePtr())->Save();

    DWORD code = 0;
    std::wstring out = RunProgram(L"\"" + BesideThisProgram(L"hostshow.exe") + L"\"", &code);
    EXPECT_EQ(code, 0u) << out;
    auto has = [&](const std::wstring& text) { return out.find(text) != std::wstring::npos; };
    EXPECT_TRUE(has(L"  menudata  type ACCESS  location \"" + shop.Folder() + L"\\\"  file " + shop.MenuDataFile()))
        << out;
    EXPECT_TRUE(has(L"  [menu] MainItem  (IntOID ")) << out;
    // Four spaces tell a nested command from one printed at two. The text stops before the id,
    // whose value the test does not know.
    EXPECT_TRUE(has(L"    [command] " + greek + L"  (IntOID ")) << out;
    EXPECT_TRUE(has(L", dialog {4C59F144-BF18-4204-BD0A-0C84B1074B3E}, icon 205)")) << out;
    EXPECT_TRUE(has(L"  [menu] ChangePrice  (IntOID ")) << out;
    EXPECT_TRUE(has(L"Commands under no menu:\n  [command] loose  (IntOID ")) << out;

    std::wstring usage = RunProgram(L"\"" + BesideThisProgram(L"hostshow.exe") + L"\" everything", &code);
    EXPECT_EQ(code, 2u);
}
