// The dialect translation, text in and text out. What the results do in the database is
// checked through the COM objects (AdoStatementTest.cpp).
#include "SqlTranslator.h"
#include <gtest/gtest.h>

using adosqlite::SqlTranslator;
using adosqlite::StatementKind;

namespace {

// Runs SQL texts through SqlTranslator::Translate and compares the returned statements and kind
// with literal expectations; no database is opened. One table covers the default target and
// compares the first statement and the number of statements. A second covers the server target,
// where each input must come back as exactly one statement. Two smaller tests look at what the
// first table leaves out: the later statements of a split ALTER, and the kind reported for the
// whole text. Comparison is character by character, so the blanks and tabs in the expected texts
// matter.
struct Case {
    // Passed to Translate as it stands and printed with each failed check, since the rows carry no
    // names of their own.
    const char* input;
    const char* first;      // the first statement sent to SQLite
    size_t count;           // how many statements in all
};

// Rewrites cut out a phrase and leave the blanks around it: "SELECT  TOP 5 ScaleStation.*" has two
// blanks before TOP and one after the 5, so the expected text has three. LIMIT goes in front of
// what ends that SELECT, the semicolon in one row and the closing parenthesis of the subquery in
// the other. The count tells apart the two treatments of COUNTER in CREATE TABLE: 1 when the
// column becomes the key itself, 2 when another key exists and a second statement is needed. Words
// inside literals, and counter used as a name, stay unchanged.
const Case kCases[] = {
    // Texts SQLite takes as they stand.
    {"SELECT OrgSource.*\t\t\t\t\tFROM OrgSource \t\t\t\t\tWHERE (((OrgSource.IntOID)=3))",
     "SELECT OrgSource.*\t\t\t\t\tFROM OrgSource \t\t\t\t\tWHERE (((OrgSource.IntOID)=3))", 1},
    {"SELECT Max([SourceID]) AS SourceID FROM UsedIDs", "SELECT Max([SourceID]) AS SourceID FROM UsedIDs", 1},
    {"alter table scalestation  add resourceid integer", "alter table scalestation  add resourceid integer", 1},
    {"SELECT 'TOP 5 COUNTER' FROM t", "SELECT 'TOP 5 COUNTER' FROM t", 1},
    {"INSERT INTO t (a) VALUES ('ALTER TABLE x ADD a, b')", "INSERT INTO t (a) VALUES ('ALTER TABLE x ADD a, b')", 1},
    {"CREATE TABLE counter (counter INTEGER)", "CREATE TABLE counter (counter INTEGER)", 1},
    // COUNTER in a table without another key: the table's own row number.
    {"CREATE TABLE UsedIDs (SourceID COUNTER,Auxiliary INTEGER)",
     "CREATE TABLE UsedIDs (SourceID INTEGER PRIMARY KEY AUTOINCREMENT,Auxiliary INTEGER)", 1},
    {"create table relationshipdef(intoid  counter ,relationname ntext)",
     "create table relationshipdef(intoid  INTEGER PRIMARY KEY AUTOINCREMENT ,relationname ntext)", 1},
    {"CREATE TABLE t (id COUNTER PRIMARY KEY DESC, a TEXT)",
     "CREATE TABLE t (id INTEGER PRIMARY KEY DESC AUTOINCREMENT, a TEXT)", 1},
    // COUNTER beside another key: numbered by a trigger.
    {"create table orgsource (sourceid nchar(32) constraint constrorgsource primary key ,intoid  counter ,"
     "sourcename nchar(255), factoryclass nchar(32))",
     "create table orgsource (sourceid nchar(32) constraint constrorgsource primary key ,intoid  INTEGER ,"
     "sourcename nchar(255), factoryclass nchar(32))", 2},
    {"CREATE TABLE t (a INTEGER, n COUNTER, CONSTRAINT k PRIMARY KEY (a))",
     "CREATE TABLE t (a INTEGER, n INTEGER, CONSTRAINT k PRIMARY KEY (a))", 2},
    // Several columns in one ALTER: one statement each; an added COUNTER numbers the rows.
    {"alter table scalestation  add resourceid integer,comport nchar(50), price decimal(10,2)",
     "alter table scalestation  add resourceid integer", 3},
    {"ALTER TABLE t ADD COLUMN n COUNTER", "ALTER TABLE t ADD n INTEGER", 3},
    // TOP n becomes LIMIT n at the end of its own SELECT.
    {"SELECT  TOP 5 ScaleStation.* FROM ScaleStation WHERE (Name = 'a');",
     "SELECT   ScaleStation.* FROM ScaleStation WHERE (Name = 'a') LIMIT 5;", 1},
    {"SELECT * FROM (SELECT DISTINCT TOP (2) a FROM t ORDER BY a) WHERE a > 1",
     "SELECT * FROM (SELECT DISTINCT  a FROM t ORDER BY a LIMIT 2) WHERE a > 1", 1},
    // UPDATE with table-qualified columns in SET.
    {"UPDATE [ScaleStation] SET  [ScaleStation].Name = 'x' ,ScaleStation.PRefCount = 1  WHERE "
     "((([ScaleStation].IntOID)=5))",
     "UPDATE [ScaleStation] SET  Name = 'x' ,PRefCount = 1  WHERE ((([ScaleStation].IntOID)=5))", 1},
};

} // namespace

