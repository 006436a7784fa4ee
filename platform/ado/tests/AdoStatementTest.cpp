// The statements of the persistence code, as it writes them for SQL Server and Access, run
// on SQLite with the same effect; auto-number columns, several columns in one ALTER.
#include "AdoTestSupport.h"
#include "ComDouble.h"
#include <vector>

namespace {

long Long(const _variant_t& v)
{
    return static_cast<long>(v);
}

// The values of one column, in row order.
std::vector<long> Column(const _ConnectionPtr& c, const wchar_t* sql, const wchar_t* field)
{
    std::vector<long> out;
    for (_RecordsetPtr rs = Query(c, sql); rs->get_EOF() == VARIANT_FALSE; rs->MoveNext())
        out.push_back(Long(Value(rs, field)));
    return out;
}

long Affected(const _ConnectionPtr& c, const wchar_t* sql)
{
    _variant_t affected(0L);
    c->Execute(_bstr_t(sql), &affected, -1);
    EXPECT_EQ(VT_I4, V_VT(&affected));
    return V_I4(&affected);
}

} // namespace

TEST(AdoStatements, TheSystemTablesWorkAsThePersistenceCodeUsesThem)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_system_tables.db"));
    // The creation texts after the persistence code's own rewrite (lower case, nchar, ntext).
    Exec(c, L"create table orgsource (sourceid nchar(32) constraint constrorgsource primary key ,intoid  counter ,"
           L"sourcename nchar(255), factoryclass nchar(32))");
    Exec(c, L"create table relationshipdef(intoid  counter ,relationname ntext,relationid nchar(32) , "
           L"origintypeid nchar(32),endtypeid nchar(32),relationshiptype integer)");
    Exec(c, L"CREATE TABLE Relationship (FirstIntID INTEGER, \t\t\t\t\t\tSecondIntID INTEGER ,RelationshipType "
           L"INTEGER, CONSTRAINT name \t\t\t\t\t\tPRIMARY KEY(FirstIntID ,SecondIntID,RelationshipType))");
    Exec(c, L"create table scalestation (oid integer,sourceid integer,intoid integer constraint constscalestation "
           L"primary key , name nchar(255),prefcount integer,commandtype integer)");
    Exec(c, L"create table mapedmenu (firstintid integer, \t\t \t\t\tsecondintid integer ,relationshiptype integer, "
           L"constraint constrmapedmenu primary key(firstintid ,secondintid))");
    Exec(c, L"CREATE TABLE UsedIDs (SourceID COUNTER,Auxiliary INTEGER)");
    Exec(c, L"CREATE TABLE RemovedIDs (SourceID INTEGER)");

    Exec(c, L"INSERT INTO orgsource (sourceid, sourcename, factoryclass) VALUES     "
           L"('0123456789ABCDEF0123456789ABCDEF', 'ScaleStation', 'FEDCBA9876543210FEDCBA9876543210')");
    Exec(c, L"INSERT INTO orgsource (sourceid, sourcename, factoryclass) VALUES     ('B', 'ScaleStationCol', 'F')");
    _RecordsetPtr rs = Query(c, L"SELECT OrgSource.* FROM OrgSource WHERE SourceName = 'ScaleStationCol' ");
    EXPECT_EQ(2L, Long(Value(rs, L"IntOID")));
    rs = Query(c, L"SELECT OrgSource.*\t\t\t\t\tFROM OrgSource \t\t\t\t\tWHERE (((OrgSource.IntOID)=1))");
    EXPECT_EQ(_bstr_t(L"0123456789ABCDEF0123456789ABCDEF"), _bstr_t(Value(rs, L"SourceID")));

    Exec(c, L"INSERT INTO relationshipdef (relationname, relationid, origintypeid, endtypeid, relationshiptype) "
           L"VALUES ('MapedMenu', 'R', 'O', 'E', 2)");
    rs = Query(c, L"SELECT RelationshipDef.* FROM RelationshipDef WHERE (((RelationshipDef.RelationID)='R'))");
    EXPECT_EQ(1L, Long(Value(rs, L"IntOID")));
    EXPECT_EQ(VARIANT_FALSE, Query(c, L"SELECT RelationshipDef.* \t\t\t\tFROM RelationshipDef")->get_EOF());

    // The id allocator's cycle: make sure of the table, insert, read the maximum.
    for (long expected = 1; expected <= 3; ++expected) {
        EXPECT_EQ(1L, Affected(c, L"INSERT INTO UsedIDs (Auxiliary) VALUES (1)"));
        _RecordsetPtr max = c->Execute(_bstr_t(L"SELECT Max([SourceID]) AS SourceID FROM UsedIDs"), nullptr, -1);
        EXPECT_EQ(expected, Long(Value(max, L"SourceID")));
    }

    // A class table: rows, the SELECT forms, the DELETE with its row count.
    Exec(c, L"INSERT INTO scalestation (oid, sourceid, intoid, name, prefcount) VALUES (5, 1, 5, 'A', 0)");
    Exec(c, L"INSERT INTO scalestation (oid, sourceid, intoid, name, prefcount) VALUES (6, 1, 6, 'B', 0)");
    EXPECT_EQ((std::vector<long>{5, 6}), Column(c, L"SELECT     ScaleStation.*  FROM ScaleStation", L"IntOID"));
    EXPECT_EQ((std::vector<long>{6}),
              Column(c, L"SELECT ScaleStation.* FROM ScaleStation \t\t\tWHERE (((ScaleStation.IntOID)=6))", L"OID"));
    EXPECT_EQ((std::vector<long>{5}),
              Column(c, L"SELECT  TOP 1 ScaleStation.* FROM ScaleStation WHERE (Name <> 'x')", L"IntOID"));
    EXPECT_EQ(1L, Affected(c, L"DELETE FROM ScaleStation \t\t\tWHERE (IntOID=5)"));
    EXPECT_EQ(0L, Affected(c, L"DELETE FROM ScaleStation \t\t\tWHERE (IntOID=5)"));
    EXPECT_EQ(1L, Affected(c, L"UPDATE [ScaleStation] SET  [ScaleStation].Name = 'C', ScaleStation.PRefCount = 2 "
                              L" WHERE ((([ScaleStation].IntOID)=6))"));
    EXPECT_EQ((std::vector<long>{2}), Column(c, L"SELECT PRefCount FROM ScaleStation", L"prefcount"));
}

