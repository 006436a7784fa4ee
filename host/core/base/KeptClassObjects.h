// Objects of the host's own plumbing that every operation of a till makes again: a database
// connection for each operation, a collection for each query's result. Under Wine every
// CoCreateInstance first reads the class from the registry, a dozen server round trips that
// cost more than making the object, so a thread keeps the class object of such a class once
// it has it.
//
// A kept class object is locked (LockServer), so that its DLL stays loaded while the process
// lives, and it is never released: a thread's or the process's end would release it after COM
// or the DLL itself were gone. Only a thread of a single-threaded apartment keeps one, and only
// a class object of a DLL's own (never a proxy, nor one of the program itself, such as a test's
// double); otherwise the object is made as CoCreateInstance makes it. A class object
// registered with CoRegisterClassObject after a thread kept the class's is not used there.
#pragma once
#include <comdef.h>

namespace host {

HRESULT CreateKeptInstance(const CLSID& clsid, REFIID iid, void** object);

// Makes a holder's interface of the class, or leaves the holder empty with the failure.
template <class Holder> HRESULT CreateKept(Holder& holder, const CLSID& clsid)
{
    typedef typename Holder::Interface Interface;
    void* made = nullptr;
    const HRESULT hr = CreateKeptInstance(clsid, __uuidof(Interface), &made);
    holder = SUCCEEDED(hr) ? Holder(static_cast<Interface*>(made), false) : Holder();
    return hr;
}

} // namespace host
