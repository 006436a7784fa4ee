// Class objects held per apartment, taken from COM once for each class and context.
#include "ClassObjectCache.h"
#include "ClassObjectLookup.h"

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
    IClassFactory* classObject = ServedClassObject(clsid, context);
    if (!classObject)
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
    const HMODULE module = CodeModule(classObject);
    return !module || module == ::GetModuleHandleW(nullptr);
}
