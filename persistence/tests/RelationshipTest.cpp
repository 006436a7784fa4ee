// Relationships at run time: the loads announced to the host's relationship registry, and the
// holder of an owner's relationship object.
#include "HostClasses.h"
#include "RelationshipHolder.h"
#include "StoreTest.h"

namespace {

GUID Relation(unsigned char n)
{
    GUID id = {0x3A7C1E90, 0x55B2, 0x4D61, {0x8E, 0x0F, 0x21, 0x9C, 0x44, 0x7B, 0x6D, n}};
    return id;
}

} // namespace

TEST_P(StoreTest, LoadsAreAnnouncedForTheRelationshipsTheClassTakesPartIn)
{
    SavedThing("Ζυγαριά");
    const std::string state = KeyText(__uuidof(_IPersistentState));
    const std::string object = KeyText(__uuidof(_IPersistentObject));
    const std::string other = KeyText(Relation(99));
    struct Row {
        const char* name;
        GUID id;
        std::string origin, end;
        int type;
    } rows[] = {
        {"ByEnd", Relation(1), other, state, 0x100},       // kept: the class is the end
        {"ByOrigin", Relation(2), object, other, 0x200},   // kept: the class is the origin
        {"Plain", Relation(3), object, state, 2},          // never kept
        {"Foreign", Relation(4), other, other, 0x300},     // not the class's
    };
    for (const Row& r : rows)
        m_db.Exec(("INSERT INTO RelationshipDef (RelationName, RelationID, OriginTypeID, EndTypeID, "
                   "RelationshipType) VALUES ('" + std::string(r.name) + "', '" + KeyText(r.id) + "', '" + r.origin +
                   "', '" + r.end + "', " + std::to_string(r.type) + ")")
                      .c_str());

    MakeStore("Things");
    HostJournal journal;
    EXPECT_EQ("1 ", IdsOf(Manager().GetAll()));
    EXPECT_EQ(2, journal.Count("RelationshipInfo::BeginLoad")) << journal.Text();
    EXPECT_EQ(2, journal.Count("RelationshipInfo::EndLoad")) << journal.Text();
}

TEST_P(StoreTest, ARelationshipHolderMakesItsObjectOnce)
{
    _IPersistentObjectPtr owner = SavedThing("Ζυγαριά");
    HostJournal journal;
    RelationshipHolder holder;
    EXPECT_EQ(1, holder.Init(owner, m_db.Name(), false));
    EXPECT_TRUE(holder.GetUnknown() == nullptr);

    _RelationshipHolder first = holder.Get();
    _RelationshipHolder second = holder.Get();
    ASSERT_TRUE(first != 0);
    EXPECT_EQ(first.GetInterfacePtr(), second.GetInterfacePtr());
    EXPECT_EQ(1, journal.Count("RelationshipObject::Initialize")) << journal.Text();
    EXPECT_EQ(0, first->GetCount()) << "a new owner has no children";
    EXPECT_EQ(first.GetUnknown(), holder.GetUnknown());
}

// A load that fails part way still ends the relationship load it began: the next load of the
// relationship starts at depth 1, not on top of the failed one.
TEST_P(StoreTest, AFailedLoadEndsItsRelationshipLoad)
{
    SavedThing("Ζυγαριά");
    const std::string state = KeyText(__uuidof(_IPersistentState));
    m_db.Exec(("INSERT INTO RelationshipDef (RelationName, RelationID, OriginTypeID, EndTypeID, RelationshipType) "
               "VALUES ('ByEnd', '" + KeyText(Relation(1)) + "', '" + KeyText(Relation(99)) + "', '" + state +
               "', 256)")
                  .c_str());
    // A row whose source cannot be read ends the load with a COM error.
    m_db.Exec("INSERT INTO things (OID, SourceID, IntOID, Name, PRefCount, Code) VALUES (2, NULL, 2, 'x', 0, 0)");
    MakeStore("Things");

    HRESULT hr = S_OK;
    try {
        Manager().GetAll();
    } catch (_com_error& e) {
        hr = e.Error();
    }
    EXPECT_TRUE(FAILED(hr)) << "the load failed";

    _IRelationshipRegistryPtr registry(HostClass::RelationshipRegistry, nullptr, CLSCTX_ALL);
    registry->SetDataSource(m_db.Name());
    _IRelationshipInfoPtr info = _IRelationshipInfoPtr::QueryFrom(
        registry->GetRelationshipInfo(GuidVariant(Relation(1))).GetInterfacePtr());
    ASSERT_TRUE(info != 0);
    EXPECT_EQ(1, info->BeginLoad(_bstr_t("Things"), _bstr_t("SELECT"), GuidVariant(__uuidof(_IPersistentState))));
    info->EndLoad(GuidVariant(__uuidof(_IPersistentState)));
}
