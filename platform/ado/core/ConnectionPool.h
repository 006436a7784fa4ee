// Open provider connections that their callers closed, kept per process by their connection
// string (the exact text), as ADO's providers pool their sessions: an Open with the same string
// takes one back instead of opening the database again, so a caller that opens a connection
// for every piece of work keeps the engine's open file and its parsed schema.
//
// Only a clean connection is kept: nothing may reach the next user from the last one. Giving
// one back rolls its open transaction back (its work is lost, as a Close says) and the taker's
// Errors list replaces the giver's; a connection still shared (a recordset opening on it) is
// closed instead. A kept connection closes when it was not taken for kIdleMs and when the
// process ends (then only if the timer below was not closing connections as it ended). Idle
// ones are looked for on every take and give, and by a timer of the process's timer queue,
// armed while connections are kept, which closes them on the queue's own thread (a kept
// connection is used by nobody, so any thread may close it). No worker thread is started for
// it: under Wine a thread costs about 1 MB of resident memory, which stays after it ended until
// another thread ends.
#pragma once
#include "ProviderConnection.h"
#include <windows.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace adosqlite {

class ConnectionPool {
public:
    static constexpr DWORD kIdleMs = 60000;

    static ConnectionPool& Instance();

    // A kept connection of that string, tried first (ProviderConnection::Refresh), now reporting
    // into `errors`; null when none is kept or the one kept failed its try (it is closed).
    std::shared_ptr<ProviderConnection> Take(const std::wstring& connectionString,
                                             const std::shared_ptr<ErrorList>& errors);
    // The caller is done with the connection (closing it or letting it go).
    void Give(const std::wstring& connectionString, std::shared_ptr<ProviderConnection> connection);
    // Closes every kept connection and waits for a timer callback still running (the module is
    // about to be unloaded; a test wants its files free). Not from the timer's callback.
    void CloseAll();
    size_t KeptCount();

    // What the timer does when it fires: closes the connections idle for kIdleMs, and arms the
    // timer again for the next one to become idle, if any.
    void CloseIdle();
    // For tests: the clock the idle times are read from (GetTickCount when null), and whether
    // the timer is armed.
    void SetClock(DWORD (*clock)());
    bool TimerArmed();

private:
    ConnectionPool() = default;
    ~ConnectionPool();
    // What the destructor does, apart so that nothing it throws leaves a static destructor.
    void CloseAtUnload();

    struct Kept {
        std::wstring connectionString;
        std::shared_ptr<ProviderConnection> connection;
        DWORD since;
    };
    // Moves the connections idle for kIdleMs into `out` (closed by the caller, outside the lock).
    void TakeIdle(DWORD now, std::vector<Kept>& out);
    DWORD Now() const { return m_clock ? m_clock() : GetTickCount(); }
    // Under the lock: the timer fires when the oldest kept connection becomes idle; none is
    // armed while nothing is kept.
    void Rearm(DWORD now);
    static void CALLBACK OnTimer(PVOID pool, BOOLEAN);
    // Outside the lock, never on the timer's thread: deletes the timers Rearm replaced, each
    // after its callback, if running, has returned (so none runs in an unloaded module).
    void DeleteSpentTimers();

    std::mutex m_lock;
    std::vector<Kept> m_kept;
    DWORD (*m_clock)() = nullptr;
    HANDLE m_timer = nullptr;
    std::vector<HANDLE> m_spent;
    // The timer's callback is closing idle connections (outside the lock).
    std::atomic<bool> m_timerClosing{false};
};

} // namespace adosqlite
