// Dialect translation: see SqlTranslator.h for what is rewritten and why.
#include "SqlTranslator.h"
#include "SqlTokenizer.h"
#include <algorithm>

namespace adosqlite {

namespace {

// Rewrites SQL by replacing spans of the original text and copying the rest as written. Translate
// wraps the text in a Parsed, notes the statement's kind, and then takes one of two paths. For the
// server, the rules add to one list of edits that yields one statement. For SQLite, CREATE and
// ALTER go first to functions that may emit several statements, to be run in order; when these
// decline, they have added nothing and the UPDATE and TOP rules follow. Edits are collected first
// and applied together, so their offsets stay valid and no rule sees another's changes.
struct Edit {
    size_t pos;
    // 0 makes the edit an insertion in front of pos.
    size_t len;
    // Empty deletes the span.
    std::string text;
};

// Edits may come in any order but must not overlap. If one began before the end of the one in
// front of it, the unsigned e.pos - at would wrap and the rest of the text would be copied too
// early.
std::string ApplyEdits(const std::string& text, std::vector<Edit> edits)
{
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.pos < b.pos; });
    std::string out;
    out.reserve(text.size() + 32);
    size_t at = 0;
    for (const Edit& e : edits) {
        out.append(text, at, e.pos - at);
        out += e.text;
        at = e.pos + e.len;
    }
    out.append(text, at, std::string::npos);
    return out;
}

// The statement with its significant (non-blank) tokens, which the rules below walk.
class Parsed {
public:
    explicit Parsed(const std::string& text) : text(text), tokens(SqlTokenizer::Tokenize(text))
    {
        // With blanks and comments left out, a rule can test the neighbours k + 1 and k + 2
        // directly, however the statement is laid out.
        for (size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].kind != TokenKind::Space)
                sig.push_back(i);
    }

    size_t Count() const { return sig.size(); }
    // Has no range check, unlike Keyword, Punct and Name, which answer false past the end and so
    // let the rules look ahead freely. Test Count before calling At, End or Span.
    const SqlToken& At(size_t k) const { return tokens[sig[k]]; }
    bool Keyword(size_t k, const char* kw) const { return k < sig.size() && IsKeyword(text, At(k), kw); }
    bool Punct(size_t k, char c) const { return k < sig.size() && IsPunct(text, At(k), c); }
    bool Name(size_t k) const
    {
        return k < sig.size() && (At(k).kind == TokenKind::Word || At(k).kind == TokenKind::Quoted);
    }
    size_t End(size_t k) const { return At(k).pos + At(k).len; }
    // Taken from the text itself, so blanks and comments between the two tokens come along.
    std::string Span(size_t from, size_t to) const { return text.substr(At(from).pos, End(to) - At(from).pos); }

    // Index of the ')' closing the '(' at k, or Count() when it is missing.
    size_t Closing(size_t k) const
    {
        // The token at k must be the '(' itself. For ( a ( b ) c ) the depth goes 1, 2, 1, 0 and
        // the last index is returned. Parentheses inside literals do not count, as a literal is
        // one token.
        int depth = 0;
        for (size_t i = k; i < sig.size(); ++i) {
            if (Punct(i, '('))
                ++depth;
            else if (Punct(i, ')') && --depth == 0)
                return i;
        }
        return sig.size();
    }

    // Whether a significant token other than ';' follows the first statement's end.
    bool TextAfterFirstStatement() const
    {
        // The scan starts on the ';' itself and passes over a run of them: "SELECT 1;;" gives
        // false, "SELECT 1; SELECT 2" true.
        size_t k = FirstStatementEnd();
        for (; k < sig.size(); ++k)
            if (!Punct(k, ';'))
                return true;
        return false;
    }

    // Index of the ';' that ends the first statement (Count() when none does). A trigger's body
    // is one statement whose own ';'s stand between its BEGIN and the END that closes it.
    size_t FirstStatementEnd() const
    {
        // Outside a trigger BEGIN must not raise the depth: as a statement of its own it opens a
        // transaction and ends at its ';'.
        const bool trigger = Keyword(0, "CREATE") &&
                             (Keyword(1, "TRIGGER") || (Keyword(2, "TRIGGER") && (Keyword(1, "TEMP") ||
                                                                                 Keyword(1, "TEMPORARY"))));
        int depth = 0;
        for (size_t k = 0; k < sig.size(); ++k) {
            // CASE is closed by END as well. Left uncounted, its END would seem to close the
            // trigger's body, and the next ';' inside the body would end the statement.
            if (trigger && (Keyword(k, "BEGIN") || Keyword(k, "CASE")))
                ++depth;
            else if (trigger && depth > 0 && Keyword(k, "END"))
                --depth;
            else if (depth == 0 && Punct(k, ';'))
                return k;
        }
        return sig.size();
    }

    // Last significant token before a closing ';' run.
    size_t LastMeaningful() const
    {
        size_t k = sig.size();
        while (k > 0 && Punct(k - 1, ';'))
            --k;
        // 0 also stands for a text of nothing but ';', so the token returned can itself be a ';'.
        return k == 0 ? 0 : k - 1;
    }

    // A reference, not a copy: the string given to the constructor must outlive this object.
    const std::string& text;
    std::vector<SqlToken> tokens;
    // Indexes into tokens. The k of the methods above, and the positions in TableName and Range,
    // are indexes into this list.
    std::vector<size_t> sig;
};

