// The station collection as a node of the menu tree: its children are every station, commands
// linked to it are found by name, and removing a child keeps its stored link.
#include "PonderaTestSupport.h"
#include <gtest/gtest.h>
#include "AdoInterfaces_ptr.h"
#include "DbRegistry_ptr.h"
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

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

// Every row of the station table, read from the database itself: "IntOID name" in IntOID order.
std::vector<std::string> StationRows()
{
    _IDatabaseRegistryPtr registry(CLSID_DatabaseRegistry, nullptr, CLSCTX_ALL);
    _ConnectionPtr connection = _ConnectionPtr::QueryFrom(registry->GetConnection(_bstr_t("MenuData")).GetInterfacePtr());
    std::vector<std::string> rows;
    _RecordsetPtr rs = connection->Execute(_bstr_t("SELECT IntOID, Name FROM ScaleStation ORDER BY IntOID"), nullptr, 1);
    for (; !rs->get_EOF(); rs->MoveNext()) {
        auto fields = rs->get_Fields();
        rows.push_back(std::to_string(static_cast<long>(fields->get_Item(_variant_t(L"IntOID"))->get_Value())) + " " +
                       Narrow(_bstr_t(fields->get_Item(_variant_t(L"Name"))->get_Value())));
    }
    return rows;
}

} // namespace

// The node's children are the stations of the station table, linked to it or not: the same
// rows, one child each.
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
    std::vector<std::string> listed;
    for (long i = 1, n = children->GetCount(); i <= n; ++i) {
        _IPersistentObjectPtr child = _IPersistentObjectPtr::QueryFrom(children->Item(i));
        ASSERT_TRUE(child);
        EXPECT_TRUE(IScaleStationPtr::QueryFrom(child.GetInterfacePtr())) << "a station";
        listed.push_back(std::to_string(child->GetIntOID()) + " " + Narrow(child->GetName()));
    }
    std::sort(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
        return std::atol(a.c_str()) < std::atol(b.c_str());
    });
    const std::vector<std::string> rows = StationRows();
    EXPECT_EQ(rows, listed);
    EXPECT_LE(2u, rows.size());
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
