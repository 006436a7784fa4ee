// Tables made on first use, missing columns added, relationships registered, and the results
// of opening recordsets.
#include "HostClasses.h"
#include "ProbeRecordset.h"
#include "StoreTest.h"

namespace {

// Vectors of names are compared whole, so a test that uses them fixes the order of tables or
// columns as well as their presence.
typedef std::vector<std::string> Names;

_RecordsetPtr NewRecordset() { return _RecordsetPtr(HostClass::AdoRecordset, nullptr, CLSCTX_ALL); }

// Counts journal entries that hold the fragment, one per entry however often it occurs there. The
// search is case-sensitive: DDL has to be looked for in lower case, as the rewrite leaves it, and
// queries in the case they were written in.
int Entries(const std::vector<std::wstring>& journal, const wchar_t* fragment)
{
    int n = 0;
    for (const std::wstring& entry : journal)
        n += entry.find(fragment) != std::wstring::npos;
    return n;
}

const GUID kMapedMenu = {0xE69BD6F4, 0x0D23, 0x4FBB, {0xAC, 0x34, 0x06, 0xDC, 0x12, 0x0D, 0xA9, 0xC9}};
const GUID kOwnedThings = {0x7D1E2A55, 0x1B7C, 0x4E0A, {0x9A, 0x1F, 0x52, 0x33, 0x6B, 0x80, 0x11, 0x20}};
// Differs from kOwnedThings in the last byte alone, so a mix-up of the two would show only in the
// last digits of their key texts.
const GUID kExtras = {0x7D1E2A55, 0x1B7C, 0x4E0A, {0x9A, 0x1F, 0x52, 0x33, 0x6B, 0x80, 0x11, 0x21}};
const IID kPopUpMenu = {0x9EBD8C43, 0xC1B5, 0x4D78, {0x9F, 0x11, 0x69, 0xD8, 0x1C, 0xFA, 0x17, 0x8C}};
const IID kMenuMap = {0xE485A5AC, 0xBBD9, 0x4C11, {0xB3, 0x43, 0xB9, 0x14, 0x66, 0x56, 0xA0, 0x03}};

} // namespace

TEST_P(StoreTest, FirstUseCreatesTheSystemTablesAndTheClassTable)
{
    // GetAll does the first-use work here: nothing before it has opened the database through the
    // manager, and an empty class still gives a collection, with count 0.
    EXPECT_EQ(0, Manager().GetAll()->GetCount());
    EXPECT_EQ((Names{"orgsource", "relationship", "relationshipdef", "things"}), m_db.Tables());
    // Five fixed columns come first, then Code and Note, which MakeStore adds to the definition.
    EXPECT_EQ((Names{"oid", "sourceid", "intoid", "name", "prefcount", "code", "note"}), m_db.Columns("things"));

    const auto source = m_db.Rows("SELECT IntOid, SourceName, FactoryClass, SourceID FROM OrgSource");
    ASSERT_EQ(1u, source.size());
    EXPECT_EQ("1", source[0][0]);
    EXPECT_EQ("Things", source[0][1]);
    EXPECT_EQ(KeyText(CLSID_TestThingFactory), source[0][2]);
    // The id is kept as 32 upper-case hexadecimal digits, without braces or hyphens, which is also
    // the form ToKeyString gives in the comparison further down.
    EXPECT_EQ(32u, source[0][3].size());
    EXPECT_EQ(std::string::npos, source[0][3].find_first_not_of("0123456789ABCDEF")) << source[0][3];

    // The row inserted on first use is read only when asked for.
    EXPECT_EQ(VT_EMPTY, Manager().GetSourceGUID(1).vt);
    // This call loads the row. The check for VT_EMPTY has to stand before it and the comparison of
    // the GUID after it.
    EXPECT_EQ(1, Manager().GetSource(1));
    EXPECT_EQ(source[0][3], std::string(Narrow(GuidVariant(Manager().GetSourceGUID(1)).ToKeyString())));

    // A second class in the same database gets its own table and row.
    MakeStore("Gadgets");
    // MakeStore has switched Manager() to the Gadgets store, so this is the first use of that
    // class. OrgSource exists by now and gains a second row, numbered 2.
    EXPECT_EQ(0, Manager().GetAll()->GetCount());
    EXPECT_EQ((Names{"gadgets", "orgsource", "relationship", "relationshipdef", "things"}), m_db.Tables());
    EXPECT_EQ("1|Things\n2|Gadgets\n", Text(m_db.Rows("SELECT IntOid, SourceName FROM OrgSource ORDER BY 1")));
}