// Only the first statement's text is compared here. For a count of 2 or 3 the remaining texts are
// not, so a change in the wording of those statements passes as long as their number stays the
// same.
TEST(SqlTranslator, RewritesOnlyWhatSqliteCannotRun)
{
    for (const Case& c : kCases) {
        const auto t = SqlTranslator::Translate(c.input);
        // An assertion, because front() on an empty vector is undefined. It leaves the test at
        // once, so the rows after a failing one are not run; the two EXPECT checks below let the
        // loop go on.
        ASSERT_FALSE(t.statements.empty()) << c.input;
        EXPECT_EQ(c.first, t.statements.front()) << c.input;
        EXPECT_EQ(c.count, t.statements.size()) << c.input;
    }
}

// The comma in decimal(10,2) must not end a column, while the commas between columns must.
// Splitting at every comma would give four pieces, the last one being "2)"; the three expected
// here show that parentheses are respected. Each later statement repeats the opening "alter table
// s  add " with its double blank.
TEST(SqlTranslator, SplitAlterKeepsEachColumnWhole)
{
    const auto t = SqlTranslator::Translate("alter table s  add a integer, b nchar(50), c decimal(10,2)");
    // Must stop the test on failure, as elements 1 and 2 are read next. Element 0 is not compared
    // here; a similar ALTER in kCases covers the first statement.
    ASSERT_EQ(3u, t.statements.size());
    EXPECT_EQ("alter table s  add b nchar(50)", t.statements[1]);
    EXPECT_EQ("alter table s  add c decimal(10,2)", t.statements[2]);
}

// The kind belongs to the translation as a whole and is read without looking at the statements.
// The inputs vary the case of the verb and put a blank before it, so recognition may depend on
// neither.
TEST(SqlTranslator, ReportsWhichStatementsChangeRows)
{
    EXPECT_EQ(StatementKind::Change, SqlTranslator::Translate(" insert into t values (1)").kind);
    EXPECT_EQ(StatementKind::Change, SqlTranslator::Translate("DELETE FROM t \t\t\tWHERE (IntOID=5)").kind);
    EXPECT_EQ(StatementKind::Change, SqlTranslator::Translate("Update t set a = 1").kind);
    EXPECT_EQ(StatementKind::Other, SqlTranslator::Translate("SELECT * FROM t").kind);
    // A CREATE TABLE changes the schema but no rows, so it shares Other with SELECT.
    EXPECT_EQ(StatementKind::Other, SqlTranslator::Translate("CREATE TABLE t (a INTEGER)").kind);
}

