// A DLL with its own application object and string table. Its application writes what it
// sees into the file named by AFX_TESTDLL_LOG, which outlives the DLL's unload; the
// variable AFX_TESTDLL_FAIL makes InitInstance answer FALSE ("false") or throw ("throw"),
// or ExitInstance throw ("throw-exit").
#include <afxwin.h>
#include "../AfxTestIds.h"

namespace {

// An unset variable, an empty one and one too long for the buffer all come back as an empty
// string.
CString Env(LPCSTR name)
{
    char value[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA(name, value, MAX_PATH);
    // When the buffer is too small, GetEnvironmentVariableA returns the size it needs, which is
    // MAX_PATH or more, and the buffer holds no usable value.
    return n && n < MAX_PATH ? CString(value) : CString();
}

// Opens, appends and closes for each entry, so no file stays open between calls. A file error is
// swallowed here and cannot change what InitInstance or ExitInstance answers.
void Log(LPCSTR what)
{
    CString path = Env("AFX_TESTDLL_LOG");
    if (path.IsEmpty())
        return;
    try {
        // modeNoTruncate keeps the entries already there, so an undisturbed run adds up to
        // "init;own-state;exit;".
        CStdioFile log(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        log.SeekToEnd();
        log.WriteString(what);
        log.Close();
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers, and whoever catches one has to delete it.
        e->Delete();
    }
}

class CTestDllApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        Log("init;");
        // All three must already point at this DLL while InitInstance runs, or its resources would
        // be looked up in another module.
        bool ownState = AfxGetApp() == this && AfxGetResourceHandle() == m_hInstance &&
                        AfxGetInstanceHandle() == m_hInstance;
        Log(ownState ? "own-state;" : "foreign-state;");
        CString fail = Env("AFX_TESTDLL_FAIL");
        if (fail == "false")
            return FALSE;
        if (fail == "throw")
            throw new CFileException(CFileException::genericException);
        return CWinApp::InitInstance();
    }

    int ExitInstance() override
    {
        Log("exit;");
        if (Env("AFX_TESTDLL_FAIL") == "throw-exit")
            throw 1;
        return CWinApp::ExitInstance();
    }
};

CTestDllApp theApp;

} // namespace

extern "C" {

AFX_MODULE_STATE* TestDllModuleState()
{
    return AfxGetStaticModuleState();
}

// AFX_MANAGE_STATE makes this DLL's resources current until the scope ends, so the id is looked up
// in its own string table. Exceptions end here as FALSE.
BOOL TestDllLoadString(UINT id, char* buffer, int size)
{
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CString text;
        BOOL found = text.LoadString(id);
        // Copies at most size - 1 characters and terminates them; a longer text is cut.
        lstrcpynA(buffer, text, size);
        return found;
    } catch (...) {
        return FALSE;
    }
}

int TestDllMessageBox(LPCSTR text, UINT type)
{
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return AfxMessageBox(text, type);
    } catch (...) {
        return 0;
    }
}

int TestDllMessageBoxId(UINT id, UINT type)
{
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return AfxMessageBox(id, type);
    } catch (...) {
        return 0;
    }
}

// Each lock needs its own unlock: TestDllCanUnloadNow refuses with S_FALSE while the count is
// above zero.
void TestDllLock(BOOL lock)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (lock)
        AfxOleLockApp();
    else
        AfxOleUnlockApp();
}

HRESULT TestDllCanUnloadNow()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxDllCanUnloadNow();
}

} // extern "C"
