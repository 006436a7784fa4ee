// The statement texts the framework generates: the DDL rewrite, keywords outside literals and the
// texts of a class table's definition; and the text a loaded field's value gives.
#include "AdoPersistentObj.h"
#include "StoreTest.h"
#include "TestDatabase.h"
#include <gtest/gtest.h>

namespace {

// Makes an owned std::string, so that EXPECT_EQ compares contents and prints both texts when they
// differ.
std::string Str(const _bstr_t& text) { return std::string(Narrow(text)); }

} // namespace

// Every DDL statement the system issues comes out as it always did: lower case, the character
// types renamed.
TEST(DdlRewrite, TheSystemsStatementsComeOutAsBefore)
{
    // Texts are compared character by character, runs of spaces and tabs included. VARCHAR becomes
    // nchar with its length kept and TEXT becomes ntext, whatever the case in the source (VarCHAR
    // in the first entry), while INTEGER and COUNTER are merely lowered. Empty text stays empty.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"CREATE TABLE OrgSource (SourceID VarCHAR(32) CONSTRAINT ConstrOrgSource PRIMARY KEY ,IntOid  "
         "COUNTER ,SourceName VARCHAR(255), FactoryClass VARCHAR(32))",
         "create table orgsource (sourceid nchar(32) constraint constrorgsource primary key ,intoid  counter "
         ",sourcename nchar(255), factoryclass nchar(32))"},
        {"CREATE TABLE RelationshipDef(IntOID  COUNTER ,RelationName TEXT,RelationID VARCHAR(32) , "
         "OriginTypeID VARCHAR(32),EndTypeID VARCHAR(32),RelationshipType INTEGER)",
         "create table relationshipdef(intoid  counter ,relationname ntext,relationid nchar(32) , origintypeid "
         "nchar(32),endtypeid nchar(32),relationshiptype integer)"},
        {"CREATE TABLE ScaleStation (OID INTEGER,SourceID INTEGER,IntOID INTEGER CONSTRAINT ConstScaleStation "
         "PRIMARY KEY , Name VARCHAR(255),PRefCount INTEGER,CommandType INTEGER,MenuPosition INTEGER,CommandID "
         "VARCHAR(32),ComPort VARCHAR(50),BitPerSecont INTEGER,ResourceID INTEGER)",
         "create table scalestation (oid integer,sourceid integer,intoid integer constraint constscalestation "
         "primary key , name nchar(255),prefcount integer,commandtype integer,menuposition integer,commandid "
         "nchar(32),comport nchar(50),bitpersecont integer,resourceid integer)"},
        {"CREATE TABLE ScaleStationCol (OID INTEGER,SourceID INTEGER,IntOID INTEGER CONSTRAINT "
         "ConstScaleStationCol PRIMARY KEY , Name VARCHAR(255),PRefCount INTEGER,MenuType VARCHAR(32),"
         "MenuPosition INTEGER,ResourceID INTEGER,ModuleID VARCHAR(32))",
         "create table scalestationcol (oid integer,sourceid integer,intoid integer constraint "
         "constscalestationcol primary key , name nchar(255),prefcount integer,menutype nchar(32),menuposition "
         "integer,resourceid integer,moduleid nchar(32))"},
        {"CREATE TABLE MapedMenu (FirstIntID INTEGER, \t\t \t\t\tSecondIntID INTEGER ,RelationshipType INTEGER, "
         "CONSTRAINT ConstrMapedMenu PRIMARY KEY(FirstIntID ,SecondIntID))",
         "create table mapedmenu (firstintid integer, \t\t \t\t\tsecondintid integer ,relationshiptype integer, "
         "constraint constrmapedmenu primary key(firstintid ,secondintid))"},
        {"CREATE TABLE CompoundComponents (FirstIntID INTEGER, \t\t \t\t\tSecondIntID INTEGER ,RelationshipType "
         "INTEGER, Name VARCHAR(255), PRefCount INTEGER,OID INTEGER,SourceID INTEGER,IntOID INTEGER,CONSTRAINT "
         "ConstrCompoundComponents PRIMARY KEY(FirstIntID ,SecondIntID))",
         "create table compoundcomponents (firstintid integer, \t\t \t\t\tsecondintid integer ,relationshiptype "
         "integer, name nchar(255), prefcount integer,oid integer,sourceid integer,intoid integer,constraint "
         "constrcompoundcomponents primary key(firstintid ,secondintid))"},
        {"ALTER TABLE ScaleStation  ADD ComPort VARCHAR(50),ResourceID INTEGER",
         "alter table scalestation  add comport nchar(50),resourceid integer"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.out, RewriteDdl(c.in)) << c.in;
}

