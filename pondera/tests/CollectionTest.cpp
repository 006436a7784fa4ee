// The station collection as a node of the menu tree: its children are every station, commands
// linked to it are found by name, and removing a child keeps its stored link.
#include "PonderaTestSupport.h"
#include <gtest/gtest.h>

using namespace pondera_test;

namespace {

// The node that the set-up created.
_IComponentPtr SetUpNode()
{
    _IObjectContainerPtr factory(CLSID_ScaleStationColFactory, nullptr, CLSCTX_ALL);
    const _bstr_t filter = _bstr_t(L"WHERE (MenuType = '") + GuidVariant(CLSID_ScaleStationCol).ToKeyString() +
                           _bstr_t(L"')");
    _IObjectCollectionPtr nodes = factory->Select(filter);
    return _IComponentPtr::QueryFrom(nodes->Item(1));
}

} // namespace

TEST(StationCollection, ChildrenAreEveryStation)
{
    ShopFolder();
    AddStation("First", "COM1", 9600);
    AddStation("Second", "COM2", 9600);
    _IComponentPtr node = SetUpNode();
    ASSERT_TRUE(node);
    EXPECT_EQ(2, node->GetKind());
    _IObjectCollectionPtr children = node->GetChildren();
    ASSERT_TRUE(children);
    EXPECT_EQ(static_cast<long>(AllStations().size()), children->GetCount());
    EXPECT_LE(2, children->GetCount());
}

TEST(StationCollection, LinkedCommandsAreFoundByName)
{
    ShopFolder();
    _IComponentPtr node = SetUpNode();
    ASSERT_TRUE(node);
    _IPersistentObjectPtr station = AddStation("Scale 'A'", "COM1", 9600);
    _IComponentPtr child = _IComponentPtr::QueryFrom(station.GetInterfacePtr());
    node->Add(child);

    _IPopUpMenuPtr menu = _IPopUpMenuPtr::QueryFrom(node.GetInterfacePtr());
    _IMenuCommandPtr found = menu->FindCommand(_bstr_t("Scale 'A'"));
    ASSERT_TRUE(found);
    EXPECT_EQ(station.GetUnknown(), found.GetUnknown());
    EXPECT_FALSE(menu->FindCommand(_bstr_t("Nobody' OR 'x'='x")));

    // Removing changes the ordered list only; the link stays.
    EXPECT_EQ(0, node->Remove(child));
    EXPECT_TRUE(menu->FindCommand(_bstr_t("Scale 'A'")));
}