// A table name as written: [schema.]name, from token first to token last.
struct TableName {
    size_t first = 0;
    size_t last = 0;
    std::string plain;   // the name itself, unquoted
};

// On false, out is left as it was. For main.t the range covers three tokens and plain is t.
bool ReadTableName(const Parsed& p, size_t k, TableName& out)
{
    if (!p.Name(k))
        return false;
    out.first = out.last = k;
    if (p.Punct(k + 1, '.') && p.Name(k + 2))
        out.last = k + 2;
    out.plain = IdentifierName(p.text, p.At(out.last));
    return true;
}

// Column definitions or ADD items: ranges of significant tokens split at commas of depth 0.
struct Range {
    size_t first;
    size_t last;   // inclusive; last < first for an empty item
};

// In "id COUNTER, price NUMERIC(10, 2)" the first comma splits and the second, at depth 1, does
// not: the ranges are tokens 0 to 1 and 3 to 9. There is at least one range in the result, an
// empty one when last < first, as for "()".
std::vector<Range> SplitAtCommas(const Parsed& p, size_t first, size_t last)
{
    std::vector<Range> out;
    int depth = 0;
    size_t start = first;
    for (size_t k = first; k <= last && k < p.Count(); ++k) {
        if (p.Punct(k, '('))
            ++depth;
        else if (p.Punct(k, ')'))
            --depth;
        else if (depth == 0 && p.Punct(k, ',')) {
            out.push_back(Range{start, k - 1});
            start = k + 1;
        }
    }
    out.push_back(Range{start, last});
    return out;
}

// Judged by the item's first word. A column whose name is one of these words is still read as a
// column when the name is quoted.
bool IsTableConstraint(const Parsed& p, size_t k)
{
    return p.Keyword(k, "CONSTRAINT") || p.Keyword(k, "PRIMARY") || p.Keyword(k, "UNIQUE")
        || p.Keyword(k, "CHECK") || p.Keyword(k, "FOREIGN");
}

bool HasKeyword(const Parsed& p, const Range& r, const char* kw)
{
    for (size_t k = r.first; k <= r.last && r.last >= r.first; ++k)
        if (p.Keyword(k, kw))
            return true;
    return false;
}

// A column definition whose type is exactly the word COUNTER.
bool IsCounterColumn(const Parsed& p, const Range& r)
{
    return r.last >= r.first + 1 && p.Keyword(r.first + 1, "COUNTER") && !p.Punct(r.first + 2, '(');
}

