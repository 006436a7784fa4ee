// The catalogue, settings, label decoders and session as the receipt screen reaches them,
// on the demo shop the host's set-up makes.
#include "ChildProcess.h"
#include "DemoShop.h"
#include "HostDatabase.h"
#include "SalesTestSupport.h"
#include "SchemaCatalog.h"
#include <AdoTestSwitches.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace salestest;

namespace {

class CatalogueTest : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(demoshop::Seed());
        auto sources = New<_IObjectContainerPtr>(CLSID_ItemSourceStore);
        source = _IItemSourcePtr::QueryFrom(sources->GetAll()->Item(1));
        ASSERT_TRUE(source != 0);
    }
    std::vector<std::wstring> NamesFound(const std::wstring& filter)
    {
        std::vector<std::wstring> names;
        _IObjectCollectionPtr found = source->Select(filter.c_str());
        for (long i = 1; i <= found->GetCount(); ++i)
            names.push_back(Text(found->Item(i)->GetName()));
        return names;
    }
    static std::wstring ByCodeOrBarcode(const std::wstring& code)
    {
        std::wstring literal = L"'";
        for (wchar_t c : code)
            literal += c == L'\'' ? std::wstring(L"''") : std::wstring(1, c);
        literal += L"'";
        return L"WHERE (Code = " + literal + L") OR (BarCode = " + literal + L")";
    }
    _IItemSourcePtr source;
};

TEST_P(CatalogueTest, TheDemoShopIsSeededOnce)
{
    EXPECT_FALSE(demoshop::Seed());
    EXPECT_EQ(10, New<_IObjectContainerPtr>(CLSID_ItemStore)->GetCount());
    _IComponentPtr root = _IComponentPtr::QueryFrom(source->GetCategoryRoot());
    ASSERT_TRUE(root != 0);
    _IObjectCollectionPtr categories = root->GetChildren();
    ASSERT_EQ(5, categories->GetCount());
    EXPECT_EQ(L"Καφέδες", Text(categories->Item(1)->GetName()));
    _IItemCollectionPtr coffees = _ICategoryNodePtr::QueryFrom(categories->Item(1))->GetItems();
    ASSERT_EQ(3, coffees->GetCount());
    _IItemPtr first = _IItemPtr::QueryFrom(coffees->Item(1));
    EXPECT_EQ(L"101", Text(first->GetCode()));
    EXPECT_DOUBLE_EQ(3.00 / 1.24, first->GetPrice()) << "the net price of 3,00 on the shelf, not rounded";
    _IVatCategoryPtr vat = _IVatCategoryPtr::QueryFrom(first->GetVatCategory());
    EXPECT_DOUBLE_EQ(24.0, vat->GetRate());
    EXPECT_EQ(1, vat->GetCode());
    EXPECT_EQ(0, _IItemUnitPtr::QueryFrom(first->GetUnit())->GetDecimals());
    EXPECT_TRUE(coffees->Item(4) == 0);  // past the end: nothing, no error
    EXPECT_TRUE(coffees->Item(0) == 0);
}

TEST_P(CatalogueTest, TheCategoryTreeStaysATree)
{
    _IComponentPtr root = _IComponentPtr::QueryFrom(source->GetCategoryRoot());
    _IComponentPtr coffees = _IComponentPtr::QueryFrom(root->GetChildren()->Item(1));
    auto sweet = New<_IComponentPtr>(CLSID_CategoryNode);
    sweet->SetName(L"Γλυκά");
    coffees->Add(sweet);
    EXPECT_EQ(1, coffees->GetChildren()->GetCount());
    for (_IComponentPtr* ancestor : {&root, &coffees, &sweet})
        EXPECT_EQ(E_INVALIDARG, FailureOf([&] { sweet->Add(*ancestor); }).hr);
    EXPECT_EQ(5, root->GetChildren()->GetCount());
}

