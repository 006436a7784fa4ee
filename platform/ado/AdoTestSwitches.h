// Test switches of AdoSqlite.dll, for tests of any component whose database work goes through
// the provider. They act on every connection of the process:
//   AdoTestFailNext(fragment, code, description, times)
//       the next `times` statements whose text contains `fragment` (exact letters; "" matches
//       all) fail with HRESULT `code`, which is also the Number of their Errors entry, and
//       `description` (may be NULL) its Description; an object-level code (0x800Axxxx, such
//       as 0x800A0E7D) is reported as the HRESULT only, without an Errors entry;
//   AdoTestKillAt(fragment, nth, after, exitCode)
//       the process terminates itself with exitCode right before the nth statement whose text
//       contains `fragment`, or with `after` right before the statement that follows it: a
//       process killed between two writes, without any clean-up;
//   AdoTestLoseReply(fragment, times)
//       the next `times` transaction ends on a server (COMMIT, ROLLBACK) whose text contains
//       `fragment` are carried out by the server, then the link drops before the reply is read;
//   AdoTestJournal(TRUE/FALSE)   start or stop recording the statement texts received;
//   AdoTestJournalCount(), AdoTestJournalEntry(i)   read them (the BSTR is the caller's);
//   AdoTestReset()   disarm, empty and stop the journal;
//   AdoTestFileOpens()   the database files opened so far (an Open the pool serves opens none);
//   AdoTestClosePool()   close the connections the pool keeps (their files are free then).
// AdoTestSwitches below loads the DLL (the same module COM loads from the test's folder)
// and calls them; normal code never does.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>
#include <vector>

extern "C" {
typedef HRESULT(WINAPI* AdoTestFailNextFn)(LPCWSTR fragment, HRESULT code, LPCWSTR description, LONG times);
typedef HRESULT(WINAPI* AdoTestKillAtFn)(LPCWSTR fragment, LONG nth, BOOL after, UINT exitCode);
typedef void(WINAPI* AdoTestCall)(void* context);
typedef HRESULT(WINAPI* AdoTestCallAtFn)(LPCWSTR fragment, LONG nth, BOOL after, AdoTestCall call, void* context);
typedef HRESULT(WINAPI* AdoTestLoseReplyFn)(LPCWSTR fragment, LONG times);
typedef HRESULT(WINAPI* AdoTestJournalFn)(BOOL on);
typedef LONG(WINAPI* AdoTestJournalCountFn)();
typedef BSTR(WINAPI* AdoTestJournalEntryFn)(LONG index);
typedef HRESULT(WINAPI* AdoTestResetFn)();
typedef LONG(WINAPI* AdoTestFileOpensFn)();
typedef HRESULT(WINAPI* AdoTestClosePoolFn)();
}

class AdoTestSwitches {
public:
    AdoTestSwitches() : m_module(LoadLibraryW(L"AdoSqlite.dll")) {}
    ~AdoTestSwitches()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    AdoTestSwitches(const AdoTestSwitches&) = delete;
    AdoTestSwitches& operator=(const AdoTestSwitches&) = delete;

    bool Loaded() const { return m_module != nullptr; }

    HRESULT FailNext(const wchar_t* fragment, HRESULT code, long times = 1, const wchar_t* description = nullptr)
    {
        auto f = Get<AdoTestFailNextFn>("AdoTestFailNext");
        return f ? f(fragment, code, description, times) : E_FAIL;
    }
    // The next commit fails; with `rollbackToo`, the rollback that follows it fails as well.
    HRESULT FailCommit(bool rollbackToo)
    {
        const HRESULT hr = FailNext(L"COMMIT", E_FAIL);
        return SUCCEEDED(hr) && rollbackToo ? FailNext(L"ROLLBACK", E_FAIL) : hr;
    }
    HRESULT KillAt(const wchar_t* fragment, long nth, bool after, UINT exitCode)
    {
        auto f = Get<AdoTestKillAtFn>("AdoTestKillAt");
        return f ? f(fragment, nth, after ? TRUE : FALSE, exitCode) : E_FAIL;
    }
    HRESULT CallAt(const wchar_t* fragment, long nth, bool after, AdoTestCall call, void* context)
    {
        auto f = Get<AdoTestCallAtFn>("AdoTestCallAt");
        return f ? f(fragment, nth, after ? TRUE : FALSE, call, context) : E_FAIL;
    }
    HRESULT LoseReply(const wchar_t* fragment, long times = 1)
    {
        auto f = Get<AdoTestLoseReplyFn>("AdoTestLoseReply");
        return f ? f(fragment, times) : E_FAIL;
    }
    HRESULT Journal(bool on)
    {
        auto f = Get<AdoTestJournalFn>("AdoTestJournal");
        return f ? f(on ? TRUE : FALSE) : E_FAIL;
    }
    std::vector<std::wstring> JournalEntries()
    {
        std::vector<std::wstring> out;
        auto count = Get<AdoTestJournalCountFn>("AdoTestJournalCount");
        auto entry = Get<AdoTestJournalEntryFn>("AdoTestJournalEntry");
        if (!count || !entry)
            return out;
        for (LONG i = 0, n = count(); i < n; ++i) {
            BSTR s = entry(i);
            out.emplace_back(s ? s : L"", SysStringLen(s));
            SysFreeString(s);
        }
        return out;
    }
    HRESULT Reset()
    {
        auto f = Get<AdoTestResetFn>("AdoTestReset");
        return f ? f() : E_FAIL;
    }
    long FileOpens()
    {
        auto f = Get<AdoTestFileOpensFn>("AdoTestFileOpens");
        return f ? f() : -1;
    }
    HRESULT ClosePool()
    {
        auto f = Get<AdoTestClosePoolFn>("AdoTestClosePool");
        return f ? f() : E_FAIL;
    }

private:
    template <class F>
    F Get(const char* name) const
    {
        return m_module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_module, name))) : nullptr;
    }

    HMODULE m_module;
};
