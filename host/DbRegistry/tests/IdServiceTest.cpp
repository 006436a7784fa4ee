// The optional id service: absent unless the shop enables it; when enabled, it takes on the
// databases of the shop's registered connections that its setting lets it accept.
#include "HostTestSupport.h"
#include <AdoInterfaces_ptr.h>
#include <DbRegistry_ptr.h>
#include <gtest/gtest.h>

using namespace hosttest;

namespace {

// CreateInstance returns its result, so a refusal can be compared with the expected code. Giving
// the class to the pointer's constructor would raise a _com_error instead.
HRESULT Create(_IIdServicePtr& service)
{
    return service.CreateInstance(CLSID_IdService, nullptr, CLSCTX_ALL);
}

} // namespace

TEST(IdService, IsAbsentUnlessEnabled)
{
    // Accept is on while Enabled is off: creation depends on Enabled alone.
    IdServiceSettings settings(false, true);
    _IIdServicePtr service;
    EXPECT_EQ(Create(service), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(service, 0);
}

TEST(IdService, NumbersAndRunsStatementsForTheShopsDatabasesOnly)
{
    ShopDatabases shop;
    IdServiceSettings settings(true, true);
    _IIdServicePtr service;
    ASSERT_EQ(Create(service), S_OK);
    EXPECT_TRUE(FAILED(FailureOf([&] { service->NewID(); }).hr)); // nothing accepted yet

    const std::wstring mine = L"Data Source=" + shop.MenuDataFile();
    // This file lies in the shop's own folder but belongs to no registered connection, so its
    // location alone must not get it accepted.
    const std::wstring elsewhere = L"Data Source=" + shop.Folder() + L"\\unregistered.sqlite";
    EXPECT_FALSE(service->AcceptsConnection(elsewhere.c_str()));
    EXPECT_FALSE(service->AcceptsConnection(L"Provider=x;Mode=Read"));
    EXPECT_TRUE(service->AcceptsConnection(mine.c_str()));

    long first = service->NewID();
    EXPECT_GT(first, 0);
    // Nothing else takes a number from this database between the two calls, so the second must
    // follow directly.
    EXPECT_EQ(service->NewID(), first + 1);

    service->Execute(L"CREATE TABLE ViaService (N INTEGER)");
    service->Execute(L"INSERT INTO ViaService (N) VALUES (3)");
    // The row is read back through a connection the registry opens by name, not through the
    // service. Finding it shows that the service wrote to the registered database itself and that
    // other connections see the result.
    _IDatabaseRegistryPtr registry(CLSID_DatabaseRegistry, nullptr, CLSCTX_ALL);
    auto unknown = registry->GetConnection(L"MENUDATA");
    _variant_t affected;
    _RecordsetPtr rs = _ConnectionPtr::QueryFrom(unknown.GetInterfacePtr())
                           ->Execute(L"SELECT N FROM ViaService", &affected, 1);
    EXPECT_EQ(static_cast<long>(FieldsPtr(rs->get_Fields())->get_Item(_variant_t(0L))->get_Value()), 3);
    // A statement the database rejects must reach the caller as a failed call.
    EXPECT_TRUE(FAILED(FailureOf([&] { service->Execute(L"INSERT INTO NoSuchTable VALUES (1)"); }).hr));
}

TEST(IdService, DeclinesEveryConnectionWhenItsSettingSaysSo)
{
    ShopDatabases shop;
    // With Enabled on and Accept off the service can be created, yet it declines even a registered
    // database, because the setting is checked before the connections are compared.
    IdServiceSettings settings(true, false);
    _IIdServicePtr service;
    ASSERT_EQ(Create(service), S_OK);
    EXPECT_FALSE(service->AcceptsConnection((L"Data Source=" + shop.MenuDataFile()).c_str()));
}
