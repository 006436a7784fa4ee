// Turns the statements the persistence code writes for SQL Server and Access into statements
// SQLite runs with the same effect:
//  * a column of type COUNTER is numbered automatically: it becomes INTEGER PRIMARY KEY
//    AUTOINCREMENT when the table has no other key, else INTEGER numbered by an insert trigger;
//  * ALTER TABLE t ADD a T1, b T2 becomes one ALTER per column;
//  * SELECT TOP n becomes a LIMIT at the end of that SELECT;
//  * UPDATE t SET t.c = v loses the table qualifier SQLite does not accept.
// Everything else (brackets, tabs, type names) SQLite takes as it stands.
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
};

class SqlTranslator {
public:
    static Translation Translate(const std::string& text);
    // The statement that opens a whole table; the name may carry [..] or ".." quotes.
    static std::string SelectAllFrom(const std::string& tableName);
};

} // namespace adosqlite