// The server target, statement by statement: the texts the persistence code and the host's
// components send, and what the server receives.
TEST(SqlTranslator, ServerTargetRewritesTheStatementsTheSystemSends)
{
    using adosqlite::SqlTarget;
    // The output is the whole text, because no row expects a second statement. Names in brackets
    // or double quotes come out quoted and in lower case, while bare names keep their spelling; on
    // a server that folds bare names to lower case both forms then meet the same table. A
    // constraint name gets its table in front, so ConstItem on Item becomes "item_constitem", and
    // two tables can use the same constraint name without a clash.
    struct ServerCase {
        const char* input;
        const char* output;
    } const cases[] = {
        // The system tables, after the persistence code's lower-casing rewrite.
        {"create table orgsource (sourceid nchar(32) constraint constrorgsource primary key ,intoid  counter ,"
         "sourcename nchar(255), factoryclass nchar(32))",
         "create table orgsource (sourceid varchar(32) constraint \"orgsource_constrorgsource\" primary key ,"
         "intoid  integer generated by default as identity ,sourcename varchar(255), factoryclass varchar(32))"},
        {"create table relationshipdef(intoid  counter ,relationname ntext,relationid nchar(32) , "
         "origintypeid nchar(32),endtypeid nchar(32),relationshiptype integer)",
         "create table relationshipdef(intoid  integer generated by default as identity ,relationname text,"
         "relationid varchar(32) , origintypeid varchar(32),endtypeid varchar(32),relationshiptype integer)"},
        {"CREATE TABLE Relationship (FirstIntID INTEGER, \t\t\t\t\t\tSecondIntID INTEGER ,RelationshipType INTEGER, "
         "CONSTRAINT name \t\t\t\t\t\tPRIMARY KEY(FirstIntID ,SecondIntID,RelationshipType))",
         "CREATE TABLE Relationship (FirstIntID INTEGER, \t\t\t\t\t\tSecondIntID INTEGER ,RelationshipType INTEGER, "
         "CONSTRAINT \"relationship_name\" \t\t\t\t\t\tPRIMARY KEY(FirstIntID ,SecondIntID,RelationshipType))"},
        {"CREATE TABLE UsedIDs (SourceID COUNTER,Auxiliary INTEGER)",
         "CREATE TABLE UsedIDs (SourceID integer generated by default as identity,Auxiliary INTEGER)"},
        // A class table and its migration.
        {"create table scalestation (oid integer,sourceid integer,intoid integer constraint constscalestation primary key,"
         "name nchar(255),prefcount integer,comport nchar(50),bitpersecont integer)",
         "create table scalestation (oid integer,sourceid integer,intoid integer constraint "
         "\"scalestation_constscalestation\" primary key,name varchar(255),prefcount integer,comport varchar(50),"
         "bitpersecont integer)"},
        {"alter table scalestation  add comport nchar(50),resourceid integer",
         "alter table scalestation  add comport varchar(50),ADD resourceid integer"},
        {"alter table things  add context ntext", "alter table things  add context text"},
        // The host's tables, with the registry's type texts.
        {"CREATE TABLE Item (OID INTEGER, SourceID INTEGER, IntOID INTEGER CONSTRAINT ConstItem PRIMARY KEY, "
         "Name VARCHAR(255), Price FLOAT, Made DATETIME, Active BIT, Amount MONEY, Kind TINYINT)",
         "CREATE TABLE Item (OID INTEGER, SourceID INTEGER, IntOID INTEGER CONSTRAINT \"item_constitem\" PRIMARY KEY, "
         "Name VARCHAR(255), Price double precision, Made timestamp(3), Active smallint, Amount numeric(19,4), "
         "Kind smallint)"},
        // Queries: brackets, TOP, qualified SET, tabs; names in any case.
        {"SELECT Max([SourceID]) AS SourceID FROM UsedIDs", "SELECT Max(\"sourceid\") AS SourceID FROM UsedIDs"},
        {"SELECT  TOP 1 [ScaleStation].* FROM [ScaleStation] WHERE (Name = 'a')",
         "SELECT   \"scalestation\".* FROM \"scalestation\" WHERE (Name = 'a') LIMIT 1"},
        {"UPDATE [ScaleStation] SET  [ScaleStation].Name = 'x', [ScaleStation].PRefCount = 1  WHERE "
         "((([ScaleStation].IntOID)=5))",
         "UPDATE \"scalestation\" SET  Name = 'x', PRefCount = 1  WHERE (((\"scalestation\".IntOID)=5))"},
        {"SELECT OrgSource.*\t\t\t\t\tFROM OrgSource \t\t\t\t\tWHERE (((OrgSource.IntOID)=3))",
         "SELECT OrgSource.*\t\t\t\t\tFROM OrgSource \t\t\t\t\tWHERE (((OrgSource.IntOID)=3))"},
        {"SELECT * FROM \"ScaleStation\"", "SELECT * FROM \"scalestation\""},
        // Texts in literals stay as they are.
        {"INSERT INTO t (a) VALUES ('[Name] counter nchar(5)')", "INSERT INTO t (a) VALUES ('[Name] counter nchar(5)')"},
    };
    // The rows to compare with kCases are those where the targets part ways. An ALTER adding two
    // columns stays one statement here, with ADD repeated after the comma, where the default
    // target sends one per column. A COUNTER beside another key becomes an identity column and
    // needs no trigger.
    for (const ServerCase& c : cases) {
        const auto t = SqlTranslator::Translate(c.input, SqlTarget::Server);
        // Checks the count before front() is read, and also catches a server text that was split
        // the way the default target splits it.
        ASSERT_EQ(1u, t.statements.size()) << c.input;
        EXPECT_EQ(c.output, t.statements.front()) << c.input;
    }
}
