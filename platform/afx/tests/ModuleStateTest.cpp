// Module state: each module's resources, application object and lock count, chosen by the
// thread's current state; and the application object's life inside a DLL.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <string>
#include "AfxTestIds.h"
#include "TestDll.h"

namespace {

// Checks that the framework's current module state decides which string table, handles and lock
// count a call uses, with the test program and the test DLL as the two modules. The tests reach
// the DLL through TestDll and switch with AFX_MANAGE_STATE, which restores the previous state when
// its scope ends, so the braces show where each state holds. The lifecycle tests talk to the DLL
// through environment variables and a log file instead, and these have to be set before it loads.
std::string Loaded(UINT id)
{
    CString s;
    return s.LoadString(id) ? std::string(s) : "<missing>";
}

const std::string kExeText = "Κείμενο της εφαρμογής";
const std::string kDllText = "Κείμενο της βιβλιοθήκης";

// Stores the handle through the creator's pointer, so the creator must wait for this thread before
// it reads or drops the variable.
DWORD WINAPI ReadResourceHandle(LPVOID result)
{
    *static_cast<HINSTANCE*>(result) = AfxGetResourceHandle();
    return 0;
}

} // namespace

TEST(ModuleState, SwitchingSelectsTheModulesResources)
{
    TestDll dll;
    ASSERT_NE(nullptr, dll.module);
    AFX_MODULE_STATE* dllState = dll.ModuleState();
    // If both states were the same one, the comparisons below would only hold the program against
    // itself.
    ASSERT_NE(AfxGetStaticModuleState(), dllState);
    EXPECT_EQ(dll.module, dllState->m_hCurrentInstanceHandle);

    EXPECT_EQ(kExeText, Loaded(IDS_SHARED));
    {
        AFX_MANAGE_STATE(dllState);
        EXPECT_EQ(kDllText, Loaded(IDS_SHARED));
        // The lookup does not fall back to the program's strings while the DLL's state is current.
        EXPECT_EQ("<missing>", Loaded(IDS_EXE_ONLY));
        EXPECT_EQ(dll.module, AfxGetResourceHandle());
        EXPECT_EQ(dll.module, AfxGetInstanceHandle());
        EXPECT_NE(nullptr, AfxGetApp());
        {
            // A nested switch has to return to the DLL's state at its closing brace, not straight
            // to the program's.
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            EXPECT_EQ(kExeText, Loaded(IDS_SHARED));
        }
        EXPECT_EQ(kDllText, Loaded(IDS_SHARED));
    }
    EXPECT_EQ(kExeText, Loaded(IDS_SHARED));
    EXPECT_EQ(GetModuleHandleA(nullptr), AfxGetResourceHandle());

    // The DLL's own code finds its own strings.
    EXPECT_EQ(kDllText, dll.String(IDS_SHARED));
    EXPECT_EQ("<missing>", dll.String(IDS_EXE_ONLY));
}