// Only the type names are renamed: a name that holds one keeps it, so that a later save,
// which names the column as the class gave it, still finds it.
TEST(DdlRewrite, NamesThatHoldATypeNameStayAsTheyAre)
{
    // A type name counts as a whole word. Letters, digits and underscores next to it make it part
    // of a longer name, so Text_1 and Note2text are just lowered, while the TEXT that follows them
    // becomes ntext. The start of the text and a comma are word boundaries, as the last entry
    // shows.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ALTER TABLE Things  ADD Context TEXT", "alter table things  add context ntext"},
        {"ALTER TABLE Things  ADD TextColor VARCHAR(9),MyVarchar INTEGER,Text_1 TEXT",
         "alter table things  add textcolor nchar(9),myvarchar integer,text_1 ntext"},
        {"CREATE TABLE Texts (OID INTEGER,Subtext VARCHAR(10),Note2text TEXT)",
         "create table texts (oid integer,subtext nchar(10),note2text ntext)"},
        // Type names that merely contain the renamed ones are types of their own.
        {"X NVARCHAR(10), Y NTEXT, Z LONGTEXT", "x nvarchar(10), y ntext, z longtext"},
        {"text,varchar(1)", "ntext,nchar(1)"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.out, RewriteDdl(c.in)) << c.in;
}

