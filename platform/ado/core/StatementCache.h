// The prepared statements of one SQLite connection, kept for the texts that come again: a till
// runs the same few statements for every scan (the VAT category, the next id, the receipt's
// lines), so their translation and SQLite's parse and plan are made once. A kept statement is
// reset after every run: it holds no lock and no row while it waits. The least recently used
// goes when the cache is full; all go before the connection closes.
#pragma once
#include "SqlTranslator.h"
#include <sqlite3.h>
#include <string>
#include <vector>

namespace adosqlite {

class StatementCache {
public:
    static constexpr size_t kCapacity = 32;

    struct Entry {
        std::wstring text;
        sqlite3_stmt* statement;
        StatementKind kind;
    };

    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache() { Clear(); }

    // The statement kept for the text, now the most recently used; null when none is.
    const Entry* Find(const std::wstring& text);
    // Keeps a statement prepared from the text (the cache finalizes it).
    void Keep(std::wstring text, sqlite3_stmt* statement, StatementKind kind);
    // Finalizes the statement kept for the text, if one is.
    void Forget(const std::wstring& text);
    // Finalizes every kept statement.
    void Clear();
    size_t Size() const { return m_entries.size(); }

private:
    // Most recently used first.
    std::vector<Entry> m_entries;
};

} // namespace adosqlite
