// Saving, loading, querying and removing things, the object cache and its references, and
// the allocation of object ids.
#include "HostClasses.h"
#include "ProbeRecordset.h"
#include "StoreTest.h"

namespace {

long References(const _IPersistentObjectPtr& thing)
{
    thing.GetInterfacePtr()->AddRef();
    return static_cast<long>(thing.GetInterfacePtr()->Release());
}

} // namespace

TEST_P(StoreTest, RoundTripWithGreekNames)
try {
    _IPersistentObjectPtr counter = SavedThing("Ζυγαριά πάγκου", 7);
    _IPersistentObjectPtr store = SavedThing("Ζυγαριά αποθήκης", 8);
    EXPECT_EQ(1, counter->GetIntOID());
    EXPECT_EQ(2, store->GetIntOID());
    EXPECT_EQ(u8"1|1|1|Ζυγαριά πάγκου|7|0\n2|2|1|Ζυγαριά αποθήκης|8|0\n",
              Text(m_db.Rows("SELECT IntOID, OID, SourceID, Name, Code, PRefCount FROM Things ORDER BY 1")));
    EXPECT_EQ(2, Manager().GetCount());

    // The same object comes back for the same IntOID.
    EXPECT_EQ(counter.GetInterfacePtr(), Manager().GetItem(1).GetInterfacePtr());
    _IObjectCollectionPtr all = Manager().GetAll();
    EXPECT_EQ("1 2 ", IdsOf(all));
    EXPECT_EQ(store.GetInterfacePtr(), all->Item(2).GetInterfacePtr());

    // Update: only what changed is pending, and a blank-padded name is stored trimmed.
    counter->SetName(_bstr_t("  Ζυγαριά ταμείου \t"));
    Impl(counter).m_note = "μετρητής";
    EXPECT_EQ(0, counter->Save());
    EXPECT_EQ(u8"Ζυγαριά ταμείου|μετρητής\n", Text(m_db.Rows("SELECT Name, Note FROM Things WHERE IntOID = 1")));
    EXPECT_EQ("Ζυγαριά ταμείου", Name(counter));

    _IObjectCollectionPtr found = Manager().Select(_bstr_t("WHERE (Name = 'Ζυγαριά αποθήκης')"));
    ASSERT_EQ(1, found->GetCount());
    EXPECT_EQ(store.GetInterfacePtr(), found->Item(1).GetInterfacePtr());
    EXPECT_EQ("2 ", IdsOf(Manager().Select(_bstr_t("(TOP 1) WHERE (Code > 7)"))));

    // Reload reads the row back over the members.
    Impl(counter).m_code = 99;
    counter->Reload();
    EXPECT_EQ(7, Impl(counter).m_code);

    // Remove deletes the row and drops the object from the cache; the object lives on.
    EXPECT_EQ(0, store->Delete(0));
    EXPECT_EQ("1\n", Text(m_db.Rows("SELECT IntOID FROM Things")));
    EXPECT_EQ(1, Manager().GetCount());
    EXPECT_EQ(1, Manager().Remove(store, 1)) << "no row left to delete";
} catch (_com_error& e) { FAIL() << std::hex << e.Error() << " " << (const char*)e.Description(); }

TEST_P(StoreTest, AForcedDeleteRemovesAReferencedObject)
{
    _IPersistentObjectPtr thing = SavedThing("Ζυγαριά");
    _IPersistentStatePtr::QueryFrom(thing)->AddPersistentRef();
    EXPECT_EQ(0, thing->Save());
    EXPECT_EQ(1, thing->Delete(0)) << "still referenced";
    EXPECT_EQ(1, thing->GetIntOID());
    EXPECT_EQ(0, thing->Delete(1));
    EXPECT_EQ(0, thing->GetIntOID());
    EXPECT_EQ(1, _IPersistentStatePtr::QueryFrom(thing)->IsUnchanged());
    EXPECT_EQ("0\n", Text(m_db.Rows("SELECT count(*) FROM Things")));
    EXPECT_EQ(0, Manager().GetCount());
}

