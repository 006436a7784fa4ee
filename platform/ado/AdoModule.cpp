// AdoSqlite.dll: the module, its class objects and registration, and the test switches'
// exports. Connection and Recordset are registered under ADO's own CLSIDs.
#include "AtlServerExports.h"
#include "AdoConnection.h"
#include "AdoRecordset.h"
#include "ComGuard.h"
#include "ConnectionPool.h"
#include "TestSwitches.h"

// Connects the DLL to its COM server code and exports plain functions for tests. The object map
// binds two CLSIDs to their classes, and two small functions hand out the map and the type library
// id. Most AdoTest functions pass their arguments on to the one TestSwitches instance, while
// AdoTestClosePool acts on the connection pool. That pool is also emptied when the module is found
// to be unloadable.
BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_AdoConnection, AdoConnection)
    OBJECT_ENTRY(CLSID_AdoRecordset, AdoRecordset)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_AdoSqliteLib;
}

// The module may be unloaded once nothing of it is in use: the kept connections close first, and
// the pool's timer is deleted after any callback of it has returned, so none runs in code that is
// gone.
extern "C" HRESULT WINAPI AdoDllCanUnloadNow()
{
    return ComGuard([]() -> HRESULT {
        // The module's count covers live objects and server locks. While it is not zero the answer
        // is S_FALSE and the pool keeps its connections.
        if (_Module.DllCanUnloadNow() != S_OK)
            return S_FALSE;
        adosqlite::ConnectionPool::Instance().CloseAll();
        return S_OK;
    });
}

extern "C" HRESULT WINAPI AdoTestFailNext(LPCWSTR fragment, HRESULT code, LPCWSTR description, LONG times)
{
    return ComGuard([&]() -> HRESULT {
        // A null text is passed on as an empty one, so a caller may leave out either of them.
        adosqlite::TestSwitches::Instance().FailNext(fragment ? fragment : L"", code,
                                                     description ? description : L"", times);
        return S_OK;
    });
}

extern "C" HRESULT WINAPI AdoTestKillAt(LPCWSTR fragment, LONG nth, BOOL after, UINT exitCode)
{
    return ComGuard([&]() -> HRESULT {
        // Any nonzero BOOL means true, hence the comparison with FALSE: a value of 2 for after
        // still becomes true.
        adosqlite::TestSwitches::Instance().KillAt(fragment ? fragment : L"", nth, after != FALSE, exitCode);
        return S_OK;
    });
}

extern "C" HRESULT WINAPI AdoTestCallAt(LPCWSTR fragment, LONG nth, BOOL after, adosqlite::TestSwitches::Call call,
                                         void* context)
{
    return ComGuard([&]() -> HRESULT {
        // A missing fragment has a substitute but a missing callback has none, so it is refused
        // before anything is registered.
        if (!call)
            return E_POINTER;
        adosqlite::TestSwitches::Instance().CallAt(fragment ? fragment : L"", nth, after != FALSE, call, context);
        return S_OK;
    });
}

extern "C" HRESULT WINAPI AdoTestLoseReply(LPCWSTR fragment, LONG times)
{
    return ComGuard([&]() -> HRESULT {
        adosqlite::TestSwitches::Instance().LoseReply(fragment ? fragment : L"", times);
        return S_OK;
    });
}

extern "C" HRESULT WINAPI AdoTestJournal(BOOL on)
{
    return ComGuard([&]() -> HRESULT {
        adosqlite::TestSwitches::Instance().SetJournal(on != FALSE);
        return S_OK;
    });
}

extern "C" LONG WINAPI AdoTestJournalCount()
{
    try {
        return static_cast<LONG>(adosqlite::TestSwitches::Instance().Journal().size());
    } catch (...) {
        // The result is a count and not an HRESULT, so a failure looks the same to the caller as
        // an empty journal.
        return 0;
    }
}

extern "C" BSTR WINAPI AdoTestJournalEntry(LONG index)
{
    try {
        // This is a local copy, so the range test and the read below work on the same entries even
        // if the journal changes in between.
        const auto journal = adosqlite::TestSwitches::Instance().Journal();
        // With three entries the indexes 0 to 2 are valid; -1 and 3 give null.
        if (index < 0 || static_cast<size_t>(index) >= journal.size())
            return nullptr;
        const std::wstring& text = journal[static_cast<size_t>(index)];
        // The caller owns the returned string and frees it with SysFreeString.
        return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    } catch (...) {
        return nullptr;
    }
}

extern "C" HRESULT WINAPI AdoTestReset()
{
    return ComGuard([]() -> HRESULT {
        adosqlite::TestSwitches::Instance().Reset();
        return S_OK;
    });
}

extern "C" LONG WINAPI AdoTestFileOpens()
{
    return adosqlite::TestSwitches::Instance().FileOpens();
}

extern "C" HRESULT WINAPI AdoTestClosePool()
{
    return ComGuard([]() -> HRESULT {
        // Closes the pool without asking the module's count, unlike AdoDllCanUnloadNow.
        adosqlite::ConnectionPool::Instance().CloseAll();
        return S_OK;
    });
}
