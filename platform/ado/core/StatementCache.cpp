// The kept statements of a connection: see StatementCache.h.
#include "StatementCache.h"
#include <algorithm>

namespace adosqlite {

// The result points into the vector, so use it before the next call that reorders or changes the
// entries.
const StatementCache::Entry* StatementCache::Find(const std::wstring& text)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].text == text) {
            // Moves the hit to the front, the rest keeping their order: A B C with C found becomes
            // C A B, so the back is the entry unused longest.
            std::rotate(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(i),
                        m_entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return &m_entries.front();
        }
    }
    return nullptr;
}

// Owns the statement from here on, finalizing it even when the insert throws.
void StatementCache::Keep(std::wstring text, sqlite3_stmt* statement, StatementKind kind)
{
    // Keeps each text unique, and may free a slot so that no other entry is evicted.
    Forget(text);
    if (m_entries.size() >= kCapacity) {
        sqlite3_finalize(m_entries.back().statement);
        m_entries.pop_back();
    }
    try {
        m_entries.insert(m_entries.begin(), Entry{std::move(text), statement, kind});
    } catch (...) {
        sqlite3_finalize(statement);
        throw;
    }
}

void StatementCache::Forget(const std::wstring& text)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].text == text) {
            sqlite3_finalize(m_entries[i].statement);
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void StatementCache::Clear()
{
    for (Entry& e : m_entries)
        sqlite3_finalize(e.statement);
    // Without this a later Find could return a finalized statement.
    m_entries.clear();
}

} // namespace adosqlite