TEST_P(StoreTest, TheObjectIdIsTheSourceGuidAndTheOid)
{
    _IPersistentObjectPtr thing = SavedThing("Ζυγαριά");
    _variant_t id = _IPersistentStatePtr::QueryFrom(thing)->GetObjectID();
    ASSERT_EQ(VT_ARRAY | VT_UI1, id.vt);
    ASSERT_EQ(20u, id.parray->rgsabound[0].cElements);
    const unsigned char* bytes = static_cast<const unsigned char*>(id.parray->pvData);
    const GUID source = GuidVariant(Manager().GetSourceGUID(1)).GetGuid();
    EXPECT_EQ(0, memcmp(&source, bytes, 16));
    EXPECT_EQ(1, bytes[16]);
    EXPECT_EQ(0, bytes[17] | bytes[18] | bytes[19]);
    EXPECT_EQ(Text(m_db.Rows("SELECT SourceID FROM OrgSource")),
              KeyText(source) + "\n");
}

TEST_P(StoreTest, AnotherStoreLoadsWhatWasSaved)
{
    SavedThing("Ζυγαριά", 3);
    SavedThing("Πλάστιγγα", 4);
    EXPECT_EQ(0, CoThing::s_alive);

    MakeStore("Things");
    _IPersistentObjectPtr first = Manager().GetItem(1);
    ASSERT_TRUE(first != 0);
    EXPECT_EQ("Ζυγαριά", Name(first));
    EXPECT_EQ(3, Impl(first).m_code);
    EXPECT_EQ(1, Impl(first).m_persistedCalls);
    EXPECT_EQ(1, _IPersistentStatePtr::QueryFrom(first)->IsUnchanged());
    EXPECT_EQ(first.GetInterfacePtr(), Manager().GetItem(1).GetInterfacePtr());
    EXPECT_TRUE(Manager().GetItem(99) == 0);
    EXPECT_EQ("1 2 ", IdsOf(Manager().GetAll()));
    EXPECT_EQ(first.GetInterfacePtr(), Manager().GetAll()->Item(1).GetInterfacePtr());
}

TEST_P(StoreTest, TheCacheHoldsNoReference)
{
    _IPersistentObjectPtr thing = NewThing("Ζυγαριά");
    const long before = References(thing);
    EXPECT_EQ(0, thing->Save());
    EXPECT_EQ(before, References(thing)) << "saving leaves the count as it was";
    thing = 0;
    EXPECT_EQ(0, CoThing::s_alive);
    EXPECT_EQ(0, Manager().GetCount());

    {
        _IObjectCollectionPtr all = Manager().GetAll();
        EXPECT_EQ(1, CoThing::s_alive);
        EXPECT_EQ(1, Manager().GetCount());
        // A second object under a cached IntOID is not entered, and keeps every reference
        // its holders have.
        _IPersistentObjectPtr copy = NewThing("Αντίγραφο");
        copy->SetIntOID(1);
        const long held = References(copy);
        Manager().CacheObject(_IPersistentStatePtr::QueryFrom(copy));
        EXPECT_EQ(held, References(copy));
        EXPECT_EQ(2, CoThing::s_alive);
        EXPECT_EQ(all->Item(1).GetInterfacePtr(), Manager().GetItem(1).GetInterfacePtr());
        EXPECT_EQ(0, Manager().Add(copy)) << "taken as stored already";
        EXPECT_EQ(held, References(copy));
    }
    EXPECT_EQ(0, CoThing::s_alive);
    EXPECT_EQ(0, Manager().GetCount());
}

TEST_P(StoreTest, TheLastReleaseSavesAPendingSaveAndUncaches)
{
    _IPersistentObjectPtr saved = SavedThing("Ζυγαριά");
    EXPECT_EQ(1, Manager().GetCount());
    saved = 0;
    // Nothing was pending: released, uncached, the row as it was.
    EXPECT_EQ(0, CoThing::s_alive);
    EXPECT_EQ(0, Manager().GetCount());
    EXPECT_EQ("0\n", Text(m_db.Rows("SELECT PRefCount FROM Things")));

    _IPersistentObjectPtr loaded = Manager().GetItem(1);
    ASSERT_TRUE(loaded != 0);
    EXPECT_EQ(1, Manager().GetCount());
    _IPersistentStatePtr::QueryFrom(loaded)->AddPersistentRef();
    EXPECT_EQ("0\n", Text(m_db.Rows("SELECT PRefCount FROM Things"))) << "pending until the last release";
    loaded = 0;
    EXPECT_EQ(0, CoThing::s_alive);
    EXPECT_EQ(0, Manager().GetCount());
    EXPECT_EQ("1\n", Text(m_db.Rows("SELECT PRefCount FROM Things")));
}

