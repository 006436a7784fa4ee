// Loading the test server DLLs and calling their exports.
#include "TestServer.h"

// Loads a server DLL and keeps it loaded for the life of the object. Each call looks its export up
// by name again, and a DLL or export that is not there gives E_FAIL instead of a call through
// null. The path stays empty when the load failed.
ServerDll::ServerDll(const wchar_t* fileName) : m_module(LoadLibraryW(fileName))
{
    wchar_t path[MAX_PATH] = L"";
    if (m_module)
        GetModuleFileNameW(m_module, path, MAX_PATH);
    m_path = path;
}

// Interfaces from GetClassObject have to be released before this, because their code may leave the
// process with the DLL.
ServerDll::~ServerDll()
{
    if (m_module)
        FreeLibrary(m_module);
}

void* ServerDll::Export(const char* name) const
{
    return m_module ? reinterpret_cast<void*>(GetProcAddress(m_module, name)) : NULL;
}

HRESULT ServerDll::Register() const
{
    auto fn = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(Export("DllRegisterServer"));
    return fn ? fn() : E_FAIL;
}

HRESULT ServerDll::Unregister() const
{
    auto fn = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(Export("DllUnregisterServer"));
    return fn ? fn() : E_FAIL;
}

HRESULT ServerDll::CanUnloadNow() const
{
    auto fn = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(Export("DllCanUnloadNow"));
    return fn ? fn() : E_FAIL;
}

HRESULT ServerDll::GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) const
{
    auto fn = reinterpret_cast<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
        Export("DllGetClassObject"));
    return fn ? fn(clsid, iid, ppv) : E_FAIL;
}