TEST(ModuleState, CurrentStateBelongsToOneThread)
{
    TestDll dll;
    ASSERT_NE(nullptr, dll.module);
    AFX_MANAGE_STATE(dll.ModuleState());
    HINSTANCE seenByOtherThread = nullptr;
    // The new thread starts with the program's state, although its creator has already switched to
    // the DLL's.
    HANDLE thread = CreateThread(nullptr, 0, ReadResourceHandle, &seenByOtherThread, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(GetModuleHandleA(nullptr), seenByOtherThread);
    EXPECT_EQ(dll.module, AfxGetResourceHandle());
}

TEST(ModuleState, KeepsTheThreadsLastError)
{
    // Callers report GetLastError() after the state was switched back.
    TestDll dll;
    ASSERT_NE(nullptr, dll.module);
    // Set after the load, because LoadLibrary and GetProcAddress may change the last error
    // themselves.
    SetLastError(1234);
    {
        AFX_MANAGE_STATE(dll.ModuleState());
        AfxGetResourceHandle();
    }
    AfxGetApp();
    EXPECT_EQ(1234u, GetLastError());
}

TEST(ModuleState, LockCountsBelongToTheirModule)
{
    TestDll dll;
    ASSERT_NE(nullptr, dll.module);
    EXPECT_EQ(S_OK, dll.CanUnloadNow());
    dll.Lock(TRUE);
    // Locked twice to show a count and not a flag: the first unlock leaves 1 and still S_FALSE,
    // the second leaves 0 and S_OK.
    dll.Lock(TRUE);
    EXPECT_EQ(S_FALSE, dll.CanUnloadNow());
    EXPECT_TRUE(AfxOleCanExitApp());
    dll.Lock(FALSE);
    EXPECT_EQ(S_FALSE, dll.CanUnloadNow());
    dll.Lock(FALSE);
    EXPECT_EQ(S_OK, dll.CanUnloadNow());

    AfxOleLockApp();
    EXPECT_EQ(S_FALSE, AfxDllCanUnloadNow());
    EXPECT_EQ(S_OK, dll.CanUnloadNow());
    AfxOleUnlockApp();
    EXPECT_EQ(S_OK, AfxDllCanUnloadNow());
}

// The DLL's application writes its life into a log file named by AFX_TESTDLL_LOG.
class DllLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        // The process ID keeps test programs running side by side out of each other's logs.
        m_log.Format("%safx_testdll_%lu.log", dir, GetCurrentProcessId());
        DeleteFileA(m_log);
        SetEnvironmentVariableA("AFX_TESTDLL_LOG", m_log);
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("AFX_TESTDLL_LOG", nullptr);
        SetEnvironmentVariableA("AFX_TESTDLL_FAIL", nullptr);
        DeleteFileA(m_log);
    }
    // Returns only the first line of the log, so the DLL's entries have to share one line. A log
    // that cannot be opened gives an empty string.
    std::string Log()
    {
        CString text;
        try {
            CStdioFile file(m_log, CFile::modeRead);
            file.ReadString(text);
        } catch (CFileException* e) {
            e->Delete();
        }
        return std::string(text);
    }
    CString m_log;
};

TEST_F(DllLifecycle, InitAndExitFollowLoadAndUnload)
{
    struct {
        const char* fail;
        bool loads;
        const char* afterLoad;
        const char* afterUnload;
    } cases[] = {
        {"", true, "init;own-state;", "init;own-state;exit;"},
        {"false", false, "init;own-state;", "init;own-state;"},        // no ExitInstance owed
        {"throw", false, "init;own-state;", "init;own-state;"},        // caught inside DllMain
        {"throw-exit", true, "init;own-state;", "init;own-state;exit;"},
    };
    for (const auto& c : cases) {
        // Entries pile up in the file, so each case needs a fresh one.
        DeleteFileA(m_log);
        SetEnvironmentVariableA("AFX_TESTDLL_FAIL", c.fail);
        HMODULE module = LoadLibraryA("afx_testdll.dll");
        EXPECT_EQ(c.loads, module != nullptr) << c.fail;
        EXPECT_EQ(c.afterLoad, Log()) << c.fail;
        if (module) {
            EXPECT_TRUE(FreeLibrary(module)) << c.fail;
        }
        // The module must be gone entirely, or the next LoadLibrary would only raise its reference
        // count and run no initialisation.
        EXPECT_EQ(nullptr, GetModuleHandleA("afx_testdll.dll")) << c.fail;
        EXPECT_EQ(c.afterUnload, Log()) << c.fail;
    }
}

TEST_F(DllLifecycle, ProcessExitSkipsExitInstance)
{
    // The probe ends its process with the DLL loaded: DllMain sees a non-NULL lpReserved.
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    char command[] = "afx_exitprobe.exe";
    // The null environment argument lets the probe inherit AFX_TESTDLL_LOG, so its DLL writes to
    // the log read below.
    ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    WaitForSingleObject(pi.hProcess, INFINITE);
    // Starts at a value the test does not accept, so a failed GetExitCodeProcess cannot pass for
    // exit code 0.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(0u, code);
    EXPECT_EQ("init;own-state;", Log());
}
