// Switches for tests, process-wide so that a test reaches every connection of the process
// (the code under test usually opens its own): refuse the next statements that contain a
// text with a chosen code, end the process at a chosen statement (as a till that dies between
// two writes), and keep a journal of the statement texts received.
// Off unless a test turns them on; normal work costs one flag test per statement.
#pragma once
#include "ProviderError.h"
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace adosqlite {

class TestSwitches {
public:
    static TestSwitches& Instance();

    // The next `times` statements whose text contains `fragment` (exact letters; an empty
    // fragment matches every statement) fail with `code` and `description`: a provider code
    // also as the connection's Errors entry, an object-level code (0x800Axxxx) only as the
    // HRESULT, as the real failures of each kind are reported.
    void FailNext(const std::wstring& fragment, HRESULT code, const std::wstring& description, long times);
    // The process terminates itself with `exitCode` right before the nth statement (from 1)
    // whose text contains `fragment`, or, with `after`, right before the statement that
    // follows that one (the nth then runs).
    void KillAt(const std::wstring& fragment, long nth, bool after, unsigned exitCode);
    void SetJournal(bool on);
    std::vector<std::wstring> Journal() const;
    // Disarms every failure, empties and stops the journal.
    void Reset();

    // Counts the database files opened (an Open served by the connection pool opens none).
    void NoteFileOpened() { ++m_fileOpens; }
    long FileOpens() const { return m_fileOpens; }

    // Called with every statement text before it runs; true when it must fail as `injected`.
    bool OnStatement(const std::wstring& text, ProviderError& injected);

private:
    struct Armed {
        std::wstring fragment;
        ProviderError error;
        long times;
    };
    struct Kill {
        std::wstring fragment;
        long remaining;
        bool after;
        unsigned exitCode;
        bool due;  // the nth statement ran; the next one ends the process
    };
    void UpdateActive();
    void KillIfDue(const std::wstring& text);

    std::atomic<bool> m_active{false};
    std::atomic<long> m_fileOpens{0};
    mutable std::mutex m_lock;
    bool m_journalOn = false;
    std::vector<std::wstring> m_journal;
    std::vector<Armed> m_armed;
    std::vector<Kill> m_kills;
};

} // namespace adosqlite
