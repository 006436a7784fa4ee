// The base of a windowed control class T:
//
//     class CThing : public CComObjectRootEx<CComSingleThreadModel>,
//                    public CComCoClass<CThing, &CLSID_Thing>,
//                    public CComControl<CThing>,
//                    public IOleObjectImpl<CThing>, ...
//
// T paints in OnDraw and handles its window's messages in its message map, chained to
// CComControl<T> for the defaults.
#pragma once

#include "CComControlBase.h"

template <class T>
class ATL_NO_VTABLE CComControl : public CComControlBase {
public:
    IUnknown* ControlUnknown() override { return static_cast<T*>(this)->GetUnknown(); }

    // The interface iid of the control itself (e.g. for the container's own calls).
    HRESULT ControlQueryInterface(const IID& iid, void** ppv)
    {
        return static_cast<T*>(this)->GetUnknown()->QueryInterface(iid, ppv);
    }
};