// A column whose name holds a type name is created under its own name, and every later save
// of the class, which names the column as the class gave it, succeeds.
TEST_P(StoreTest, AColumnNamedLikeATypeKeepsItsName)
{
    Manager().GetAll();  // the table as it was
    // A second store on the existing table. Its definition gains Context before SetupTables
    // compares it with the columns that are there, so the column arrives through ALTER and not
    // CREATE.
    MakeStore("Things");
    Manager().AddColumn(_bstr_t("Context"), _bstr_t("TEXT"), 0);
    Manager().SetupTables();  // adds the column
    // A replacement inside names would have turned Context into conntext here, and the save below
    // would then name a column that the table lacks.
    EXPECT_EQ((std::vector<std::string>{"oid", "sourceid", "intoid", "name", "prefcount", "code", "note",
                                        "context"}),
              m_db.Columns("things"));

    // Has to exist before the save, so that a message box raised by it is recorded and the check
    // for none at the end means something.
    AfxMessageBoxRecorder boxes;
    _IPersistentObjectPtr thing = NewThing("Ζυγαριά", 4);
    // The test thing has no member for this column, so the value goes straight into the list of
    // further fields, under the name the class gave it.
    Impl(thing).m_moreFields.emplace_back(_bstr_t("Context"), _variant_t("πάγκος"));
    // Save reports success as 0.
    EXPECT_EQ(0, thing->Save());
    EXPECT_EQ(u8"4|πάγκος\n", Text(m_db.Rows("SELECT Code, Context FROM Things")));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(SqlTextHelpers, KeywordsCountOutsideQuotedLiteralsOnly)
{
    // The expected value is a zero-based position, or -1 for none. In the third text the SELECT at
    // 21 lies inside the literal, which the doubled quote does not end, so the answer is the one
    // at 39. Double quotes and square brackets hide their contents too, and an unclosed quote
    // hides the rest of the text.
    struct Case {
        const char* text;
        const char* word;
        int at;
    } cases[] = {
        {"SELECT * FROM T", "SELECT", 0},
        {"WHERE (Name = 'SELECT')", "SELECT", -1},
        {"WHERE (Name = 'it''s SELECT') OR X IN (SELECT 1)", "SELECT", 39},
        {"WHERE N = \"#1#\" AND [No#] = 1", "#", -1},
        {"WHERE N = 'a' AND D > #1/2/2024#", "#", 22},
        {"WHERE N = 'unclosed #", "#", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.at, FindOutsideQuotes(c.text, c.word)) << c.text;

    // The replacement contains the word searched for, so the text just inserted must not be
    // searched again. The space that followed SELECT stays after the inserted one, which gives two
    // spaces before A, and the literal at the end keeps its word.
    CString text("SELECT A FROM T WHERE N = 'SELECT'");
    ReplaceOutsideQuotes(text, "SELECT", "SELECT  TOP 1 ");
    EXPECT_STREQ("SELECT  TOP 1  A FROM T WHERE N = 'SELECT'", text);
}

TEST(SqlTextHelpers, ReplaceAllReportsWhetherTheTextOccurred)
{
    CString text("[P] and [P]");
    // The result is 0 when the text occurred and 1 when it did not. The replacement holds the
    // search text twice, yet each original occurrence is replaced once, which shows that inserted
    // text is passed over.
    EXPECT_EQ(0, ReplaceAllText(text, "[P]", "[P][P]"));
    EXPECT_STREQ("[P][P] and [P][P]", text);
    EXPECT_EQ(1, ReplaceAllText(text, "absent", "x"));
    EXPECT_STREQ("[P][P] and [P][P]", text);

    CString first("[PType] or [PType]");
    // The result runs the other way from ReplaceAllText: 1 when a replacement was made, 0 when the
    // text is missing. Swapping one function for the other means turning the test of its result
    // round.
    EXPECT_EQ(1, ReplaceFirstText(first, "[PType]", "'A'"));
    EXPECT_STREQ("'A' or [PType]", first);
    EXPECT_EQ(0, ReplaceFirstText(first, "missing", "x"));
}

// A field's string is taken over as it is; anything else reads as _bstr_t(value) reads it.
TEST(FieldText, TakeTextReadsAsTheValueConverted)
{
    _variant_t plain(L"Station 1");
    // The address is noted before the call, because the variant no longer holds the string
    // afterwards.
    const BSTR held = plain.bstrVal;
    _bstr_t taken = TakeText(plain);
    // Compares addresses, not characters: a copy with the same text would fail.
    EXPECT_EQ(held, taken.GetBSTR()) << "the string is taken over, not copied";
    // The variant must be left empty. If it still held the string, its destructor would free what
    // the _bstr_t now owns.
    EXPECT_EQ(VT_EMPTY, plain.vt);

    // The second value is a BSTR of nine characters with a NUL after the fourth. The false hands
    // the allocated string to the _bstr_t without a copy, and the text taken from it ends at the
    // NUL, with length 4.
    struct Case {
        _variant_t value;
        const wchar_t* text;
        unsigned length;
    } cases[] = {
        {_variant_t(L""), L"", 0},
        {_variant_t(_bstr_t(SysAllocStringLen(L"COM1\0tail", 9), false)), L"COM1", 4}, // up to the NUL
        {_variant_t(9600L), L"9600", 4},
        {_variant_t(L"\u03b6\u03c5\u03b3\u03cc\u03c2"), L"\u03b6\u03c5\u03b3\u03cc\u03c2", 5},
    };
    // The loop variable is not const because TakeText may empty the value it is given.
    for (Case& c : cases) {
        const _bstr_t text = TakeText(c.value);
        EXPECT_STREQ(c.text, static_cast<const wchar_t*>(text));
        // The length is checked on its own because EXPECT_STREQ stops at the first NUL and would
        // accept a string that still carried the tail.
        EXPECT_EQ(c.length, text.length()) << c.text;
    }
    // A default _variant_t is VT_EMPTY, which converts to an empty string. NULL from a database is
    // VT_NULL, so the type is set by hand.
    _variant_t null;
    null.vt = VT_NULL;
    EXPECT_THROW(TakeText(null), _com_error) << "SQL NULL does not convert";
}

TEST(TableSchemaTexts, ClassWithoutExtraColumns)
{
    // No data source is set: the texts for a class with the fixed columns are built here without a
    // database.
    AdoTableSchema schema;
    schema.SetTableName(_bstr_t("ScaleStationCol"));
    const std::string create =
        "CREATE TABLE ScaleStationCol (OID INTEGER,SourceID INTEGER,IntOID INTEGER CONSTRAINT "
        "ConstScaleStationCol PRIMARY KEY , Name VARCHAR(255),PRefCount INTEGER)";
    EXPECT_EQ(create, Str(schema.GetCreateTableText()));
    // Asked for twice, because building the text must not add to the definition it is built from.
    EXPECT_EQ(create, Str(schema.GetCreateTableText())) << "the definition does not change";
    EXPECT_EQ(5, schema.GetColumnCount());
    EXPECT_EQ("SELECT     ScaleStationCol.*  FROM ScaleStationCol", Str(schema.GetSelectAllText()));
    // The id goes into the text as a decimal number, sign included.
    EXPECT_EQ("DELETE FROM ScaleStationCol \t\t\tWHERE (IntOID=-1)", Str(schema.GetDeleteText(-1)));
    EXPECT_EQ("SELECT ScaleStationCol.* FROM ScaleStationCol \t\t\tWHERE (((ScaleStationCol.IntOID)=17))",
              Str(schema.GetSelectByIdText(17)));
    // Unlike the texts above, the insert and update texts still hold bracketed placeholders for
    // the table name and the values, although the table name is set. They are templates to be
    // filled in for a particular object.
    EXPECT_STREQ("INSERT INTO [PTableName] ( OID, SourceID, IntOID, Name, PRefCount) SELECT [P_OID] AS "
                 "Expr1, [P_SourceID] AS Expr2, [P_IntOID] AS Expr3, [P_Name] AS Expr4, [P_PRefCount] "
                 "AS Expr5",
                 schema.GetInsertText());
    // Of the fixed columns, Name and PRefCount are updated. IntOID picks the row, and OID and
    // SourceID do not appear, so an update leaves them as they were inserted.
    EXPECT_STREQ("UPDATE [PTableName] SET  [PTableName].Name = [P_Name], [PTableName].PRefCount = "
                 "[P_PRefCount]  WHERE ((([PTableName].IntOID)=[P_IntOID]))",
                 schema.GetUpdateText());
}

TEST(TableSchemaTexts, ClassWithExtraColumns)
{
    TestDatabase database;
    AdoTableSchema schema;
    schema.SetDataSource(database.Name());
    schema.SetTableName(_bstr_t("ScaleStation"));
    const char* columns[][2] = {{"CommandType", "INTEGER"}, {"MenuPosition", "INTEGER"},
                                {"CommandID", "VARCHAR(32)"}, {"ComPort", "VARCHAR(50)"},
                                {"BitPerSecont", "INTEGER"}, {"ResourceID", "INTEGER"}};
    for (auto& column : columns)
        schema.AddColumn(_bstr_t(column[0]), _bstr_t(column[1]), 0);

    EXPECT_EQ("CREATE TABLE ScaleStation (OID INTEGER,SourceID INTEGER,IntOID INTEGER CONSTRAINT "
              "ConstScaleStation PRIMARY KEY , Name VARCHAR(255),PRefCount INTEGER,CommandType "
              "INTEGER,MenuPosition INTEGER,CommandID VARCHAR(32),ComPort VARCHAR(50),BitPerSecont "
              "INTEGER,ResourceID INTEGER)",
              Str(schema.GetCreateTableText()));
    // Five fixed columns and the six added above.
    EXPECT_EQ(11, schema.GetColumnCount());
    const std::string insert(schema.GetInsertText());
    EXPECT_NE(std::string::npos, insert.find(", PRefCount, CommandType, MenuPosition, CommandID, ComPort, "
                                             "BitPerSecont, ResourceID) SELECT"));
    // The numbering goes on from the fixed columns, which use Expr1 to Expr5, so the first extra
    // column is Expr6.
    EXPECT_NE(std::string::npos, insert.find("[P_CommandType] AS Expr6 , [P_MenuPosition] AS Expr7 "));
    // Looks for the last column together with the WHERE after it, which shows that the list ends
    // without a stray comma.
    EXPECT_NE(std::string::npos, std::string(schema.GetUpdateText())
                                     .find(" ,[PTableName].ResourceID = [P_ResourceID] WHERE"));

    // The column map is in ordinal order of the names, not in the order of definition.
    std::string order;
    for (const auto& column : schema.GetColumns())
        order += Str(column.first) + " ";
    // Ordinal order puts ComPort before CommandID, since an upper-case P sorts before a lower-case
    // m. An order that ignored case would swap them. Code that walks this map must not expect the
    // columns in the order of the CREATE text.
    EXPECT_EQ("BitPerSecont ComPort CommandID CommandType MenuPosition ResourceID ", order);
}
