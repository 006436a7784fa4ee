// Message sequences in the manner of the platform's conformance tests: handlers append what
// they saw to one log, and a test compares the log with a static table of expected entries.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct SeqEntry {
    const char* who;        // which object's handler (or "defproc") saw it
    UINT message;
    UINT code;              // notification code, or 0
};

class MessageSequence {
public:
    static MessageSequence& Current()
    {
        static MessageSequence log;
        return log;
    }
    void Add(const char* who, UINT message, UINT code = 0) { m_entries.push_back({ who, message, code }); }
    void Clear() { m_entries.clear(); }
    const std::vector<SeqEntry>& Entries() const { return m_entries; }

    // Compares the log with the table (terminated by a NULL who) and clears it.
    void Expect(const SeqEntry* expected, const char* context)
    {
        std::string got, want;
        for (const SeqEntry& e : m_entries)
            got += Describe(e);
        for (const SeqEntry* e = expected; e->who; ++e)
            want += Describe(*e);
        EXPECT_EQ(want, got) << context;
        Clear();
    }

private:
    static std::string Describe(const SeqEntry& e)
    {
        char text[96];
        snprintf(text, sizeof text, "%s:%04x:%u; ", e.who, e.message, e.code);
        return text;
    }
    std::vector<SeqEntry> m_entries;
};

inline void LogMessage(const char* who, UINT message, UINT code = 0)
{
    MessageSequence::Current().Add(who, message, code);
}
