// The statement texts the framework generates: the DDL rewrite and the texts of a class
// table's definition.
#include "AdoPersistentObj.h"
#include "TestDatabase.h"
#include <gtest/gtest.h>

namespace {

std::string Str(const _bstr_t& text) { return std::string(Narrow(text)); }

} // namespace

TEST(DdlRewrite, LowerCasesThenRenamesCharacterTypes)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"CREATE TABLE OrgSource (SourceID VarCHAR(32) CONSTRAINT ConstrOrgSource PRIMARY KEY ,IntOid  "
         "COUNTER ,SourceName VARCHAR(255), FactoryClass VARCHAR(32))",
         "create table orgsource (sourceid nchar(32) constraint constrorgsource primary key ,intoid  "
         "counter ,sourcename nchar(255), factoryclass nchar(32))"},
        {"CREATE TABLE RelationshipDef(IntOID  COUNTER ,RelationName TEXT)",
         "create table relationshipdef(intoid  counter ,relationname ntext)"},
        // Names change too.
        {"ALTER TABLE Things  ADD Context TEXT", "alter table things  add conntext ntext"},
        // Each replacement runs once: the "varchar" inside "nvarchar" becomes "nchar".
        {"X NVARCHAR(10)", "x nnchar(10)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.out, RewriteDdl(c.in)) << c.in;
}

TEST(SqlTextHelpers, ReplaceAllReportsWhetherTheTextOccurred)
{
    CString text("[P] and [P]");
    EXPECT_EQ(0, ReplaceAllText(text, "[P]", "[P][P]"));
    EXPECT_STREQ("[P][P] and [P][P]", text);
    EXPECT_EQ(1, ReplaceAllText(text, "absent", "x"));
    EXPECT_STREQ("[P][P] and [P][P]", text);

    CString first("[PType] or [PType]");
    EXPECT_EQ(1, ReplaceFirstText(first, "[PType]", "'A'"));
    EXPECT_STREQ("'A' or [PType]", first);
    EXPECT_EQ(0, ReplaceFirstText(first, "missing", "x"));
}

TEST(SqlTextHelpers, LiteralsDoubleTheirQuotes)
{
    EXPECT_STREQ("'Things'", SqlLiteral("Things"));
    EXPECT_STREQ("'O''Neil''s'", SqlLiteral("O'Neil's"));
    EXPECT_STREQ("''", SqlLiteral(""));
}

TEST(TableSchemaTexts, ClassWithoutExtraColumns)
{
    AdoTableSchema schema;
    schema.SetTableName(_bstr_t("ScaleStationCol"));
    const std::string create =
        "CREATE TABLE ScaleStationCol (OID INTEGER,SourceID INTEGER,IntOID INTEGER CONSTRAINT "
        "ConstScaleStationCol PRIMARY KEY , Name VARCHAR(255),PRefCount INTEGER)";
    EXPECT_EQ(create, Str(schema.GetCreateTableText()));
    EXPECT_EQ(create, Str(schema.GetCreateTableText())) << "the definition does not change";
    EXPECT_EQ(5, schema.GetColumnCount());
    EXPECT_EQ("SELECT     ScaleStationCol.*  FROM ScaleStationCol", Str(schema.GetSelectAllText()));
    EXPECT_EQ("DELETE FROM ScaleStationCol \t\t\tWHERE (IntOID=-1)", Str(schema.GetDeleteText(-1)));
    EXPECT_EQ("SELECT ScaleStationCol.* FROM ScaleStationCol \t\t\tWHERE (((ScaleStationCol.IntOID)=17))",
              Str(schema.GetSelectByIdText(17)));
    EXPECT_STREQ("INSERT INTO [PTableName] ( OID, SourceID, IntOID, Name, PRefCount) SELECT [P_OID] AS "
                 "Expr1, [P_SourceID] AS Expr2, [P_IntOID] AS Expr3, [P_Name] AS Expr4, [P_PRefCount] "
                 "AS Expr5",
                 schema.GetInsertText());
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
    EXPECT_EQ(11, schema.GetColumnCount());
    const std::string insert(schema.GetInsertText());
    EXPECT_NE(std::string::npos, insert.find(", PRefCount, CommandType, MenuPosition, CommandID, ComPort, "
                                             "BitPerSecont, ResourceID) SELECT"));
    EXPECT_NE(std::string::npos, insert.find("[P_CommandType] AS Expr6 , [P_MenuPosition] AS Expr7 "));
    EXPECT_NE(std::string::npos, std::string(schema.GetUpdateText())
                                     .find(" ,[PTableName].ResourceID = [P_ResourceID] WHERE"));

    // The column map is in ordinal order of the names, not in the order of definition.
    std::string order;
    for (const auto& column : schema.GetColumns())
        order += Str(column.first) + " ";
    EXPECT_EQ("BitPerSecont ComPort CommandID CommandType MenuPosition ResourceID ", order);
}
