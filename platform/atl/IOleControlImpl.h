// IOleControl: no mnemonics; ambient changes go to T's OnAmbientPropertyChange; frozen
// events are counted (the control fires nothing while the count is above zero).
#pragma once

#include "CComControlBase.h"

template <class T>
class ATL_NO_VTABLE IOleControlImpl : public IOleControl {
public:
    STDMETHOD(GetControlInfo)(CONTROLINFO* pCI)
    {
        if (!pCI)
            return E_POINTER;
        pCI->cb = sizeof(CONTROLINFO);
        pCI->hAccel = NULL;
        pCI->cAccel = 0;
        pCI->dwFlags = 0;
        return S_OK;
    }
    STDMETHOD(OnMnemonic)(MSG*) { return E_NOTIMPL; }
    STDMETHOD(OnAmbientPropertyChange)(DISPID dispid)
    {
        try {
            static_cast<T*>(this)->OnAmbientChanged(dispid);
        } catch (...) {
            return E_UNEXPECTED;
        }
        return S_OK;
    }
    STDMETHOD(FreezeEvents)(BOOL bFreeze)
    {
        LONG& count = static_cast<T*>(this)->m_nFreezeEvents;
        if (bFreeze)
            ++count;
        else if (count > 0)
            --count;
        return S_OK;
    }

    // T hides this to react to a changed ambient property (DISPID_UNKNOWN: several).
    void OnAmbientChanged(DISPID) { static_cast<T*>(this)->FireViewChange(); }
};
