#include "ModuleTestSupport.h"
#include <gtest/gtest.h>

namespace testsupport {

HMODULE LoadedModule(const char* dll)
{
    HMODULE module = GetModuleHandleA(dll);
    return module ? module : LoadLibraryA(dll);
}

FARPROC ModuleExport(const char* dll, const char* name)
{
    return GetProcAddress(LoadedModule(dll), name);
}

int CallCreateDatabase(const char* dll, const char* mainPath, const char* localPath, const char* databaseType)
{
    auto create = reinterpret_cast<CreateDatabaseFn>(reinterpret_cast<void*>(ModuleExport(dll, "DllCreateDatabase")));
    if (!create) {
        ADD_FAILURE() << "DllCreateDatabase is not exported";
        return -1;
    }
    return create(mainPath, localPath, databaseType);
}

std::string NewFolder(const char* prefix)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    static LONG serial = 0;
    const std::string folder = std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + "_" +
                               std::to_string(GetTickCount()) + "_" + std::to_string(InterlockedIncrement(&serial));
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

FailingClass::FailingClass(const CLSID& clsid, HRESULT hr) : m_hr(hr), m_cookie(0)
{
    EXPECT_EQ(S_OK, CoRegisterClassObject(clsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie));
}

FailingClass::~FailingClass()
{
    CoRevokeClassObject(m_cookie);
}

STDMETHODIMP FailingClass::QueryInterface(REFIID iid, void** p)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *p = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *p = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP FailingClass::CreateInstance(IUnknown*, REFIID, void** p)
{
    *p = nullptr;
    return m_hr;
}

} // namespace testsupport
