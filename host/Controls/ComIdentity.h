// An object's identity: its IUnknown, the one pointer by which COM lets two interface pointers
// be told the same object or not.
#pragma once
#include <atlbase.h>

// NULL for NULL.
inline CComPtr<IUnknown> IdentityOf(IUnknown* object)
{
    CComPtr<IUnknown> identity;
    if (object)
        object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    return identity;
}