TEST(AdoStatements, CounterBesideAnotherKeyIsNumberedOnInsert)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_counter_key.db"));
    Exec(c, L"create table orgsource (sourceid nchar(32) constraint constrorgsource primary key ,intoid  counter ,"
           L"sourcename nchar(255))");
    Exec(c, L"INSERT INTO orgsource (sourceid) VALUES ('A')");
    Exec(c, L"INSERT INTO orgsource (sourceid) VALUES ('B')");
    // A refused insert takes no number; a given number is kept and counted on from.
    EXPECT_EQ(Code(0x80040E2F), Try([&] { Exec(c, L"INSERT INTO orgsource (sourceid) VALUES ('B')"); }).hr);
    // The trigger's numbering does not count as a touched row.
    EXPECT_EQ(1L, Affected(c, L"INSERT INTO orgsource (sourceid) VALUES ('C')"));
    Exec(c, L"INSERT INTO orgsource (sourceid, intoid) VALUES ('D', 10)");
    Exec(c, L"INSERT INTO orgsource (sourceid) VALUES ('E')");
    EXPECT_EQ((std::vector<long>{1, 2, 3, 10, 11}), Column(c, L"SELECT intoid FROM orgsource ORDER BY sourceid", L"intoid"));
    // The declared key still holds.
    EXPECT_EQ(Code(0x80040E2F), Try([&] { Exec(c, L"INSERT INTO orgsource (sourceid) VALUES ('A')"); }).hr);
}

TEST(AdoStatements, CounterAsTheOnlyKeyNeverReusesANumber)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_counter_only.db"));
    Exec(c, L"CREATE TABLE UsedIDs (SourceID COUNTER,Auxiliary INTEGER)");
    for (int i = 0; i < 3; ++i)
        Exec(c, L"INSERT INTO UsedIDs (Auxiliary) VALUES (1)");
    Exec(c, L"DELETE FROM UsedIDs WHERE SourceID = 3");
    Exec(c, L"INSERT INTO UsedIDs (Auxiliary) VALUES (1)");
    EXPECT_EQ((std::vector<long>{1, 2, 4}), Column(c, L"SELECT SourceID FROM UsedIDs", L"SourceID"));
}

