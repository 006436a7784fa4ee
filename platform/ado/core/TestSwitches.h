// Switches for tests, process-wide so that a test reaches every connection of the process
// (the code under test usually opens its own): refuse the next statements that contain a
// text with a chosen code, end the process at a chosen statement (as a till that dies between
// two writes) or call the test there (to stop the database server between two writes), and
// keep a journal of the statement texts received.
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
    // At the same point, calls `call(context)` once instead, on the thread of the statement,
    // which then runs as usual.
    using Call = void(__stdcall*)(void* context);
    void CallAt(const std::wstring& fragment, long nth, bool after, Call call, void* context);
    // The next `times` transaction ends (COMMIT, ROLLBACK) of the server provider whose text
    // contains `fragment` reach the server and are carried out, then the link drops before their
    // reply is read: the reply is lost, as when the network fails at that moment.
    void LoseReply(const std::wstring& fragment, long times);
    // Called once such a statement ran; true when its reply must be lost.
    bool ReplyLost(const std::wstring& text);
    void SetJournal(bool on);
    std::vector<std::wstring> Journal() const;
    // Disarms every failure, empties and stops the journal, restores the idle limit.
    void Reset();

    // The idle time inside a transaction after which the server ends a session of this process
    // (connected from now on), in place of the provider's `normal` one; 0 restores that.
    void SetIdleInTransactionLimit(unsigned long ms) { m_idleInTransactionMs = ms; }
    unsigned long IdleInTransactionLimit(unsigned long normal) const
    {
        const unsigned long set = m_idleInTransactionMs;
        return set ? set : normal;
    }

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
    // A point of a statement where the process ends, or where the test is called.
    struct Trap {
        std::wstring fragment;
        long remaining;
        bool after;
        unsigned exitCode;
        Call call;     // null: the process ends
        void* context;
        bool due;      // the nth statement ran; the next one springs the trap
    };
    void Arm(Trap trap);
    void UpdateActive();
    // Takes one use of the first switch of `armed` whose fragment the text contains (its error
    // into *injected when given); false when none does.
    bool TakeArmed(std::vector<Armed>& armed, const std::wstring& text, ProviderError* injected);
    // Ends the process at a trap that is due, or takes the due call traps out of the list.
    std::vector<Trap> SpringDue(const std::wstring& text);

    std::atomic<bool> m_active{false};
    std::atomic<long> m_fileOpens{0};
    std::atomic<unsigned long> m_idleInTransactionMs{0};
    mutable std::mutex m_lock;
    bool m_journalOn = false;
    std::vector<std::wstring> m_journal;
    std::vector<Armed> m_armed;
    std::vector<Trap> m_traps;
    std::vector<Armed> m_lostReplies;
};

} // namespace adosqlite
