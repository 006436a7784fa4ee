// Class objects held for classes that a caller makes over and over (the receipt screen: a line,
// a pole display and a shop operation for every sale of a product). Under Wine every
// CoCreateInstance looks the class up in the registry first, a dozen server round trips that
// cost far more than making the object; a held class object makes it at once.
//
// A holder of class objects serves the apartment (thread) it was made on, and takes a class's
// object from COM the first time it is asked for that class after it was made or cleared: a
// class object registered with CoRegisterClassObject in between wins from then on, as it wins
// over the class's server in CoCreateInstance. It holds only class objects of in-process
// servers (code in a DLL): one of the program itself, such as a test's double registered for
// a while, serves the one creation it was asked for, so it is never used after it was revoked.
// Asked on another thread, it holds nothing and creates as CoCreateInstance does. What it holds
// goes on Clear and with it.
#pragma once

#include "IntrfPtr.h"

class ClassObjectCache {
public:
    ClassObjectCache();
    ~ClassObjectCache();
    ClassObjectCache(const ClassObjectCache&) = delete;
    ClassObjectCache& operator=(const ClassObjectCache&) = delete;

    // Creates into the holder as its CreateInstance does (the same contexts, the object run
    // with OleRun where the context names a local or remote server, the same results), through
    // the class object held for clsid.
    template <class Holder> HRESULT CreateInstance(Holder& holder, const CLSID& clsid, DWORD context)
    {
        IClassFactory* classObject = ClassObject(clsid, context);
        if (!classObject)
            return holder.CreateInstance(clsid, nullptr, context);
        typedef typename Holder::Interface Top;
        holder.Release();
        void* top = nullptr;
        HRESULT hr;
        if (context & (CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)) {
            IUnknown* unknown = nullptr;
            hr = classObject->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown));
            if (FAILED(hr)) {
                LetTransientGo();
                return hr;
            }
            hr = OleRun(unknown);
            if (SUCCEEDED(hr))
                hr = unknown->QueryInterface(__uuidof(Top), &top);
            unknown->Release();
        } else {
            hr = classObject->CreateInstance(nullptr, __uuidof(Top), &top);
        }
        LetTransientGo();
        if (SUCCEEDED(hr))
            holder = Holder(static_cast<Top*>(top), false);
        return hr;
    }

    // Lets every held class object go; the next creation of each class asks COM again.
    void Clear();

private:
    struct Held {
        CLSID clsid;
        DWORD context;
        IClassFactory* classObject;
    };

    // The class object for clsid in this apartment, held from the first request on; NULL on
    // another thread, when COM has none (the caller then gets COM's own answer) or when all
    // places are taken (a caller makes a few classes over and over; the rest are made as usual).
    IClassFactory* ClassObject(const CLSID& clsid, DWORD context);

    // A class object of this program, taken for one creation only.
    void LetTransientGo();
    static bool InThisProgram(IClassFactory* classObject);

    static const size_t kPlaces = 8;
    IClassFactory* m_transient = nullptr;
    DWORD m_thread;
    size_t m_count = 0;
    Held m_held[kPlaces];
};
