// Test switches: see TestSwitches.h.
#include "TestSwitches.h"
#include <windows.h>

namespace adosqlite {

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

void TestSwitches::KillAt(const std::wstring& fragment, long nth, bool after, unsigned exitCode)
{
    if (nth <= 0)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_kills.push_back(Kill{fragment, nth, after, exitCode, false});
    UpdateActive();
}

// No clean-up of any kind may run: the process ends as if its power went.
void TestSwitches::KillIfDue(const std::wstring& text)
{
    for (Kill& k : m_kills) {
        if (k.due)
            TerminateProcess(GetCurrentProcess(), k.exitCode);
        if (text.find(k.fragment) == std::wstring::npos || --k.remaining > 0)
            continue;
        if (!k.after)
            TerminateProcess(GetCurrentProcess(), k.exitCode);
        k.due = true;
    }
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
    m_kills.clear();
    m_journal.clear();
    m_journalOn = false;
    UpdateActive();
}

bool TestSwitches::OnStatement(const std::wstring& text, ProviderError& injected)
{
    if (!m_active.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_journalOn)
        m_journal.push_back(text);
    KillIfDue(text);
    for (auto it = m_armed.begin(); it != m_armed.end(); ++it) {
        if (text.find(it->fragment) == std::wstring::npos)
            continue;
        injected = it->error;
        if (--it->times == 0)
            m_armed.erase(it);
        UpdateActive();
        return true;
    }
    return false;
}

void TestSwitches::UpdateActive()
{
    m_active.store(m_journalOn || !m_armed.empty() || !m_kills.empty(), std::memory_order_release);
}

} // namespace adosqlite
