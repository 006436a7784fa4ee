// Turns the statements the persistence code writes for SQL Server and Access into statements
// SQLite runs with the same effect:
//  * a column of type COUNTER is numbered automatically: it becomes INTEGER PRIMARY KEY
//    AUTOINCREMENT when the table has no other key, else INTEGER numbered by an insert trigger;
//  * ALTER TABLE t ADD a T1, b T2 becomes one ALTER per column;
//  * SELECT TOP n becomes a LIMIT at the end of that SELECT;
//  * UPDATE t SET t.c = v loses the table qualifier SQLite does not accept.
// Everything else (brackets, tabs, type names) SQLite takes as it stands.
//
// The server target (PostgreSQL, reached through ODBC) rewrites the same statements for that
// server:
//  * [name], "name" and `name` become "name" in lower case: the server folds bare names to lower
//    case and keeps quoted ones as written, so only lower case lets a name be written both ways,
//    as the persistence code does (its DDL is lower-cased, its queries are not);
//  * column types become the server's: COUNTER an identity column numbered by the server,
//    nchar/nvarchar/char(n) varchar(n) (no blank padding, as on the file side), ntext text,
//    DATETIME timestamp, MONEY numeric(19,4), BIT and TINYINT smallint, FLOAT double precision,
//    IMAGE and VARBINARY bytea;
//  * a named constraint is prefixed with its table's name: the server keeps constraint indexes
//    in one name space per schema, where every table's "CONSTRAINT name" would collide;
//  * ALTER TABLE t ADD a T1, b T2 becomes one ALTER with an ADD per column;
//  * TOP n and UPDATE t SET t.c as for SQLite.
#pragma once
#include <string>
#include <vector>

namespace adosqlite {

enum class StatementKind {
    Change,  // INSERT, UPDATE, DELETE: reports the rows it touched
    Other,
};

struct Translation {
    // Run in order; more than one run as a unit (all or nothing).
    std::vector<std::string> statements;
    StatementKind kind = StatementKind::Other;
    // The text goes on after its first statement (more than ';' and blanks after a ';'): both
    // providers refuse it, so that a value that breaks out of its quotes runs no statement of
    // its own.
    bool textAfterStatement = false;
};

enum class SqlTarget {
    Sqlite,
    Server,   // PostgreSQL
};

class SqlTranslator {
public:
    static Translation Translate(const std::string& text, SqlTarget target = SqlTarget::Sqlite);
    // The statement that opens a whole table; the name may carry [..] or ".." quotes.
    static std::string SelectAllFrom(const std::string& tableName);
};

} // namespace adosqlite