TEST_P(CatalogueTest, SelectFindsProductsByCodeOrBarcode)
{
    // A product whose code holds a quote, and one with a Greek code.
    auto odd = New<_IItemPtr>(CLSID_Item);
    odd->SetCode(L"O'1");
    _IPersistentObjectPtr::QueryFrom(odd)->SetName(L"Με απόστροφο");
    _IPersistentObjectPtr::QueryFrom(odd)->Save();
    auto greek = New<_IItemPtr>(CLSID_Item);
    greek->SetCode(L"ΚΑΦ");
    _IPersistentObjectPtr::QueryFrom(greek)->SetName(L"Ελληνικός κωδικός");
    _IPersistentObjectPtr::QueryFrom(greek)->Save();

    const struct { const wchar_t* code; std::vector<std::wstring> names; } cases[] = {
        {L"101", {L"Ελληνικός καφές"}},
        {L"5201234003019", {L"Ντομάτες"}},   // by barcode only
        {L"301", {L"Ντομάτες"}},             // what the weighed label decodes to
        {L"O'1", {L"Με απόστροφο"}},
        {L"ΚΑΦ", {L"Ελληνικός κωδικός"}},
        {L"' OR '1'='1", {}},                 // stays a literal
        {L"999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.names, NamesFound(ByCodeOrBarcode(c.code))) << c.code;
}

TEST_P(CatalogueTest, SelectRefusesOtherFiltersWithErrorInfo)
{
    for (const wchar_t* filter : {L"WHERE Price > 0", L"WHERE Code = '1'; DELETE FROM Item", L"1=1"}) {
        Failure f = FailureOf([&] { source->Select(filter); });
        EXPECT_EQ(E_INVALIDARG, f.hr) << filter;
        EXPECT_NE(std::wstring::npos, f.text.find(L"is refused")) << filter << L": " << f.text;
    }
    EXPECT_EQ(10, New<_IObjectContainerPtr>(CLSID_ItemStore)->GetCount());
}

TEST_P(CatalogueTest, DecodersReadTheDemoLabels)
{
    _IObjectCollectionPtr all = New<_IObjectContainerPtr>(CLSID_DecoderStore)->GetAll();
    ASSERT_EQ(2, all->GetCount());
    _IBarcodeDecoderPtr weighed = _IBarcodeDecoderPtr::QueryFrom(all->Item(1));
    _IBarcodeDecoderPtr priced = _IBarcodeDecoderPtr::QueryFrom(all->Item(2));
    auto labels = demoshop::Labels();
    const struct { _IBarcodeDecoderPtr* decoder; std::wstring code, decoded; double quantity, amount; } cases[] = {
        {&weighed, labels[0].code, L"301", 0.750, 0.0},
        {&weighed, labels[1].code, L"302", 1.250, 0.0},
        {&weighed, labels[2].code, labels[2].code, 0.0, 0.0},  // a priced label is not a weighed one
        {&priced, labels[2].code, L"303", 0.0, 6.37},
        {&priced, labels[0].code, labels[0].code, 0.0, 0.0},
        {&weighed, L"5201234001015", L"5201234001015", 0.0, 0.0},
        {&weighed, L"2100301007506", L"2100301007506", 0.0, 0.0},  // wrong check digit
        {&weighed, L"21", L"21", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        _bstr_t code(c.code.c_str());
        EXPECT_EQ(c.decoded, Text((*c.decoder)->Decode(code))) << c.code;
        EXPECT_DOUBLE_EQ(c.quantity, (*c.decoder)->GetQuantity(code)) << c.code;
        EXPECT_DOUBLE_EQ(c.amount, (*c.decoder)->GetAmount(code)) << c.code;
    }
    // The decoded code finds its product.
    EXPECT_EQ(std::vector<std::wstring>{L"Φέτα"}, NamesFound(ByCodeOrBarcode(Text(priced->Decode(labels[2].code.c_str())))));
}

TEST_P(CatalogueTest, SettingsLeadToTheScanner)
{
    _IObjectCollectionPtr all = New<_IObjectContainerPtr>(CLSID_RetailSettingsStore)->GetAll();
    ASSERT_EQ(1, all->GetCount());
    _IRetailSettingsPtr settings = _IRetailSettingsPtr::QueryFrom(all->Item(1));
    EXPECT_EQ(L"Κατηγορίες", Text(settings->GetCategoryRootName()));
    EXPECT_EQ(0, settings->GetShowSecondAmount());
    _IBarcodeSettingsPtr barcode = _IBarcodeSettingsPtr::QueryFrom(settings->GetBarcodeSettings());
    ASSERT_TRUE(barcode != 0);
    _IBarcodeSourcePtr scanner = _IBarcodeSourcePtr::QueryFrom(barcode->GetBarcodeSource());
    ASSERT_TRUE(scanner != 0);
    // One scanner per process.
    auto again = New<_IBarcodeSourcePtr>(CLSID_BarcodeSource);
    EXPECT_TRUE(SameComObject(scanner.GetInterfacePtr(), again.GetInterfacePtr()));

    settings->SetBarcodeEnabled(0);
    EXPECT_TRUE(settings->GetBarcodeSettings() == 0);
}

TEST_P(CatalogueTest, TheSessionNamesTheCurrentUser)
{
    auto session = New<_ISessionPtr>(CLSID_Session);
    _IUserPtr user = session->GetCurrentUser();
    EXPECT_EQ(L"Administrator", Text(_IPersistentObjectPtr::QueryFrom(user)->GetName()));
    EXPECT_EQ(1, user->IsAdministrator());
    session->SetCurrentUser(L"Μαρία");
    user = session->GetCurrentUser();
    EXPECT_EQ(L"Μαρία", Text(_IPersistentObjectPtr::QueryFrom(user)->GetName()));
    EXPECT_EQ(0, user->IsAdministrator());
    session->SetCurrentUser(L"Administrator");
}

class EmptyShopTest : public ShopTest {};

TEST_P(EmptyShopTest, AnEmptySettingsStoreIsAnsweredWithNothing)
{
    auto store = New<_IObjectContainerPtr>(CLSID_RetailSettingsStore);
    EXPECT_EQ(0, store->GetCount());
    _IObjectCollectionPtr all = store->GetAll();
    EXPECT_EQ(0, all->GetCount());
    EXPECT_TRUE(all->Item(1) == 0);
    // A new shop still has its catalogue's root and item source, and a line's second amount is 0.
    auto sources = New<_IObjectContainerPtr>(CLSID_ItemSourceStore);
    _IItemSourcePtr source = _IItemSourcePtr::QueryFrom(sources->GetAll()->Item(1));
    ASSERT_TRUE(source != 0);
    EXPECT_TRUE(source->GetCategoryRoot() != 0);
    EXPECT_EQ(0, source->Select(L"WHERE (Code = 'x') OR (BarCode = 'x')")->GetCount());
    EXPECT_DOUBLE_EQ(0.0, MakeLine(L"x", 1, 1, 0)->GetSecondAmount(0));
}

// The demo shop is seeded whole or not at all, once, also when several processes seed it at
// once or one is killed in the middle; the tellers' tables are registered with the table
// store only with it.
class SeedingTest : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        if (IsSkipped())
            return;
        // The registrations are the user's, whatever shop made them: none to begin with.
        for (const GUID& c : TellerClasses())
            host::SchemaCatalog::Remove(c);
    }
    static std::vector<GUID> TellerClasses()
    {
        std::vector<GUID> classes;
        for (const wchar_t* key : {L"{C72A13D0-F6C5-47C4-AA60-0B8A18F5B4E9}", L"{00492BF6-CB63-473C-B7FD-12104F6DB6F2}"}) {
            GUID c;
            CLSIDFromString(key, &c);
            classes.push_back(c);
        }
        return classes;
    }
    static size_t Registered()
    {
        size_t count = 0;
        host::TableSchema schema;
        for (const GUID& c : TellerClasses())
            count += host::SchemaCatalog::Load(c, schema) ? 1 : 0;
        return count;
    }
    // Nothing of a seed is stored: no catalogue, no tellers' table.
    static void ExpectNoHalfShop()
    {
        for (const CLSID* store : {&CLSID_ItemStore, &CLSID_VatCategoryStore, &CLSID_UnitStore, &CLSID_DocumentTypeStore})
            EXPECT_EQ(0, New<_IObjectContainerPtr>(*store)->GetCount());
        host::HostDatabase db(L"Quelbrook");
        EXPECT_FALSE(db.TableExists(L"Teller"));
        EXPECT_FALSE(db.TableExists(L"TellersOrdersList"));
    }
    static void ExpectSeededOnce()
    {
        EXPECT_EQ(10, New<_IObjectContainerPtr>(CLSID_ItemStore)->GetCount());
        EXPECT_EQ(3, New<_IObjectContainerPtr>(CLSID_VatCategoryStore)->GetCount());
        EXPECT_EQ(2, New<_IObjectContainerPtr>(CLSID_DocumentTypeStore)->GetCount());
        host::HostDatabase db(L"Quelbrook");
        EXPECT_EQ(3u, db.Query(L"SELECT * FROM Teller").size());
        EXPECT_EQ(2u, Registered());
    }
    void KilledSeedThenRerun(const wchar_t* statement, bool registrationGone);
    // A process seeding the shop, with DEMOSHOP_SEED_CHILD as DemoShopSeedChild reads it.
    static testsupport::RunningChild* StartSeeding(const std::wstring& how)
    {
        return new testsupport::RunningChild(L"\"" + testsupport::BesideThisProgram(L"host_sales_tests.exe") +
                                                 L"\" --gtest_filter=DemoShopSeedChild.*",
                                             {{L"DEMOSHOP_SEED_CHILD", how}});
    }
};

// A seeding process killed right before the first statement holding `statement`.
void SeedingTest::KilledSeedThenRerun(const wchar_t* statement, bool registrationGone)
{
    std::unique_ptr<testsupport::RunningChild> child(StartSeeding(std::wstring(L"kill:") + statement));
    const testsupport::ChildResult killed = child->Wait();
    ASSERT_EQ(7u, killed.exitCode) << killed.output;
    ExpectNoHalfShop();
    if (registrationGone) {
        EXPECT_EQ(0u, Registered());
    }
    EXPECT_TRUE(demoshop::Seed());
    ExpectSeededOnce();
}

// Killed after the first tellers' table was made and filled, before the second's rows.
TEST_P(SeedingTest, AKilledSeedBetweenTwoRowsLeavesNoHalfShopAndARerunSeeds)
{
    KilledSeedThenRerun(L"INSERT INTO TellersOrdersList", true);
}

// The registration comes last before the commit: a seed killed there leaves it naming tables
// that do not exist yet, and the rerun makes them.
TEST_P(SeedingTest, ASeedKilledAtItsCommitLeavesNoHalfShopAndARerunSeeds)
{
    KilledSeedThenRerun(L"COMMIT", false);
}

TEST_P(SeedingTest, AFailedCommitTakesTheRegistrationBack)
{
    for (bool rollbackFails : {false, true}) {
        SCOPED_TRACE(rollbackFails ? "the rollback failing too" : "the commit failing");
        {
            AdoTestSwitches database;
            ASSERT_EQ(S_OK, database.FailCommit(rollbackFails));
            EXPECT_EQ(E_FAIL, FailureOf([] { demoshop::Seed(); }).hr);
            database.Reset();
        }
        ExpectNoHalfShop();
        EXPECT_EQ(0u, Registered());
    }
    EXPECT_TRUE(demoshop::Seed());
    ExpectSeededOnce();
}

namespace {

// The table store as the seeding reaches it, refusing the tellers' second table: the first is
// registered by the real store.
class SecondTableRefused : public testsupport::ClassObjectDouble {
public:
    SecondTableRefused()
    {
        m_store.real = New<_ITableStorePtr>(CLSID_TableStore);
        EXPECT_EQ(S_OK, CoRegisterClassObject(CLSID_TableStore, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie));
    }
    ~SecondTableRefused() { CoRevokeClassObject(m_cookie); }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID iid, void** p) override { return m_store.QueryInterface(iid, p); }

private:
    struct Store : testsupport::OwnedDouble<_ITableStore> {
        STDMETHODIMP GetTableDef(GUID dataClass, _ITableDef** definition) override
        {
            return real.GetInterfacePtr()->GetTableDef(dataClass, definition);
        }
        STDMETHODIMP CreateTable(GUID dataClass, _ITableDef* definition) override
        {
            return ++tables == 2 ? E_ACCESSDENIED : real.GetInterfacePtr()->CreateTable(dataClass, definition);
        }
        STDMETHODIMP Open() override { return S_OK; }

        _ITableStorePtr real;
        int tables = 0;
    };
    Store m_store;
    DWORD m_cookie = 0;
};

} // namespace

