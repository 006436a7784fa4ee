// Relationship objects and the relationship registry as the persistence framework and the
// menus use them: links of one owner kept in the relationship's link table.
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

// Braced id of the relationship these tests work with. Its links are rows of CompoundComponents,
// where FirstIntID names the owner and SecondIntID the linked object.
const wchar_t kCompoundComponents[] = L"{BBA32D91-C4EC-11D3-97D6-0000E847A92C}";

GUID Guid(const wchar_t* text)
{
    GUID g = GUID_NULL;
    host::ParseGuidText(text, g);
    return g;
}

// Saved before it is returned, because a link names its end by the stored IntOID and Add refuses
// an object that was never saved.
_IPersistentObjectPtr SavedCommand(const wchar_t* name)
{
    _IPersistentObjectPtr command(CLSID_MenuCommand, nullptr, CLSCTX_ALL);
    command->SetName(name);
    command->Save();
    return command;
}

// Release returns the count left after the temporary AddRef is undone, so the result is the count
// the caller started with. It serves only to compare two moments.
ULONG References(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

class RelationshipTest : public ::testing::Test {
protected:
    RelationshipTest()
    {
        owner = _IPersistentObjectPtr(CLSID_PopUpMenu, nullptr, CLSCTX_ALL);
        owner->SetName(L"Owner");
        // Saved so that the owner has the IntOID that link rows carry as FirstIntID.
        owner->Save();
        relationship = _IRelationshipPtr(CLSID_RelationshipObject, nullptr, CLSCTX_ALL);
        relationship->Initialize(L"menudata", host::BracedValue(Guid(kCompoundComponents)),
                                 host::BracedValue(IID__IComponent), owner);
    }

    // Joins the names in the collection's own order, so a comparison checks order as well as
    // content. Collections count from 1; two objects named a and b give "a,b", an empty collection
    // gives an empty string.
    std::wstring Names(_IObjectCollectionPtr c)
    {
        std::wstring names;
        for (long i = 1; i <= c->GetCount(); ++i)
            names += (names.empty() ? L"" : L",") + Text(_IPersistentObjectPtr(c->Item(i))->GetName());
        return names;
    }
    // Runs a statement directly on the menudata connection, past the persistence objects, to build
    // states they would not produce themselves. The last argument, 1, is ADO's adCmdText.
    void Sql(const std::wstring& sql)
    {
        _IDatabaseRegistryPtr registry(CLSID_DatabaseRegistry, nullptr, CLSCTX_ALL);
        auto unknown = registry->GetConnection(L"menudata");
        _variant_t affected;
        _ConnectionPtr::QueryFrom(unknown.GetInterfacePtr())->Execute(sql.c_str(), &affected, 1);
    }

    // Member order matters: the databases are set up before the constructor body creates objects
    // in them, and go last. The relationship keeps no reference to its owner, so it is declared
    // after the owner and released before it.
    ShopDatabases shop;
    _IPersistentObjectPtr owner;
    _IRelationshipPtr relationship;
};

} // namespace

TEST_F(RelationshipTest, HoldsItsOwnerWithoutAReference)
{
    _IRelationshipPtr other(CLSID_RelationshipObject, nullptr, CLSCTX_ALL);
    // Taken after the fixture's own relationship was initialized, so the comparison shows the
    // effect of the second Initialize alone. A counted reference would make the later value one
    // higher.
    ULONG before = References(owner.GetInterfacePtr());
    other->Initialize(L"menudata", host::BracedValue(Guid(kCompoundComponents)), host::BracedValue(IID__IComponent),
                      owner);
    EXPECT_EQ(References(owner.GetInterfacePtr()), before);
}

TEST_F(RelationshipTest, LinksEachObjectOnceAndFindsItAgain)
{
    // The apostrophe has to survive quoting in SQL, and the Greek name has to come back unchanged
    // as Unicode.
    _IPersistentObjectPtr a = SavedCommand(L"O'Brien"), b = SavedCommand(L"\x0396\x03c5\x03b3\x03cc\x03c2");
    EXPECT_EQ(relationship->Add(a), 0);
    // Adding a linked object again also answers 0 but makes no second link: three calls to Add
    // leave a count of 2.
    EXPECT_EQ(relationship->Add(a), 0);
    EXPECT_EQ(relationship->Add(b), 0);
    EXPECT_EQ(relationship->GetCount(), 2);
    EXPECT_EQ(Names(relationship->GetAll()), L"O'Brien,\x0396\x03c5\x03b3\x03cc\x03c2");
    EXPECT_EQ(Text(relationship->GetItem(b->GetIntOID())->GetName()), L"\x0396\x03c5\x03b3\x03cc\x03c2");
    // The comparison with 0 tests for a null pointer: an object that is stored but not linked is
    // answered with null, not with a failure.
    EXPECT_EQ(relationship->GetItem(owner->GetIntOID()), 0); // not linked
    EXPECT_EQ(Names(relationship->Select(L"WHERE (Name = 'O''Brien')")), L"O'Brien");
    EXPECT_EQ(relationship->Select(L"WHERE (Name = 'nobody')")->GetCount(), 0);
    // A condition that goes on after the closing parenthesis is refused before it can widen the
    // selection.
    EXPECT_EQ(FailureOf([&] { relationship->Select(L"WHERE (Name = 'x') OR 1 = 1"); }).hr, E_INVALIDARG);

    // The link row as the framework's link table holds it: origin, end, type word.
    _IRelationshipPtr fresh(CLSID_RelationshipObject, nullptr, CLSCTX_ALL);
    // The data source is spelled with other capitals than in the fixture, and the same two links
    // are still found.
    fresh->Initialize(L"MenuData", host::BracedValue(Guid(kCompoundComponents)), host::BracedValue(IID__IComponent),
                      owner);
    EXPECT_EQ(fresh->GetCount(), 2); // another object, the same links

    EXPECT_EQ(relationship->Remove(a, 0), 0);
    // Remove answers 0 when it took a link away and 1 when there was none left to take.
    EXPECT_EQ(relationship->Remove(a, 0), 1);
    EXPECT_EQ(Names(relationship->GetAll()), L"\x0396\x03c5\x03b3\x03cc\x03c2");
}