TEST_P(StoreTest, SetupTablesAddsTheMissingColumnsInOneStatement)
{
    // Without the extra columns the table is made with the five fixed ones, which gives the later
    // set-up something to add.
    MakeStore("Things", false);
    Manager().GetAll();
    EXPECT_EQ((Names{"oid", "sourceid", "intoid", "name", "prefcount"}), m_db.Columns("things"));

    // The same table again, now under a definition that has Code and Note. The difference between
    // this definition and the table is what SetupTables must find.
    MakeStore("Things");
    m_ado.Journal(true);
    Manager().SetupTables();
    EXPECT_EQ((Names{"oid", "sourceid", "intoid", "name", "prefcount", "code", "note"}), m_db.Columns("things"));
    const auto journal = m_ado.JournalEntries();
    // The two counts work together: one ALTER in all, and that one carries both columns. Note was
    // defined as VARCHAR(50) and arrives as nchar(50), because the journal sees the text after the
    // rewrite.
    EXPECT_EQ(1, Entries(journal, L"alter table"));
    EXPECT_EQ(1, Entries(journal, L"alter table things  add code integer,note nchar(50)"));

    // Maintenance runs again on the next set-up, and finds nothing to add.
    m_ado.Reset();
    m_ado.Journal(true);
    Manager().SetupTables();
    // Shows that the set-up really ran. Without this check, the count of 0 below would also pass
    // if SetupTables had done nothing.
    EXPECT_EQ(1, Entries(m_ado.JournalEntries(), L"FROM RelationshipDef")) << "connected afresh";
    EXPECT_EQ(0, Entries(m_ado.JournalEntries(), L"alter table"));
}

TEST_P(StoreTest, RelationshipsGetTheirLinkTablesAndRowsOnce)
{
    // The relationships are defined before the first connect, so the GetAll below has to create
    // their tables. The results 0, 1 and 2 follow the order of definition.
    EXPECT_EQ(0, Manager().AddRelationship(GuidVariant(kMapedMenu), _bstr_t("MapedMenu"), GuidVariant(kPopUpMenu),
                                           GuidVariant(kMenuMap), 2, _bstr_t("_IPopUpMenu"), _bstr_t("_IMenuMap")));
    // The type 0x10000 gives this link table the columns of an object besides the two ids and the
    // type, as the column check for extras shows. A relationship of type 2 such as MapedMenu has
    // the three link columns alone.
    EXPECT_EQ(1, Manager().AddRelationship(GuidVariant(kExtras), _bstr_t("Extras"), GuidVariant(kPopUpMenu),
                                           GuidVariant(kMenuMap), 0x10000, _bstr_t("A"), _bstr_t("B")));
    EXPECT_EQ(2, Manager().AddRelationship(GuidVariant(kOwnedThings), _bstr_t("OwnedThings"),
                                           GuidVariant(kMenuMap), GuidVariant(kMenuMap), 2, _bstr_t("A"),
                                           _bstr_t("B")));
    m_ado.Journal(true);
    Manager().GetAll();

    // The tabs belong to the generated text and must match exactly. The primary key spans both
    // ids, so a pair of objects can be linked once in this table.
    EXPECT_EQ(1, Entries(m_ado.JournalEntries(),
                         L"create table mapedmenu (firstintid integer, \t\t \t\t\tsecondintid integer ,"
                         L"relationshiptype integer, constraint constrmapedmenu primary key(firstintid ,"
                         L"secondintid))"));
    EXPECT_EQ((Names{"firstintid", "secondintid", "relationshiptype"}), m_db.Columns("mapedmenu"));
    EXPECT_EQ((Names{"firstintid", "secondintid", "relationshiptype", "name", "prefcount", "oid", "sourceid",
                     "intoid"}),
              m_db.Columns("extras"));
    // Rows are sorted by name, which puts Extras first although it was registered second. Its type
    // 0x10000 reads back as decimal 65536.
    const std::string rows =
        "Extras|" + KeyText(kExtras) + "|" + KeyText(kPopUpMenu) + "|" + KeyText(kMenuMap) + "|65536\n" + "MapedMenu|" +
        KeyText(kMapedMenu) + "|" + KeyText(kPopUpMenu) + "|" + KeyText(kMenuMap) + "|2\n" + "OwnedThings|" +
        KeyText(kOwnedThings) + "|" + KeyText(kMenuMap) + "|" + KeyText(kMenuMap) + "|2\n";
    const char* query = "SELECT RelationName, RelationID, OriginTypeID, EndTypeID, RelationshipType "
                        "FROM RelationshipDef ORDER BY 1";
    EXPECT_EQ(rows, Text(m_db.Rows(query)));

    // Registering again finds every row.
    Manager().SetupTables();
    // Comparing the whole text catches a duplicate row as well as a changed id or type.
    EXPECT_EQ(rows, Text(m_db.Rows(query)));
}