// Numbers a row that was inserted with NULL in the column; a value given by the caller stays. MAX
// skips the new row's NULL, so with 3 and 7 stored the row gets 8, and the first row of a table
// gets 0 + 1. Both names are passed unquoted, because they also form the trigger's name: Orders
// and No give "Orders_No_counter".
std::string CounterTrigger(bool temp, bool ifNotExists, const std::string& table, const std::string& column)
{
    const std::string t = QuoteIdentifier(table);
    const std::string c = QuoteIdentifier(column);
    return std::string("CREATE ") + (temp ? "TEMP " : "") + "TRIGGER " + (ifNotExists ? "IF NOT EXISTS " : "")
        + QuoteIdentifier(table + "_" + column + "_counter") + " AFTER INSERT ON " + t
        + " FOR EACH ROW WHEN NEW." + c + " IS NULL BEGIN UPDATE " + t + " SET " + c
        + " = (SELECT COALESCE(MAX(" + c + "), 0) + 1 FROM " + t + ") WHERE rowid = NEW.rowid; END";
}

// CREATE [TEMP] TABLE [IF NOT EXISTS] name ( defs ): COUNTER columns.
bool TranslateCreateTable(const Parsed& p, Translation& out)
{
    size_t k = 1;
    const bool temp = p.Keyword(k, "TEMP") || p.Keyword(k, "TEMPORARY");
    if (temp)
        ++k;
    if (!p.Keyword(k, "TABLE"))
        return false;
    ++k;
    // Passed on to the triggers, so that running the same statement again does not fail on a
    // trigger that exists already.
    const bool ifNotExists = p.Keyword(k, "IF") && p.Keyword(k + 1, "NOT") && p.Keyword(k + 2, "EXISTS");
    if (ifNotExists)
        k += 3;
    TableName table;
    if (!ReadTableName(p, k, table) || !p.Punct(table.last + 1, '('))
        return false;
    const size_t open = table.last + 1;
    const size_t close = p.Closing(open);
    // With no closing ')' the text goes to SQLite as it is, and SQLite reports the error.
    if (close >= p.Count())
        return false;

    const std::vector<Range> defs = SplitAtCommas(p, open + 1, close - 1);
    // Points into defs, which must not change from here on.
    std::vector<const Range*> counters;
    const Range* ownKey = nullptr;     // a COUNTER column declared PRIMARY KEY itself
    bool otherKey = false;
    for (const Range& d : defs) {
        if (d.last < d.first)
            continue;
        if (IsTableConstraint(p, d.first)) {
            // A PRIMARY KEY constraint of the table, or one on a column that is no counter, takes
            // the single primary key a table can have. No counter can then become the row number
            // unless it declares the key itself.
            otherKey = otherKey || HasKeyword(p, d, "PRIMARY");
        } else if (IsCounterColumn(p, d)) {
            counters.push_back(&d);
            if (!ownKey && HasKeyword(p, d, "PRIMARY"))
                ownKey = &d;
        } else {
            otherKey = otherKey || HasKeyword(p, d, "PRIMARY");
        }
    }
    // Nothing added so far: Translate goes on with its other rules.
    if (counters.empty())
        return false;

    // One counter can be the table's own row number; the others are numbered by triggers.
    const Range* key = ownKey ? ownKey : (otherKey ? nullptr : counters.front());
    std::vector<Edit> edits;
    std::vector<std::string> triggers;
    // Three cases. In (id COUNTER, no COUNTER), id becomes INTEGER PRIMARY KEY AUTOINCREMENT and
    // no becomes INTEGER with a trigger. In (code TEXT PRIMARY KEY, no COUNTER) key is null, so no
    // gets a trigger. A counter that declares PRIMARY KEY itself keeps those words and has
    // AUTOINCREMENT inserted after them.
    for (const Range* d : counters) {
        const SqlToken& type = p.At(d->first + 1);
        if (d != key) {
            edits.push_back(Edit{type.pos, type.len, "INTEGER"});
            triggers.push_back(CounterTrigger(temp, ifNotExists, table.plain,
                                              IdentifierName(p.text, p.At(d->first))));
        } else if (d == ownKey) {
            edits.push_back(Edit{type.pos, type.len, "INTEGER"});
            for (size_t i = d->first + 2; i + 1 <= d->last; ++i) {
                if (p.Keyword(i, "PRIMARY") && p.Keyword(i + 1, "KEY")) {
                    size_t after = i + 1;
                    // SQLite's grammar puts the sort order between KEY and AUTOINCREMENT.
                    if (p.Keyword(after + 1, "ASC") || p.Keyword(after + 1, "DESC"))
                        ++after;
                    edits.push_back(Edit{p.End(after), 0, " AUTOINCREMENT"});
                    break;
                }
            }
        } else {
            edits.push_back(Edit{type.pos, type.len, "INTEGER PRIMARY KEY AUTOINCREMENT"});
        }
    }
    // The table comes first: a trigger can be created only on a table that exists.
    out.statements.push_back(ApplyEdits(p.text, edits));
    for (std::string& t : triggers)
        out.statements.push_back(std::move(t));
    return true;
}

