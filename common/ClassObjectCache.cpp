// Class objects held per apartment, taken from COM once for each class and context.
#include "ClassObjectCache.h"

ClassObjectCache::ClassObjectCache() : m_thread(::GetCurrentThreadId()) {}

ClassObjectCache::~ClassObjectCache()
{
    Clear();
}

void ClassObjectCache::Clear()
{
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
    m_held[m_count++] = {clsid, context, classObject};
    return classObject;
}