// Names of the class definition go into CREATE, ALTER and INSERT as they are: anything but a
// plain name is refused with a description, and the definition stays as it was.
TEST_P(StoreTest, NamesThatAreNotPlainAreRefused)
{
    // One example for each way to fail: a quote, a second statement, a space, no text, a leading
    // digit, letters outside ASCII, and 65 characters where 64 are allowed.
    const char* bad[] = {"Owner's", "Name; DROP TABLE Things", "a b", "", "1st", "Ζυγός",
                         "x123456789x123456789x123456789x123456789x123456789x123456789x1234"};
    // Lambdas without captures convert to plain function pointers, so one loop can drive the three
    // setters. The word in what is also the one the error description must contain.
    struct Kind {
        const char* what;
        void (*define)(AdoPersistentObj&, const _bstr_t&);
    } kinds[] = {
        {"table", [](AdoPersistentObj& m, const _bstr_t& n) { m.SetTableName(n); }},
        {"column", [](AdoPersistentObj& m, const _bstr_t& n) { m.AddColumn(n, _bstr_t("INTEGER"), 0); }},
        {"relationship", [](AdoPersistentObj& m, const _bstr_t& n) {
             m.AddRelationship(GuidVariant(kExtras), n, GuidVariant(kPopUpMenu), GuidVariant(kMenuMap), 2,
                               _bstr_t("A"), _bstr_t("B"));
         }},
    };
    // Taken before the first refusal and compared after all 21 (three kinds, seven names), so a
    // setter that stored a name before checking it would be noticed.
    const std::string create(Narrow(Manager().GetTableSchema().GetCreateTableText()));
    for (const Kind& kind : kinds) {
        for (const char* name : bad) {
            SCOPED_TRACE(std::string(kind.what) + " " + name);
            // Reset for each name: a setter that throws nothing leaves S_OK and an empty
            // description, and both checks below fail.
            HRESULT hr = S_OK;
            std::string description;
            try {
                kind.define(Manager(), _bstr_t(name));
            } catch (_com_error& e) {
                hr = e.Error();
                description = Narrow(e.Description());
            }
            EXPECT_EQ(E_INVALIDARG, hr);
            EXPECT_NE(std::string::npos, description.find(std::string("is not a valid ") + kind.what + " name"))
                << description;
        }
    }
    EXPECT_EQ(create, std::string(Narrow(Manager().GetTableSchema().GetCreateTableText())));
    EXPECT_TRUE(Manager().GetTableSchema().GetRelationships().empty());

    // Plain names, the longest one included, are taken.
    Manager().AddColumn(_bstr_t("_Context2"), _bstr_t("INTEGER"), 0);
    Manager().AddColumn(_bstr_t("x123456789x123456789x123456789x123456789x123456789x123456789x123"),
                        _bstr_t("INTEGER"), 0);
    // Five fixed columns, Code and Note from MakeStore, and the two just added make 9. The refused
    // names have left nothing behind.
    EXPECT_EQ(9, Manager().GetTableSchema().GetColumnCount());
}

