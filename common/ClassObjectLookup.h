// Finding a class's object as CoCreateInstance finds it, and the module whose code an object
// runs: what the class-object caches of the modules and of the host share.
#pragma once
#include <windows.h>
#include <objbase.h>

// The class object serving clsid in `context`, with a reference; null when COM has none.
// CoCreateInstance follows a class's TreatAs entry before it asks for the class object.
inline IClassFactory* ServedClassObject(const CLSID& clsid, DWORD context)
{
    CLSID served = clsid;
    if (::CoGetTreatAsClass(clsid, &served) != S_OK)
        served = clsid;
    IClassFactory* classObject = nullptr;
    if (FAILED(::CoGetClassObject(served, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&classObject))))
        return nullptr;
    return classObject;
}

// The module that holds an object's code (its first method); null when no module does.
inline HMODULE CodeModule(IUnknown* object)
{
    const void* code = (*reinterpret_cast<void* const* const*>(object))[0];
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(code), &module))
        return nullptr;
    return module;
}