// ALTER TABLE name ADD [COLUMN] def, [COLUMN] def ...: one ALTER per column, COUNTER numbered.
bool TranslateAlterTable(const Parsed& p, Translation& out)
{
    TableName table;
    // Other forms of ALTER TABLE, such as RENAME, are left to SQLite.
    if (!p.Keyword(1, "TABLE") || !ReadTableName(p, 2, table) || !p.Keyword(table.last + 1, "ADD"))
        return false;
    const size_t add = table.last + 1;
    if (IsTableConstraint(p, add + 1))
        return false;
    const size_t last = p.LastMeaningful();
    if (last <= add)
        return false;
    std::vector<Range> items = SplitAtCommas(p, add + 1, last);
    bool counter = false;
    for (Range& item : items) {
        // The optional COLUMN is dropped here, since the statements below are built from the
        // prefix that ends in ADD.
        if (p.Keyword(item.first, "COLUMN"))
            ++item.first;
        if (item.last < item.first)
            return false;   // let SQLite report the malformed statement
        counter = counter || IsCounterColumn(p, item);
    }
    // SQLite takes a single plain column as written, so there is nothing to rewrite.
    if (items.size() == 1 && !counter)
        return false;

    // The text up to and including ADD, with the table name as the caller wrote it. "ALTER TABLE t
    // ADD a INT, b TEXT" becomes "ALTER TABLE t ADD a INT" and "ALTER TABLE t ADD b TEXT".
    const std::string prefix = p.text.substr(0, p.End(add));
    const std::string t = QuoteIdentifier(table.plain);
    for (const Range& item : items) {
        if (!IsCounterColumn(p, item)) {
            out.statements.push_back(prefix + " " + p.Span(item.first, item.last));
            continue;
        }
        const std::string column = IdentifierName(p.text, p.At(item.first));
        const SqlToken& type = p.At(item.first + 1);
        // The name and the blanks after it are kept, COUNTER is replaced, and what follows the
        // type, such as a constraint, is appended below.
        std::string def = p.text.substr(p.At(item.first).pos, type.pos - p.At(item.first).pos) + "INTEGER";
        if (item.last > item.first + 1)
            def += p.text.substr(type.pos + type.len, p.End(item.last) - (type.pos + type.len));
        out.statements.push_back(prefix + " " + def);
        // Rows already there get numbers too, as they do when an auto-number column is added.
        out.statements.push_back("UPDATE " + t + " SET " + QuoteIdentifier(column) + " = rowid");
        // Carries on from the numbers the UPDATE gave: with rowids 1, 2 and 5, the next row
        // inserted without a value gets 6.
        out.statements.push_back(CounterTrigger(false, false, table.plain, column));
    }
    return true;
}