// A connect that could not read the relationship definitions is no connect: the next operation
// connects again and reads them, instead of working on without them for the rest of the process.
TEST_P(StoreTest, AFailedConnectIsTriedAgain)
{
    // Stores the thing with id 1 through the first store. The next line replaces that store with
    // one that has not connected yet.
    SavedThing("Ζυγαριά");
    MakeStore("Things");
    // Opening a recordset is tried three times, so three failures are needed to use up the
    // attempts. With fewer, a retry would succeed and the connect with it.
    m_ado.FailNext(L"FROM RelationshipDef", E_FAIL, 3);
    EXPECT_EQ(0, Manager().Connect());

    m_ado.Reset();
    m_ado.Journal(true);
    // IdsOf puts a space after each id, hence "1 " for the single thing.
    EXPECT_EQ("1 ", IdsOf(Manager().GetAll()));
    EXPECT_EQ(1, Entries(m_ado.JournalEntries(), L"FROM RelationshipDef")) << "connected afresh";
    EXPECT_EQ(1, Manager().Connect());
}

TEST_P(StoreTest, OpenRecordsetResults)
{
    // Makes the table first, so that the open below tests plain success: result 1.
    Manager().GetAll();
    EXPECT_EQ(1, Manager().OpenRecordset(NewRecordset(), _bstr_t("SELECT * FROM Things")));

    // A column the table lacks: refused at once, no table made.
    m_ado.Journal(true);
    EXPECT_EQ(2, Manager().OpenRecordset(NewRecordset(), _bstr_t("SELECT Missing FROM Things")));
    // The size of the whole journal is checked, not a fragment: a retry or a CREATE after the
    // result 2 would add an entry.
    EXPECT_EQ(1u, m_ado.JournalEntries().size());

    // Any other failure is tried three times.
    m_ado.Reset();
    m_ado.Journal(true);
    // As many failures as there are attempts, so the result is 0. The count of 3 below shows that
    // the attempts stop there.
    m_ado.FailNext(L"FROM Things", E_FAIL, 3);
    EXPECT_EQ(0, Manager().OpenRecordset(NewRecordset(), _bstr_t("SELECT * FROM Things")));
    EXPECT_EQ(3, Entries(m_ado.JournalEntries(), L"SELECT * FROM Things"));

    // A missing table is made, then the statement opens.
    m_db.Exec("DROP TABLE things");
    // The table was dropped through m_db, behind the manager's back, so the manager has to learn
    // of it from the failed open.
    EXPECT_EQ(1, Manager().OpenRecordset(NewRecordset(), _bstr_t("SELECT * FROM Things")));
    EXPECT_EQ((Names{"orgsource", "relationship", "relationshipdef", "things"}), m_db.Tables());
}

TEST_P(StoreTest, OpenRecordsetWithoutAConnectionFails)
{
    AdoPersistentObj manager;
    manager.SetDataSource(_bstr_t("NoSuchConnection"));
    manager.SetTableName(_bstr_t("Things"));
    // A data source that cannot be opened gives 0, here and from OpenRecordset, and not an
    // exception.
    EXPECT_EQ(0, manager.Connect());
    EXPECT_EQ(0, manager.OpenRecordset(NewRecordset(), _bstr_t("SELECT * FROM Things")));
}

TEST_P(StoreTest, OpenRecordsetOpensAClosedConnectionAgain)
{
    Manager().GetAll();
    _RecordsetPtr real = NewRecordset();
    // The probe stands in front of a real recordset. It closes the connection during an open and
    // counts the opens, so the manager meets a connection that was good when it last looked.
    IUnknown* probe = ProbeRecordsetCreate(real);
    ProbeRecordsetCloseConnectionOnOpen(probe);
    _RecordsetPtr recordset = _RecordsetPtr::QueryFrom(probe);

    EXPECT_EQ(1, Manager().OpenRecordset(recordset, _bstr_t("SELECT * FROM Things")));
    EXPECT_EQ(2, ProbeRecordsetOpens(probe)) << "the first open met the closed connection";
    EXPECT_EQ(0, Manager().GetAll()->GetCount()) << "the connection stays usable";
    // The probe is held by a raw pointer, so its reference is given back by hand, after the last
    // call that uses it.
    probe->Release();
}

TEST_P(StoreTest, RemoveDoesNotConnect)
{
    // Saved through the first store, so the row exists before a store without a connection is
    // asked to remove it.
    _IPersistentObjectPtr thing = SavedThing("Kept");
    MakeStore("Things");
    // The result is 1 although the row stays in the table, as the count below shows. A caller
    // cannot read this result as proof that a row was deleted.
    EXPECT_EQ(1, Manager().Remove(thing, 1));
    EXPECT_EQ("1\n", Text(m_db.Rows("SELECT count(*) FROM Things")));
}