// A released object leaves its own cache entry and no other: not the entry of another object
// under the IntOID it was given since it was cached, nor the entry of the object it duplicates.
TEST_P(StoreTest, AReleaseLeavesOnlyItsOwnCacheEntry)
{
    _IPersistentObjectPtr first = SavedThing("Πρώτη");
    _IPersistentObjectPtr second = SavedThing("Δεύτερη");
    ASSERT_EQ(2, Manager().GetCount());

    // The first one now says it is the second.
    first->SetIntOID(2);
    first = 0;
    EXPECT_EQ(1, CoThing::s_alive);
    ASSERT_EQ(1, Manager().GetCount()) << "its entry under 1 went with it";
    EXPECT_EQ(second.GetInterfacePtr(), Manager().GetItem(2).GetInterfacePtr());
    _IPersistentObjectPtr again = Manager().GetItem(1);
    ASSERT_TRUE(again != 0);
    EXPECT_EQ("Πρώτη", Name(again)) << "loaded anew from its row";
    again = 0;

    // A copy under the second's IntOID that was given the store but never entered.
    _IPersistentObjectPtr copy = NewThing("Αντίγραφο");
    copy->SetIntOID(2);
    Manager().CacheObject(_IPersistentStatePtr::QueryFrom(copy));
    copy = 0;
    EXPECT_EQ(1, CoThing::s_alive);
    ASSERT_EQ(1, Manager().GetCount());
    EXPECT_EQ(second.GetInterfacePtr(), Manager().GetItem(2).GetInterfacePtr());

    // An outside caller of Uncache still drops the entry of its IntOID.
    Manager().Uncache(2);
    EXPECT_EQ(0, Manager().GetCount());
    EXPECT_EQ(1, CoThing::s_alive);
}

// A filter's values are values: a name that says SELECT, or holds "#", selects that name.
TEST_P(StoreTest, KeywordsInsideValuesDoNotChangeTheStatement)
{
    SavedThing("SELECT", 1);
    SavedThing("No #5# here", 2);
    SavedThing("Other", 3);
    HostJournal journal;
    EXPECT_EQ("1 ", IdsOf(Manager().Select(_bstr_t("WHERE (Name = 'SELECT')"))));
    EXPECT_EQ("1 ", IdsOf(Manager().Select(_bstr_t("(TOP 2) WHERE (Name = 'SELECT')"))));
    EXPECT_EQ("2 ", IdsOf(Manager().Select(_bstr_t("WHERE (Name = 'No #5# here')"))));
    EXPECT_EQ(0, journal.Count("DatabaseRegistry::TranslateQuery")) << "no date literal to rewrite";
    // Keywords and dates outside the values still count.
    EXPECT_EQ("3 ", IdsOf(Manager().Select(_bstr_t("SELECT Things.* FROM Things WHERE Code = 3"))));
    EXPECT_EQ("1 2 ", IdsOf(Manager().Select(_bstr_t("(TOP 2) WHERE (Code > 0)"))));
}

TEST_P(StoreTest, RowsWithoutANameLoadUnderTheirOwnIds)
{
    Manager().GetAll();
    m_db.Exec("INSERT INTO things (OID, SourceID, IntOID, Name, PRefCount, Code) VALUES "
              "(5, 1, 5, NULL, 0, 1), (6, 1, 6, NULL, 0, 2)");
    _IPersistentObjectPtr five = Manager().GetItem(5);
    _IPersistentObjectPtr six = Manager().GetItem(6);
    ASSERT_TRUE(five != 0 && six != 0);
    EXPECT_NE(five.GetInterfacePtr(), six.GetInterfacePtr());
    EXPECT_EQ(6, six->GetIntOID());
    EXPECT_EQ(2, Impl(six).m_code);
    EXPECT_EQ("", Name(six));
    EXPECT_EQ(2, Manager().GetCount());
    five = 0;
    EXPECT_EQ(1, CoThing::s_alive);
    EXPECT_EQ("5 6 ", IdsOf(Manager().GetAll()));
}

