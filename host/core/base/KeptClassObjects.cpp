// The class objects a thread keeps, looked up by class id, and the test of what may be kept.
#include "KeptClassObjects.h"
#include <ClassObjectLookup.h>

namespace host {

namespace {

struct Kept {
    CLSID clsid;
    IClassFactory* classObject;
};

// Plain data: nothing runs at the thread's end (see the header).
const int kPlaces = 4;
thread_local Kept t_kept[kPlaces];
thread_local int t_count = 0;

// Asking to join a single-threaded apartment tells which one the thread is in (the call the
// systems of old know): S_FALSE when it already is in one; the join is undone at once.
bool InSingleThreadedApartment()
{
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr))
        ::CoUninitialize();
    return hr == S_FALSE;
}

// The class object's code lies in a COM server DLL: not in the program, nor in COM's own
// libraries (a proxy's).
bool OfAServerDll(IClassFactory* classObject)
{
    const HMODULE module = CodeModule(classObject);
    return module && module != ::GetModuleHandleW(nullptr) && module != ::GetModuleHandleW(L"combase.dll") &&
           module != ::GetModuleHandleW(L"ole32.dll") && ::GetProcAddress(module, "DllGetClassObject");
}

IClassFactory* KeptClassObject(const CLSID& clsid)
{
    for (int i = 0; i < t_count; ++i)
        if (IsEqualCLSID(t_kept[i].clsid, clsid))
            return t_kept[i].classObject;
    if (t_count == kPlaces)
        return nullptr;
    IClassFactory* classObject = ServedClassObject(clsid, CLSCTX_INPROC_SERVER);
    if (!classObject)
        return nullptr;
    if (!OfAServerDll(classObject) || FAILED(classObject->LockServer(TRUE))) {
        classObject->Release();
        return nullptr;
    }
    t_kept[t_count++] = {clsid, classObject};
    return classObject;
}

} // namespace

HRESULT CreateKeptInstance(const CLSID& clsid, REFIID iid, void** object)
{
    *object = nullptr;
    IClassFactory* classObject = InSingleThreadedApartment() ? KeptClassObject(clsid) : nullptr;
    if (!classObject)
        return ::CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, object);
    return classObject->CreateInstance(nullptr, iid, object);
}

} // namespace host