TEST(AdoStatements, AlterAddsSeveralColumnsAllOrNone)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_alter.db"));
    Exec(c, L"create table scalestation (intoid integer constraint constscalestation primary key, name nchar(255))");
    Exec(c, L"INSERT INTO scalestation (intoid, name) VALUES (7, 'a')");
    Exec(c, L"INSERT INTO scalestation (intoid, name) VALUES (9, 'b')");

    Exec(c, L"alter table scalestation  add comport nchar(50),bitpersecont integer, price decimal(10,2)");
    _RecordsetPtr rs = Query(c, L"SELECT comport, bitpersecont, price FROM scalestation");
    EXPECT_EQ(3, rs->get_Fields()->get_Count());

    // The second column exists already: the first one is not left behind.
    EXPECT_EQ(Code(0x80040E14), Try([&] { Exec(c, L"ALTER TABLE scalestation ADD resourceid INTEGER, comport INTEGER"); }).hr);
    EXPECT_EQ(Code(0x80040E10), Try([&] { Query(c, L"SELECT resourceid FROM scalestation"); }).hr);

    // An added auto-number column numbers the rows there and the rows to come.
    Exec(c, L"ALTER TABLE scalestation ADD serial COUNTER");
    Exec(c, L"INSERT INTO scalestation (intoid, name) VALUES (8, 'c')");
    const std::vector<long> serials = Column(c, L"SELECT serial FROM scalestation ORDER BY serial", L"serial");
    ASSERT_EQ(3u, serials.size());
    EXPECT_LT(serials[0], serials[1]);
    EXPECT_LT(serials[1], serials[2]);
}

TEST(AdoStatements, RecordsetOpensTablesTextsAndExecuteResults)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_recordset.db"));
    // Opening fails on a missing table; the same object opens once the table is there.
    _RecordsetPtr rs(kRecordsetClsid, nullptr, CLSCTX_ALL);
    const _variant_t active(static_cast<IDispatch*>(c.GetInterfacePtr()));
    EXPECT_EQ(Code(0x80040E37), Try([&] { rs->Open(_variant_t(L"ScaleStation"), active, 2, 3, 512); }).hr);
    EXPECT_EQ(0L, rs->get_State());
    Exec(c, L"CREATE TABLE ScaleStation (IntOID INTEGER, Name VARCHAR(20))");
    Exec(c, L"INSERT INTO ScaleStation VALUES (1, 'a')");
    rs->Open(_variant_t(L"ScaleStation"), active, 2, 3, 512);
    EXPECT_EQ(1L, rs->get_State());
    EXPECT_EQ(1L, Long(Value(rs, L"IntOID")));
    EXPECT_EQ(Code(0x800A0E79), Try([&] { rs->Open(_variant_t(L"ScaleStation"), active, 2, 3, 512); }).hr);
    rs->Close();
    rs->Open(_variant_t(L"[ScaleStation]"), active, 3, 3, 2);
    EXPECT_EQ(_bstr_t(L"a"), _bstr_t(Value(rs, L"Name")));

    // PageSize is kept; the persistence code sets 2.
    EXPECT_EQ(10L, rs->get_PageSize());
    rs->put_PageSize(2);
    EXPECT_EQ(2L, rs->get_PageSize());

    // Execute: a SELECT gives an open recordset, anything else a closed one.
    EXPECT_EQ(1L, c->Execute(_bstr_t(L"SELECT * FROM ScaleStation"), nullptr, 1)->get_State());
    EXPECT_EQ(0L, c->Execute(_bstr_t(L"UPDATE ScaleStation SET Name = 'b'"), nullptr, 1)->get_State());
    EXPECT_EQ(-1L, Affected(c, L"CREATE TABLE other (a INTEGER)"));
}

namespace {

// Counts the releases it receives; never destroyed by them.
class CountedObject : public testsupport::OwnedDouble<IUnknown> {
public:
    STDMETHODIMP_(ULONG) Release() override
    {
        ++releases;
        return 1;
    }
    int releases = 0;
};

} // namespace

// RecordsAffected is an [out] value: whatever the caller's VARIANT held before is not the
// callee's to free, on success or on failure.
TEST(AdoStatements, ExecuteOnlyWritesRecordsAffected)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_records_affected.db"));
    Exec(c, L"CREATE TABLE t (a INTEGER)");
    for (const wchar_t* sql : {L"INSERT INTO t VALUES (1)", L"INSERT INTO nowhere VALUES (1)"}) {
        CountedObject held;
        VARIANT affected;
        V_VT(&affected) = VT_UNKNOWN;
        V_UNKNOWN(&affected) = &held;
        _Recordset* rs = nullptr;
        const HRESULT hr = c.GetInterfacePtr()->Execute(_bstr_t(sql), &affected, -1, &rs);
        if (rs)
            rs->Release();
        EXPECT_EQ(0, held.releases) << sql;
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(VT_I4, V_VT(&affected));
            EXPECT_EQ(1, V_I4(&affected));
        } else {
            EXPECT_EQ(VT_EMPTY, V_VT(&affected)) << "a failure leaves an empty value";
        }
    }
}