// A table the store refuses takes the tables registered before it back with the seeding.
TEST_P(SeedingTest, ARefusedTableTakesTheEarlierRegistrationsBack)
{
    {
        SecondTableRefused store;
        EXPECT_EQ(E_ACCESSDENIED, FailureOf([] { demoshop::Seed(); }).hr);
    }
    ExpectNoHalfShop();
    EXPECT_EQ(0u, Registered());
    EXPECT_TRUE(demoshop::Seed());
    ExpectSeededOnce();
}

// The second seeding process begins while the first is in the middle of its writes: it waits
// for them, then finds the catalogue and adds nothing.
TEST_P(SeedingTest, TwoProcessesSeedingAtOnceSeedOnce)
{
    // The product table exists already, so that asking it needs no write.
    ASSERT_EQ(0, New<_IObjectContainerPtr>(CLSID_ItemStore)->GetCount());
    const std::wstring events = L"Local\\DemoShopSeed" + std::to_wstring(GetCurrentProcessId());
    std::unique_ptr<testsupport::RunningChild> first(StartSeeding(L"hold:" + events)),
        second(StartSeeding(L"follow:" + events));
    const testsupport::ChildResult a = first->Wait(), b = second->Wait();
    ASSERT_EQ(0u, a.exitCode) << a.output;
    ASSERT_EQ(0u, b.exitCode) << b.output;
    EXPECT_NE(std::string::npos, a.output.find("[seeded]")) << a.output;
    EXPECT_NE(std::string::npos, b.output.find("[found]")) << b.output;
    ExpectSeededOnce();
}