TEST_F(RelationshipTest, PassesOverLinksWhoseObjectIsGoneOrNotInstalled)
{
    _IPersistentObjectPtr a = SavedCommand(L"kept"), b = SavedCommand(L"row deleted");
    relationship->Add(a);
    relationship->Add(b);
    // A class whose module is not installed here, with a row and a link.
    Sql(L"CREATE TABLE Foreign1 (IntOID INTEGER, Name VARCHAR(20))");
    Sql(L"INSERT INTO Foreign1 (IntOID, Name) VALUES (900001, 'elsewhere')");
    Sql(L"INSERT INTO OrgSource (SourceID, SourceName, FactoryClass) VALUES "
        L"('11111111111111111111111111111111', 'Foreign1', '22222222222222222222222222222222')");
    // Written by SQL because Add needs a live object, and no object of this class can be created
    // here.
    Sql(L"INSERT INTO CompoundComponents (FirstIntID, SecondIntID, RelationshipType) VALUES (" +
        std::to_wstring(owner->GetIntOID()) + L", 900001, 2)");
    // Deleting a row leaves its links, as the modules' persistence does.
    Sql(L"DELETE FROM MenuCommand WHERE IntOID = " + std::to_wstring(b->GetIntOID()));

    // Three links were made: to the kept command, to the deleted one and to 900001. Only the first
    // still leads to an object, so GetAll and GetCount both answer one rather than the number of
    // link rows.
    EXPECT_EQ(Names(relationship->GetAll()), L"kept");
    EXPECT_EQ(relationship->GetCount(), 1);
}

TEST_F(RelationshipTest, RefusesUnknownRelationshipsAndUnstoredObjects)
{
    _IRelationshipPtr other(CLSID_RelationshipObject, nullptr, CLSCTX_ALL);
    GUID unknown;
    // A newly made GUID cannot match a registered relationship.
    CoCreateGuid(&unknown);
    EXPECT_EQ(FailureOf([&] {
                  other->Initialize(L"menudata", host::BracedValue(unknown), host::BracedValue(IID__IComponent), owner);
              }).hr,
              E_INVALIDARG);
    _IPersistentObjectPtr unsaved(CLSID_MenuCommand, nullptr, CLSCTX_ALL);
    Failure f = FailureOf([&] { relationship->Add(unsaved); });
    EXPECT_EQ(f.hr, E_INVALIDARG);
    // The refusal must carry a message as well as its code.
    EXPECT_FALSE(f.text.empty());
}

TEST_F(RelationshipTest, RegistryEntriesShareTheirLoadsAndToleratesAnUnmatchedEnd)
{
    // Each call makes a new registry object and asks it for the entry again. A load count that
    // carries over from one call to the next therefore has to be shared outside the registry
    // object.
    auto entry = [](const wchar_t* id) {
        _IRelationshipRegistryPtr registry(CLSID_RelationshipRegistry, nullptr, CLSCTX_ALL);
        registry->SetDataSource(L"menudata");
        auto info = registry->GetRelationshipInfo(host::BracedValue(Guid(id)));
        return _IRelationshipInfoPtr::QueryFrom(info.GetInterfacePtr());
    };
    _variant_t iid = host::BracedValue(IID__IComponent);
    entry(kCompoundComponents)->EndLoad(iid); // an end without a begin changes nothing
    // BeginLoad answers how many loads are now open. Had the unmatched EndLoad above taken the
    // count to -1, this would answer 0 instead of 1.
    EXPECT_EQ(entry(kCompoundComponents)->BeginLoad(L"ScaleStationCol", L"SELECT * FROM ScaleStationCol", iid), 1);
    EXPECT_EQ(entry(kCompoundComponents)->BeginLoad(L"ScaleStationCol", L"SELECT * FROM ScaleStationCol", iid), 2);
    entry(kCompoundComponents)->EndLoad(iid);
    entry(kCompoundComponents)->EndLoad(iid);
    // Two begins and two ends brought the count back to zero, so counting starts at 1 again.
    EXPECT_EQ(entry(kCompoundComponents)->BeginLoad(L"ScaleStationCol", L"", iid), 1);
    entry(kCompoundComponents)->EndLoad(iid);

    GUID unknown;
    CoCreateGuid(&unknown);
    _IRelationshipRegistryPtr registry(CLSID_RelationshipRegistry, nullptr, CLSCTX_ALL);
    registry->SetDataSource(L"menudata");
    // An unknown id gives a null entry, while a registry without a data source, below, fails the
    // call.
    EXPECT_EQ(registry->GetRelationshipInfo(host::BracedValue(unknown)), 0);
    _IRelationshipRegistryPtr unset(CLSID_RelationshipRegistry, nullptr, CLSCTX_ALL);
    EXPECT_TRUE(FAILED(FailureOf([&] { unset->GetRelationshipInfo(host::BracedValue(unknown)); }).hr));
}
