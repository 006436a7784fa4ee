// What the tests of a module DLL (Pondera, Tillora) share: the module as COM loaded it, its
// exports, its set-up export, new folders for shops, and classes made to fail.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <string>

namespace testsupport {

typedef int(WINAPI* CreateDatabaseFn)(const char*, const char*, const char*);

// The DLL as COM loaded it (loaded here when COM has not yet).
HMODULE LoadedModule(const char* dll);
FARPROC ModuleExport(const char* dll, const char* name);
// The module's DllCreateDatabase; -1 with a test failure when it is not exported.
int CallCreateDatabase(const char* dll, const char* mainPath, const char* localPath, const char* databaseType);

// A new empty folder under the temporary folder.
std::string NewFolder(const char* prefix);

// While it lives, every request in this process to create clsid fails with hr, as a class
// that is not registered or cannot be made does.
class FailingClass : public IClassFactory {
public:
    FailingClass(const CLSID& clsid, HRESULT hr);
    ~FailingClass();
    STDMETHODIMP QueryInterface(REFIID iid, void** p) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** p) override;
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    HRESULT m_hr;
    DWORD m_cookie;
};

} // namespace testsupport