// UPDATE name SET name.col = v: SQLite wants the bare column.
void UnqualifyUpdate(const Parsed& p, std::vector<Edit>& edits)
{
    size_t k = 1;
    // Steps over OR and the conflict word after it, as in UPDATE OR REPLACE t.
    if (p.Keyword(k, "OR"))
        k += 2;
    TableName table;
    // With an alias or anything else between the name and SET, the statement stays as it is.
    if (!ReadTableName(p, k, table) || !p.Keyword(table.last + 1, "SET"))
        return;
    int depth = 0;
    // True just for the first token after SET or after a comma at depth 0, which is where an
    // assignment's target stands.
    bool itemStart = true;
    for (size_t i = table.last + 2; i < p.Count(); ++i) {
        if (p.Punct(i, '(')) {
            ++depth;
        } else if (p.Punct(i, ')')) {
            --depth;
        } else if (depth == 0) {
            // The assignments end here. In the clauses that follow, a qualified column is valid
            // and must stay.
            if (p.Keyword(i, "WHERE") || p.Keyword(i, "FROM") || p.Keyword(i, "RETURNING")
                || p.Keyword(i, "ORDER") || p.Keyword(i, "LIMIT"))
                return;
            if (p.Punct(i, ',')) {
                itemStart = true;
                continue;
            }
            // In "UPDATE t SET t.a = t.b" the first "t." is deleted; the second is not at the
            // start of an item and stays, as a value may be qualified.
            if (itemStart && p.Name(i) && p.Punct(i + 1, '.') && p.Name(i + 2) && p.Punct(i + 3, '=')
                && EqualsNoCase(IdentifierName(p.text, p.At(i)), table.plain))
                edits.push_back(Edit{p.At(i).pos, p.End(i + 1) - p.At(i).pos, ""});
        }
        itemStart = false;
    }
}

// SELECT [DISTINCT|ALL] TOP n ...: the row limit moves to a LIMIT at the end of that SELECT.
void MoveTopToLimit(const Parsed& p, std::vector<Edit>& edits)
{
    // Looks at each SELECT by itself, so a subquery with its own TOP gets its own LIMIT inside its
    // parentheses.
    for (size_t s = 0; s < p.Count(); ++s) {
        if (!p.Keyword(s, "SELECT"))
            continue;
        size_t k = s + 1;
        if (p.Keyword(k, "DISTINCT") || p.Keyword(k, "ALL"))
            ++k;
        if (!p.Keyword(k, "TOP"))
            continue;
        size_t numberAt = k + 1, lastOfTop = k + 1;
        // TOP (5) is accepted like TOP 5, with exactly one token between the parentheses.
        if (p.Punct(k + 1, '(') && p.Punct(k + 3, ')')) {
            numberAt = k + 2;
            lastOfTop = k + 3;
        }
        // LIMIT counts rows, so a PERCENT cannot move there. A TOP whose argument is not a plain
        // number stays too.
        if (numberAt >= p.Count() || p.At(numberAt).kind != TokenKind::Number || p.Keyword(lastOfTop + 1, "PERCENT"))
            continue;
        // The SELECT ends at the ')' that closes its enclosing parenthesis, or at the text's end.
        size_t end = p.End(p.LastMeaningful());
        int depth = 0;
        for (size_t i = lastOfTop + 1; i < p.Count(); ++i) {
            // The count starts inside this SELECT, so a ')' met at depth 0 closes a parenthesis
            // opened before it.
            if (p.Punct(i, '('))
                ++depth;
            else if (p.Punct(i, ')') && depth-- == 0) {
                end = p.At(i).pos;
                break;
            }
        }
        // "SELECT TOP 5 a FROM t" gets two edits: 5 characters deleted at offset 7 and " LIMIT 5"
        // inserted at 21. The result is "SELECT  a FROM t LIMIT 5", with both blanks around TOP 5
        // kept.
        edits.push_back(Edit{p.At(k).pos, p.End(lastOfTop) - p.At(k).pos, ""});
        // Inserted right behind the last token instead of at the text's end, so that it stands
        // before a closing ';' and is not swallowed by a trailing -- comment.
        edits.push_back(Edit{end, 0, " LIMIT " + TokenText(p.text, p.At(numberAt))});
    }
}

