// Test switches: see TestSwitches.h.
#include "TestSwitches.h"
#include <windows.h>

namespace adosqlite {

// Decides, for a statement about to run, whether the test is called, the process ends, the text is
// journalled or a failure is injected. The arming methods fill the lists under m_lock and refresh
// m_active, which OnStatement and ReplyLost read first without the lock, so an unarmed process
// pays one atomic load. OnStatement springs traps first, then calls the test unlocked, then
// journals, then takes a failure. SpringDue, TakeArmed and UpdateActive lock nothing themselves
// and need the caller to hold m_lock.
TestSwitches& TestSwitches::Instance()
{
    static TestSwitches instance;
    return instance;
}

void TestSwitches::FailNext(const std::wstring& fragment, HRESULT code, const std::wstring& description, long times)
{
    if (times <= 0)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    ProviderError e;
    e.number = code;
    e.description = description.empty() ? L"The statement was refused by a test switch." : description;
    e.sqlState = L"HY000";
    m_armed.push_back(Armed{fragment, e, times});
    UpdateActive();
}

void TestSwitches::LoseReply(const std::wstring& fragment, long times)
{
    if (times <= 0)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_lostReplies.push_back(Armed{fragment, ProviderError(), times});
    UpdateActive();
}

bool TestSwitches::ReplyLost(const std::wstring& text)
{
    if (!m_active.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    return TakeArmed(m_lostReplies, text, nullptr);
}

void TestSwitches::KillAt(const std::wstring& fragment, long nth, bool after, unsigned exitCode)
{
    Arm(Trap{fragment, nth, after, exitCode, nullptr, nullptr, false});
}

void TestSwitches::CallAt(const std::wstring& fragment, long nth, bool after, Call call, void* context)
{
    // A null call would read as a kill trap in SpringDue, so it arms nothing.
    if (call)
        Arm(Trap{fragment, nth, after, 0, call, context, false});
}

void TestSwitches::Arm(Trap trap)
{
    if (trap.remaining <= 0)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_traps.push_back(std::move(trap));
    UpdateActive();
}

// No clean-up of any kind may run: the process ends as if its power went.
std::vector<TestSwitches::Trap> TestSwitches::SpringDue(const std::wstring& text)
{
    std::vector<Trap> calls;
    for (auto it = m_traps.begin(); it != m_traps.end();) {
        bool spring = it->due;
        // The count drops only on matching texts. With nth 2 and after set, the second match takes
        // remaining from 1 to 0 and sets due without springing; the next statement springs it
        // whatever its text. Without after, the second match springs it at once.
        if (!spring && text.find(it->fragment) != std::wstring::npos && --it->remaining == 0) {
            spring = !it->after;
            it->due = it->after;
        }
        if (spring && !it->call)
            TerminateProcess(GetCurrentProcess(), it->exitCode);
        if (!spring) {
            ++it;
            continue;
        }
        calls.push_back(*it);
        // Erased before its call is made, so statements run by the call cannot spring the same
        // trap again.
        it = m_traps.erase(it);
    }
    UpdateActive();
    return calls;
}

void TestSwitches::SetJournal(bool on)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_journalOn = on;
    UpdateActive();
}

std::vector<std::wstring> TestSwitches::Journal() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_journal;
}

void TestSwitches::Reset()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_armed.clear();
    m_traps.clear();
    m_lostReplies.clear();
    m_journal.clear();
    m_journalOn = false;
    m_idleInTransactionMs = 0;
    UpdateActive();
}

bool TestSwitches::OnStatement(const std::wstring& text, ProviderError& injected)
{
    if (!m_active.load(std::memory_order_acquire))
        return false;
    std::vector<Trap> calls;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        calls = SpringDue(text);
    }
    // Outside the lock: what the test does there may run statements of its own.
    for (const Trap& t : calls)
        t.call(t.context);
    std::lock_guard<std::mutex> hold(m_lock);
    // Journalled before the failure is taken, so a refused statement appears in the journal too.
    if (m_journalOn)
        m_journal.push_back(text);
    return TakeArmed(m_armed, text, &injected);
}

bool TestSwitches::TakeArmed(std::vector<Armed>& armed, const std::wstring& text, ProviderError* injected)
{
    for (auto it = armed.begin(); it != armed.end(); ++it) {
        if (text.find(it->fragment) == std::wstring::npos)
            continue;
        if (injected)
            *injected = it->error;
        // One use is spent per match, from the oldest switch that fits; a spent one leaves the
        // list, so listed switches have at least one use left.
        if (--it->times == 0)
            armed.erase(it);
        UpdateActive();
        return true;
    }
    return false;
}

void TestSwitches::UpdateActive()
{
    m_active.store(m_journalOn || !m_armed.empty() || !m_traps.empty() || !m_lostReplies.empty(),
                   std::memory_order_release);
}

} // namespace adosqlite
