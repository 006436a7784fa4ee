// What the connection tests make in-process: an object that answers IPersist alone, so it is
// the sink of nothing, and any object of the framework with the test's reference.
#pragma once
#include <atlbase.h>
#include <atlcom.h>

class ATL_NO_VTABLE CPersistOnly : public CComObjectRootEx<CComSingleThreadModel>, public IPersist {
public:
    BEGIN_COM_MAP(CPersistOnly)
        COM_INTERFACE_ENTRY(IPersist)
    END_COM_MAP()
    STDMETHOD(GetClassID)(CLSID*) { return E_NOTIMPL; }
};

// A new object, its pointer in *object and the test's reference in the result.
template <class T>
CComPtr<IUnknown> Make(CComObject<T>** object)
{
    CComObject<T>::CreateInstance(object);
    return CComPtr<IUnknown>((*object)->GetUnknown());
}
