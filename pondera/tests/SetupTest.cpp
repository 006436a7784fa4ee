// DllCreateDatabase: the data connections and their path rule, the station-collection node
// under the two host menus, re-runs in the same and in a new process, and failures.
#include "DataConnections.h"
#include "DbRegistry_ptr.h"
#include "PonderaTestSupport.h"
#include <AdoTestSwitches.h>
#include <AfxMessageBoxRecorder.h>
#include <gtest/gtest.h>

using namespace pondera_test;

namespace {

const GUID kMainItem = {0xDB6AFF71, 0xAC0F, 0x4458, {0x91, 0x9F, 0x9E, 0xC8, 0xE8, 0xC6, 0x4D, 0x45}};
const GUID kChangePrice = {0x686CAA5A, 0x2995, 0x4998, {0xBB, 0xC3, 0x7C, 0xC2, 0x69, 0xA2, 0xBA, 0xC7}};

RegisteredConnection Registered(const wchar_t* name)
{
    const host::DataConnection c = host::DataConnections::Find(name);
    return {c.location, c.type};
}

_bstr_t MenuTypeFilter(const GUID& menuType)
{
    return _bstr_t(L"WHERE (MenuType = '") + GuidVariant(menuType).ToKeyString() + _bstr_t(L"')");
}

_IObjectCollectionPtr Nodes()
{
    _IObjectContainerPtr factory(CLSID_ScaleStationColFactory, nullptr, CLSCTX_ALL);
    return factory->Select(MenuTypeFilter(CLSID_ScaleStationCol));
}

_IObjectCollectionPtr HostMenus(const GUID& menuType)
{
    _IObjectContainerPtr store(CLSID_MenuStore, nullptr, CLSCTX_ALL);
    return store->Select(MenuTypeFilter(menuType));
}

bool HasChild(_IObjectCollectionPtr& menus, IUnknown* child)
{
    _IComponentPtr menu = _IComponentPtr::QueryFrom(menus->Item(1));
    _IObjectCollectionPtr children = menu->GetChildren();
    for (long i = 1, n = children ? children->GetCount() : 0; i <= n; ++i)
        if (children->Item(i).GetUnknown() == child)
            return true;
    return false;
}

// The rows one set-up leaves: one node, one of each host menu, the node under both.
void ExpectOneNodeUnderBothMenus()
{
    _IObjectCollectionPtr nodes = Nodes();
    ASSERT_EQ(1, nodes->GetCount());
    _IPersistentObjectPtr node = nodes->Item(1);
    EXPECT_EQ(_bstr_t("Ενημέρωση Ζυγών"), node->GetName());
    _IPopUpMenuPtr menu = _IPopUpMenuPtr::QueryFrom(node.GetInterfacePtr());
    EXPECT_TRUE(IsEqualGUID(CLSID_ScaleStationCol, GuidVariant(static_cast<const VARIANT&>(menu->GetMenuType())).GetGuid()));
    EXPECT_TRUE(IsEqualGUID(CLSID_ScaleStationCol, menu->GetModuleID()));
    for (const GUID* menuType : {&kMainItem, &kChangePrice}) {
        _IObjectCollectionPtr menus = HostMenus(*menuType);
        ASSERT_EQ(1, menus->GetCount());
        EXPECT_TRUE(HasChild(menus, node.GetUnknown()));
    }
}

} // namespace

TEST(PonderaSetup, FirstRunAndRerunFindTheSameRows)
{
    ExpectSetUpRerunsFindTheSameRows("PonderaSetupChild.*", ExpectOneNodeUnderBothMenus);
}

// Runs only when the test above starts this program again.
TEST(PonderaSetupChild, RunsTheSetUp)
{
    if (!RunSetUpAsChild(ExpectOneNodeUnderBothMenus))
        GTEST_SKIP() << "run by PonderaSetup.FirstRunAndRerunFindTheSameRows";
}

TEST(PonderaSetup, MainPathRule)
{
    ExpectMainPathRule("PonderaPaths", Registered);
}

TEST(PonderaSetup, FailuresComeBackAsCodes)
{
    const std::string folder = NewFolder("PonderaFail");
    // A type the host's registry does not know ends the set-up at the first connection.
    EXPECT_EQ(E_INVALIDARG, CreateDatabase(folder.c_str(), folder.c_str(), nullptr));

    {
        FailingClass unregistered(CLSID_DatabaseRegistry, REGDB_E_CLASSNOTREG);
        EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateDatabase(folder.c_str(), folder.c_str(), "ACCESS"));
    }

    // An object the set-up cannot make is reported as that failure, not as a missing object.
    {
        FailingClass tables(CLSID_ScaleStationColFactory, E_ACCESSDENIED);
        EXPECT_EQ(E_ACCESSDENIED, CreateDatabase(folder.c_str(), folder.c_str(), "ACCESS"));
    }
    // Back to the process's shop for what follows.
    EXPECT_EQ(0, CreateDatabase(ShopFolder().c_str(), ShopFolder().c_str(), "ACCESS"));
}

// A re-run finds its rows and writes them again: a write the database refuses, of the node
// (whose store answers with a result) or of a host menu (which raises), ends the set-up with a
// failure code, and the next run leaves the rows of one run.
TEST(PonderaSetup, ARefusedWriteOfARerunIsAFailure)
{
    const std::string shop = ShopFolder();
    const wchar_t* const writes[] = {L"UPDATE ScaleStationCol", L"UPDATE PopUpMenu"};
    AdoTestSwitches ado;
    ASSERT_TRUE(ado.Loaded());
    AfxMessageBoxRecorder boxes;
    for (const wchar_t* write : writes) {
        SCOPED_TRACE(Narrow(_bstr_t(write)));
        ado.FailNext(write, E_FAIL);
        EXPECT_NE(0, CreateDatabase(shop.c_str(), shop.c_str(), "ACCESS"));
        ado.Reset();
    }
    EXPECT_EQ(0, CreateDatabase(shop.c_str(), shop.c_str(), "ACCESS"));
    ExpectOneNodeUnderBothMenus();
}