TEST_P(StoreTest, ALoadWhoseRecordsetStopsMovingEnds)
{
    SavedThing("Ζυγαριά");
    _RecordsetPtr real(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    IUnknown* probe = ProbeRecordsetCreate(real);
    _RecordsetPtr recordset = _RecordsetPtr::QueryFrom(probe);
    ASSERT_EQ(1, Manager().OpenRecordset(recordset, Manager().GetSelectAllText()));
    ProbeRecordsetStick(probe);

    _FieldBagSqlHolder bag(HostClass::FieldBag, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr loaded = Manager().LoadRows(recordset, bag, CString("SELECT"));
    EXPECT_EQ(3, ProbeRecordsetMoves(probe)) << "a failed move is tried again, three times in all";
    EXPECT_EQ("1 ", IdsOf(loaded)) << "the row is not read again after a failed move";
    recordset = 0;
    probe->Release();
}

// A row whose object cannot be made ends the load with the failure of creating it; an object
// without _IPersistentObject leaves the holder empty, whose first use fails. The class object
// of a failed load is let go: the next load makes things again.
TEST_P(StoreTest, ALoadWhoseClassCannotMakeItsObjectsFails)
{
    SavedThing("Ζυγαριά");
    const CLSID unregistered = {0x9C0F3E51, 0x6B2A, 0x4D7E, {0x8A, 0x14, 0x3F, 0x62, 0xB1, 0x0C, 0xD5, 0x97}};
    struct Case { const CLSID* clsid; HRESULT expected; } cases[] = {
        {&unregistered, REGDB_E_CLASSNOTREG},
        {&HostClass::Query, E_POINTER},
    };
    for (const Case& c : cases) {
        Manager().SetClassCLSID(GuidVariant(*c.clsid));
        HRESULT hr = S_OK;
        try {
            Manager().GetAll();
        } catch (_com_error& e) {
            hr = e.Error();
        }
        EXPECT_EQ(c.expected, hr);
    }
    Manager().SetClassCLSID(GuidVariant(CLSID_TestThing));
    EXPECT_EQ("1 ", IdsOf(Manager().GetAll()));
}

TEST_P(StoreTest, IdsComeFromTheTableWithoutAnIdService)
{
    HostJournal journal;
    SavedThing("Α");
    SavedThing("Β");
    EXPECT_EQ("1|1\n2|1\n", Text(m_db.Rows("SELECT SourceID, Auxiliary FROM UsedIDs ORDER BY 1")));
    EXPECT_EQ((std::vector<std::string>{"orgsource", "relationship", "relationshipdef", "removedids", "things",
                                        "usedids"}),
              m_db.Tables());
    EXPECT_EQ(0, journal.Count("IdService::NewID"));
}

// The id's row and the maximum that names it are read in one transaction: when the maximum
// cannot be read, the row goes too, and the next id is the next number.
TEST_P(StoreTest, AnIdIsTakenWholeOrNotAtAll)
{
    SavedThing("Α");
    m_ado.FailNext(L"SELECT Max([SourceID])", E_FAIL, 6);  // both readings, three tries each
    _IPersistentObjectPtr failed = NewThing("Β");
    failed->Save();
    m_ado.Reset();
    EXPECT_EQ(0, failed->GetIntOID());
    EXPECT_EQ("1|1\n", Text(m_db.Rows("SELECT SourceID, Auxiliary FROM UsedIDs ORDER BY 1")));
    const long next = SavedThing("Γ")->GetIntOID();
    if (GetParam() == Provider::File) {
        EXPECT_EQ(2, next);
    } else {
        // The server's counter does not take back a number that a rolled-back transaction drew.
        EXPECT_GT(next, 1);
    }
}

TEST_P(StoreTest, IdsComeFromAnIdServiceThatAccepts)
{
    IdServiceSetting service(true, true);
    HostJournal journal;
    MakeStore("Things");
    _IPersistentObjectPtr thing = SavedThing("Α");
    EXPECT_EQ(1, journal.Count("IdService::NewID")) << journal.Text();
    EXPECT_EQ(1, journal.Count("IdService::Execute")) << journal.Text();
    EXPECT_EQ(std::to_string(thing->GetIntOID()) + u8"|Α\n", Text(m_db.Rows("SELECT IntOID, Name FROM Things")));
}

TEST_P(StoreTest, IdsComeFromTheTableWhenTheIdServiceDeclines)
{
    IdServiceSetting service(true, false);
    HostJournal journal;
    MakeStore("Things");
    SavedThing("Α");
    EXPECT_GE(journal.Count("IdService::AcceptsConnection"), 1);
    EXPECT_EQ(0, journal.Count("IdService::NewID"));
    EXPECT_EQ("1|1\n", Text(m_db.Rows("SELECT SourceID, Auxiliary FROM UsedIDs")));
}