// Changes ASCII letters alone, which leaves the bytes of other UTF-8 characters whole.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The server's spelling of a column type that starts at token k (a word, maybe with "(args)").
void ServerColumnType(const Parsed& p, size_t k, std::vector<Edit>& edits)
{
    if (k >= p.Count() || p.At(k).kind != TokenKind::Word)
        return;
    const std::string word = Lower(TokenText(p.text, p.At(k)));
    const bool args = p.Punct(k + 1, '(');
    // The last token of the type: its ')' when it has arguments. If the ')' is missing, Closing
    // gives Count(), and the minimum keeps the index on an existing token.
    const size_t last = args ? std::min(p.Closing(k + 1), p.Count() - 1) : k;
    // The end passed decides what happens to the arguments. With k they stay: nvarchar(50) becomes
    // varchar(50). With last they are replaced too: varbinary(16) becomes bytea.
    auto replace = [&](size_t to, const std::string& type) {
        edits.push_back(Edit{p.At(k).pos, p.End(to) - p.At(k).pos, type});
    };
    // A type not listed here goes through unchanged.
    if (word == "counter" || word == "autoincrement" || word == "identity")
        replace(last, "integer generated by default as identity");
    else if (word == "nchar" || word == "nvarchar" || word == "char" || word == "character")
        replace(k, "varchar");
    else if (word == "ntext" || word == "memo" || word == "longtext")
        replace(k, "text");
    else if (word == "datetime")
        replace(last, "timestamp(3)");
    else if (word == "money" || word == "currency")
        replace(last, "numeric(19,4)");
    else if (word == "bit" || word == "tinyint" || word == "byte" || word == "yesno")
        replace(last, "smallint");
    else if (word == "float" || (word == "double" && !p.Keyword(k + 1, "PRECISION")))
        replace(last, "double precision");
    else if (word == "single")
        replace(k, "real");
    else if (word == "long")
        replace(k, "integer");
    else if (word == "image" || word == "varbinary" || word == "binary" || word == "longbinary")
        replace(last, "bytea");
}

// Column definitions of a CREATE TABLE or an ALTER TABLE's ADD items.
void ServerColumns(const Parsed& p, const std::vector<Range>& defs, const std::string& table,
                   std::vector<Edit>& edits)
{
    for (const Range& d : defs) {
        if (d.last < d.first)
            continue;
        // An item of an ALTER list may repeat ADD and may carry COLUMN; the column's name or the
        // constraint's first word comes after them.
        size_t first = d.first;
        if (p.Keyword(first, "ADD"))
            ++first;
        if (p.Keyword(first, "COLUMN"))
            ++first;
        if (!IsTableConstraint(p, first))
            ServerColumnType(p, first + 1, edits);
        // Covers constraints of the table and those within a column definition. The table's name
        // goes in front, so pk in Orders becomes "orders_pk" and two tables can use the same
        // constraint name.
        for (size_t k = first; k < d.last; ++k)
            if (p.Keyword(k, "CONSTRAINT") && p.Name(k + 1))
                edits.push_back(Edit{p.At(k + 1).pos, p.At(k + 1).len,
                                     QuoteIdentifier(Lower(table + "_" + IdentifierName(p.text, p.At(k + 1))))});
    }
}

// CREATE [TEMP] TABLE name ( defs ) and ALTER TABLE name ADD defs, for the server.
void ServerDefinitions(const Parsed& p, std::vector<Edit>& edits)
{
    if (p.Keyword(0, "CREATE")) {
        size_t k = 1;
        if (p.Keyword(k, "TEMP") || p.Keyword(k, "TEMPORARY"))
            ++k;
        if (!p.Keyword(k, "TABLE"))
            return;
        ++k;
        if (p.Keyword(k, "IF") && p.Keyword(k + 1, "NOT") && p.Keyword(k + 2, "EXISTS"))
            k += 3;
        TableName table;
        // Without a '(' right after the name there is no list of definitions, as in CREATE TABLE t
        // AS SELECT.
        if (!ReadTableName(p, k, table) || !p.Punct(table.last + 1, '('))
            return;
        const size_t close = p.Closing(table.last + 1);
        if (close < p.Count())
            ServerColumns(p, SplitAtCommas(p, table.last + 2, close - 1), table.plain, edits);
        return;
    }
    TableName table;
    if (!p.Keyword(0, "ALTER") || !p.Keyword(1, "TABLE") || !ReadTableName(p, 2, table)
        || !p.Keyword(table.last + 1, "ADD"))
        return;
    const size_t add = table.last + 1;
    const size_t last = p.LastMeaningful();
    if (last <= add)
        return;
    // Unlike on the SQLite path, the columns stay in one statement: "ADD a INT, b INT" becomes
    // "ADD a integer"-style items joined by commas, each with its own ADD.
    std::vector<Range> items = SplitAtCommas(p, add + 1, last);
    ServerColumns(p, items, table.plain, edits);
    // The server wants ADD before every column of the list.
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i].last >= items[i].first && !p.Keyword(items[i].first, "ADD"))
            edits.push_back(Edit{p.At(items[i].first).pos, 0, "ADD "});
}

