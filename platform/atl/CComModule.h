// The module object of a COM server DLL: its object map, its lock count and the cached class
// objects. Each DLL defines one `CComModule _Module;`, initialises it when it loads and
// terminates it when it unloads; the exports forward to it.
#pragma once

#include "CComThreadModel.h"
#include <windows.h>
#include <objbase.h>

typedef HRESULT (WINAPI _ATL_CREATORFUNC)(void* pv, REFIID riid, LPVOID* ppv);
typedef void (WINAPI _ATL_TERMFUNC)(DWORD_PTR dw);

// An extra "%KEY%" replacement for a registry script.
struct _ATL_REGMAP_ENTRY {
    LPCOLESTR szKey;
    LPCOLESTR szData;
};

// One creatable class. pCF caches its class object from the first request until Term.
struct _ATL_OBJMAP_ENTRY {
    const CLSID* pclsid;
    HRESULT (WINAPI* pfnUpdateRegistry)(BOOL bRegister);
    _ATL_CREATORFUNC* pfnGetClassObject;
    _ATL_CREATORFUNC* pfnCreateInstance;
    IUnknown* pCF;
    void (WINAPI* pfnObjectMain)(bool bStarting);
};

#define BEGIN_OBJECT_MAP(x) static _ATL_OBJMAP_ENTRY x[] = {
#define OBJECT_ENTRY(clsid, class)                                                   \
    { &clsid, class::UpdateRegistry, class::_ClassFactoryCreatorClass::CreateInstance, \
      class::_CreatorClass::CreateInstance, NULL, class::ObjectMain },
#define END_OBJECT_MAP() { NULL, NULL, NULL, NULL, NULL, NULL } };

class CComModule {
public:
    CComModule();
    ~CComModule();
    CComModule(const CComModule&) = delete;
    CComModule& operator=(const CComModule&) = delete;

    // plibid names the module's own type library (used by IDispatchImpl's default).
    HRESULT Init(_ATL_OBJMAP_ENTRY* p, HINSTANCE h, const GUID* plibid = NULL);
    // Releases the cached class objects (and with them singleton instances) and the
    // type information loaded on behalf of the module.
    void Term();

    // Every live object, server lock and class object held outside the map counts here.
    LONG Lock() { return InterlockedIncrement(&m_nLockCnt); }
    LONG Unlock() { return InterlockedDecrement(&m_nLockCnt); }
    LONG GetLockCount() const { return m_nLockCnt; }
    HRESULT DllCanUnloadNow() const { return GetLockCount() == 0 ? S_OK : S_FALSE; }

    HINSTANCE GetModuleInstance() const { return m_hInst; }
    HINSTANCE GetResourceInstance() const { return m_hInstResource; }
    HINSTANCE GetTypeLibInstance() const { return m_hInstTypeLib; }

    // DllGetClassObject: walks the object map in order; a class object is made on its
    // first request and kept.
    HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);

    // Runs every entry's script (or only pCLSID's) with "register"; stops at the first
    // failure. Then registers TYPELIB 1 of the module when asked.
    HRESULT RegisterServer(BOOL bRegTypeLib = FALSE, const CLSID* pCLSID = NULL);
    // Runs the scripts with "unregister", ignoring failures; never fails.
    HRESULT UnregisterServer(BOOL bUnRegTypeLib, const CLSID* pCLSID = NULL);
    HRESULT UnregisterServer(const CLSID* pCLSID = NULL) { return UnregisterServer(FALSE, pCLSID); }

    // Runs REGISTRY resource nResID of the resource instance with "%MODULE%" set to the
    // module file's full path (plus the given replacements).
    HRESULT UpdateRegistryFromResource(UINT nResID, BOOL bRegister,
                                       _ATL_REGMAP_ENTRY* pMapEntries = NULL);

    // TYPELIB resource of the type-library instance; lpszIndex like L"\\2" picks another.
    HRESULT RegisterTypeLib(LPCOLESTR lpszIndex = NULL);
    HRESULT UnRegisterTypeLib(LPCOLESTR lpszIndex = NULL);

    // Called by Term, last added first.
    HRESULT AddTermFunc(_ATL_TERMFUNC* pFunc, DWORD_PTR dw);

    static GUID m_libid;

    _ATL_OBJMAP_ENTRY* m_pObjMap;
    HINSTANCE m_hInst;
    HINSTANCE m_hInstResource;
    HINSTANCE m_hInstTypeLib;
    volatile LONG m_nLockCnt;
    CComAutoCriticalSection m_csTypeInfoHolder;
    CComAutoCriticalSection m_csStaticDataInit;
    CComAutoCriticalSection m_csObjMap;

private:
    struct TermFuncEntry {
        _ATL_TERMFUNC* pFunc;
        DWORD_PTR dw;
        TermFuncEntry* pNext;
    };
    TermFuncEntry* m_pTermFuncs;
};

// Defined once by every DLL or program that uses this layer.
extern CComModule _Module;