INSTANTIATE_ON_BOTH_PROVIDERS(CatalogueTest);
INSTANTIATE_ON_BOTH_PROVIDERS(EmptyShopTest);
INSTANTIATE_ON_BOTH_PROVIDERS(SeedingTest);

namespace {

struct SeedEvents {
    HANDLE inside;      // the holding process is in the middle of its seeding
    HANDLE beginning;   // the following process is about to begin its transaction
};

// Called by the provider right before a statement: tells the other process and waits for it
// (a minute at most, so that a fault ends the test rather than hanging it).
void WINAPI HoldInside(void* context)
{
    SeedEvents* e = static_cast<SeedEvents*>(context);
    SetEvent(e->inside);
    WaitForSingleObject(e->beginning, 60000);
}
void WINAPI TellBeginning(void* context)
{
    SetEvent(static_cast<SeedEvents*>(context)->beginning);
}

} // namespace

// Runs only when SeedingTest starts this program again: seeds the shop the parent registered.
// DEMOSHOP_SEED_CHILD: "kill:<text>" killed right before the first statement holding the text;
// "hold:<events>" stops before its first row until the "follow:<events>" process begins its
// transaction, which the follower does once the holder stopped.
TEST(DemoShopSeedChild, Seeds)
{
    const char* how = std::getenv("DEMOSHOP_SEED_CHILD");
    if (!how)
        GTEST_SKIP() << "run by SeedingTest";
    const std::string role(how, std::strchr(how, ':') ? std::strchr(how, ':') : how + std::strlen(how));
    const char* rest = std::strchr(how, ':') ? std::strchr(how, ':') + 1 : "";
    const std::wstring argument(rest, rest + std::strlen(rest));
    AdoTestSwitches database;
    ASSERT_TRUE(database.Loaded());
    SeedEvents events{CreateEventW(nullptr, TRUE, FALSE, (argument + L"Inside").c_str()),
                      CreateEventW(nullptr, TRUE, FALSE, (argument + L"Beginning").c_str())};
    if (role == "kill") {
        ASSERT_EQ(S_OK, database.KillAt(argument.c_str(), 1, false, 7));
    } else if (role == "hold") {
        ASSERT_EQ(S_OK, database.CallAt(L"INSERT INTO VatCategory", 1, false, HoldInside, &events));
    } else if (role == "follow") {
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(events.inside, 60000));
        ASSERT_EQ(S_OK, database.CallAt(L"BEGIN", 1, false, TellBeginning, &events));
    }
    std::printf(demoshop::Seed() ? "[seeded]\n" : "[found]\n");
    database.Reset();
    CloseHandle(events.inside);
    CloseHandle(events.beginning);
}
} // namespace
