// The module object: class-object cache, registration and termination.
#include "CComModule.h"
#include "CComRegistrar.h"
#include "TypeLibRegistration.h"

#include <new>

// Runs a COM server from its object map, an array that ends at an entry with a null pclsid. Init
// stores the map and the instance handles that the other calls rely on, so it comes first.
// GetClassObject fills the map's cache on demand, and Term empties it and then runs the
// termination functions. Registration walks the same map, while registry scripts run through a
// registrar with the module's path filled in.
GUID CComModule::m_libid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

CComModule::CComModule()
    : m_pObjMap(NULL), m_hInst(NULL), m_hInstResource(NULL), m_hInstTypeLib(NULL),
      m_nLockCnt(0), m_pTermFuncs(NULL)
{
}

CComModule::~CComModule()
{
    // Left over when the module was never terminated: the functions are not run this late.
    while (m_pTermFuncs) {
        TermFuncEntry* next = m_pTermFuncs->pNext;
        delete m_pTermFuncs;
        m_pTermFuncs = next;
    }
}

HRESULT CComModule::Init(_ATL_OBJMAP_ENTRY* p, HINSTANCE h, const GUID* plibid)
{
    m_pObjMap = p;
    m_hInst = m_hInstResource = m_hInstTypeLib = h;
    // Without plibid the static m_libid keeps the value it had.
    if (plibid)
        m_libid = *plibid;
    for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
        e->pCF = NULL;
        if (e->pfnObjectMain)
            e->pfnObjectMain(true);
    }
    return S_OK;
}

void CComModule::Term()
{
    for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
        IUnknown* cf = e->pCF;
        // Emptied before the Release, so code that runs during it does not find a pointer already
        // given up.
        e->pCF = NULL;
        if (cf)
            cf->Release();
        if (e->pfnObjectMain)
            e->pfnObjectMain(false);
    }
    TermFuncEntry* list;
    {
        CComCritSecLock<CComCriticalSection> lock(m_csStaticDataInit);
        // The list is detached under the lock but run outside it, so that no termination function
        // runs with the lock held.
        list = m_pTermFuncs;
        m_pTermFuncs = NULL;
    }
    while (list) {
        TermFuncEntry* next = list->pNext;
        list->pFunc(list->dw);
        delete list;
        list = next;
    }
}

HRESULT CComModule::AddTermFunc(_ATL_TERMFUNC* pFunc, DWORD_PTR dw)
{
    TermFuncEntry* entry = new (std::nothrow) TermFuncEntry;
    if (!entry)
        return E_OUTOFMEMORY;
    entry->pFunc = pFunc;
    entry->dw = dw;
    CComCritSecLock<CComCriticalSection> lock(m_csStaticDataInit);
    // New entries go to the front: adding A and then B makes Term run B before A.
    entry->pNext = m_pTermFuncs;
    m_pTermFuncs = entry;
    return S_OK;
}

HRESULT CComModule::GetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = NULL;
    for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
        if (!InlineIsEqualGUID(rclsid, *e->pclsid))
            continue;
        if (!e->pCF) {
            CComCritSecLock<CComCriticalSection> lock(m_csObjMap);
            // Tested again under the lock, since another thread may have made the class object
            // after the first test.
            if (!e->pCF) {
                IUnknown* cf = NULL;
                // The class's instance creator travels as the pv argument, which tells the class
                // object how to make instances.
                HRESULT hr = e->pfnGetClassObject(reinterpret_cast<void*>(e->pfnCreateInstance),
                                                  IID_IUnknown, reinterpret_cast<void**>(&cf));
                if (FAILED(hr))
                    return hr;
                // The reference just received now belongs to the map until Term. A failure above
                // leaves pCF null, so the next request tries again.
                e->pCF = cf;
            }
        }
        return e->pCF->QueryInterface(riid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CComModule::RegisterServer(BOOL bRegTypeLib, const CLSID* pCLSID)
{
    for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
        // A null pCLSID selects every entry. When one fails, the entries before it stay registered
        // and the type library is not reached.
        if (pCLSID && !InlineIsEqualGUID(*pCLSID, *e->pclsid))
            continue;
        HRESULT hr = e->pfnUpdateRegistry(TRUE);
        if (FAILED(hr))
            return hr;
    }
    return bRegTypeLib ? RegisterTypeLib() : S_OK;
}

HRESULT CComModule::UnregisterServer(BOOL bUnRegTypeLib, const CLSID* pCLSID)
{
    for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
        if (pCLSID && !InlineIsEqualGUID(*pCLSID, *e->pclsid))
            continue;
        e->pfnUpdateRegistry(FALSE);
    }
    if (bUnRegTypeLib)
        UnRegisterTypeLib();
    return S_OK;
}

HRESULT CComModule::UpdateRegistryFromResource(UINT nResID, BOOL bRegister,
                                               _ATL_REGMAP_ENTRY* pMapEntries)
{
    WCHAR path[MAX_PATH];
    DWORD len = GetModuleFileNameW(m_hInst, path, MAX_PATH);
    // GetModuleFileNameW returns 0 on failure and the buffer size when it cuts the path short, so
    // with MAX_PATH at 260 the longest accepted path has 259 characters.
    if (len == 0 || len >= MAX_PATH)
        return HRESULT_FROM_WIN32(len ? ERROR_INSUFFICIENT_BUFFER : GetLastError());

    CComRegistrar registrar;
    HRESULT hr = registrar.AddReplacement(L"MODULE", path);
    // The extra replacements end at a null szKey, and the first one that fails stops the loop
    // before any script runs.
    for (_ATL_REGMAP_ENTRY* m = pMapEntries; SUCCEEDED(hr) && m && m->szKey; ++m)
        hr = registrar.AddReplacement(m->szKey, m->szData);
    if (FAILED(hr))
        return hr;
    return bRegister ? registrar.ResourceRegister(m_hInstResource, nResID)
                     : registrar.ResourceUnregister(m_hInstResource, nResID);
}

HRESULT CComModule::RegisterTypeLib(LPCOLESTR lpszIndex)
{
    return AtlRegisterTypeLib(m_hInstTypeLib, lpszIndex);
}

HRESULT CComModule::UnRegisterTypeLib(LPCOLESTR lpszIndex)
{
    return AtlUnRegisterTypeLib(m_hInstTypeLib, lpszIndex);
}
