// Class objects held per apartment, taken from COM once for each class and context.
#include "ClassObjectCache.h"

ClassObjectCache::ClassObjectCache() : m_thread(::GetCurrentThreadId()) {}

ClassObjectCache::~ClassObjectCache()
{
    Clear();
}

void ClassObjectCache::Clear()
{
    LetTransientGo();
    while (m_count > 0) {
        IClassFactory* classObject = m_held[--m_count].classObject;
        classObject->Release();
    }
}

IClassFactory* ClassObjectCache::ClassObject(const CLSID& clsid, DWORD context)
{
    if (::GetCurrentThreadId() != m_thread)
        return nullptr;
    for (size_t i = 0; i < m_count; ++i) {
        if (m_held[i].context == context && IsEqualCLSID(m_held[i].clsid, clsid))
            return m_held[i].classObject;
    }
    if (m_count == kPlaces)
        return nullptr;
    // CoCreateInstance follows a class's TreatAs entry before it asks for the class object.
    CLSID served = clsid;
    if (::CoGetTreatAsClass(clsid, &served) != S_OK)
        served = clsid;
    IClassFactory* classObject = nullptr;
    if (FAILED(::CoGetClassObject(served, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&classObject))) ||
        !classObject)
        return nullptr;
    if (InThisProgram(classObject)) {
        // Not held: see the header. Handed to this one creation and let go after it.
        m_transient = classObject;
        return classObject;
    }
    m_held[m_count++] = {clsid, context, classObject};
    return classObject;
}

void ClassObjectCache::LetTransientGo()
{
    if (IClassFactory* classObject = m_transient) {
        m_transient = nullptr;
        classObject->Release();
    }
}

bool ClassObjectCache::InThisProgram(IClassFactory* classObject)
{
    // The module that holds the object's code (its first method).
    const void* code = (*reinterpret_cast<void* const* const*>(classObject))[0];
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(code), &module))
        return true;
    return module == ::GetModuleHandleW(nullptr);
}