Translation TranslateForServer(const Parsed& p, Translation out)
{
    std::vector<Edit> edits;
    ServerDefinitions(p, edits);
    if (p.Keyword(0, "UPDATE"))
        UnqualifyUpdate(p, edits);
    MoveTopToLimit(p, edits);
    // Quoted names outside the spans the rules above rewrote.
    const size_t structural = edits.size();
    // Lowers quoted names, so that [Order Date] becomes "order date" and a name in quotes meets
    // the same name written without them, which the server folds to lower case.
    for (size_t k = 0; k < p.Count(); ++k) {
        const SqlToken& t = p.At(k);
        if (t.kind != TokenKind::Quoted)
            continue;
        bool covered = false;
        // The two spans overlap. Such a name is already replaced or deleted, like a constraint's
        // name or the qualifier in SET, and a second edit on it would break the rule of
        // ApplyEdits. The test stops at structural, because the loop itself adds edits. An
        // insertion at the name's edge does not count as covering it.
        for (size_t e = 0; e < structural && !covered; ++e)
            covered = t.pos < edits[e].pos + edits[e].len && edits[e].pos < t.pos + t.len;
        if (!covered)
            edits.push_back(Edit{t.pos, t.len, QuoteIdentifier(Lower(IdentifierName(p.text, t)))});
    }
    out.statements.push_back(edits.empty() ? p.text : ApplyEdits(p.text, edits));
    return out;
}

} // namespace

Translation SqlTranslator::Translate(const std::string& text, SqlTarget target)
{
    Translation out;
    const Parsed p(text);
    // Nothing but blanks and comments: passed through, since the rules below need at least one
    // token.
    if (p.Count() == 0) {
        out.statements.push_back(text);
        return out;
    }
    // Decided by the first word alone; a statement that starts differently keeps the default kind.
    if (p.Keyword(0, "INSERT") || p.Keyword(0, "UPDATE") || p.Keyword(0, "DELETE") || p.Keyword(0, "REPLACE"))
        out.kind = StatementKind::Change;
    // Only noted; the text is not cut at the first statement's end.
    out.textAfterStatement = p.TextAfterFirstStatement();
    if (target == SqlTarget::Server)
        return TranslateForServer(p, std::move(out));

    if (p.Keyword(0, "CREATE") && TranslateCreateTable(p, out))
        return out;
    if (p.Keyword(0, "ALTER") && TranslateAlterTable(p, out))
        return out;

    std::vector<Edit> edits;
    if (p.Keyword(0, "UPDATE"))
        UnqualifyUpdate(p, edits);
    MoveTopToLimit(p, edits);
    // With no edits, the caller's text is returned unchanged.
    out.statements.push_back(edits.empty() ? text : ApplyEdits(text, edits));
    return out;
}

std::string SqlTranslator::SelectAllFrom(const std::string& tableName)
{
    // The name is only ever a name: quoted, it cannot change what the statement does.
    std::string name = tableName;
    // A name that comes quoted is unquoted first: [My Table] gives "My Table", where the brackets
    // would otherwise become part of the name. Other input is quoted whole, so main.t is looked up
    // as one name with a dot in it.
    const auto tokens = SqlTokenizer::Tokenize(tableName);
    if (tokens.size() == 1 && tokens[0].kind == TokenKind::Quoted)
        name = IdentifierName(tableName, tokens[0]);
    return "SELECT * FROM " + QuoteIdentifier(name);
}

} // namespace adosqlite
