// IPersistStreamInit of a control: the property stream's format is the control's own. T
// supplies (hiding the defaults here, which read and write nothing):
//   HRESULT IPersistStreamInit_Load(IStream* pStm)   read what Save wrote (or the container's
//                                                   init data); on failure leave the
//                                                   properties as they were
//   HRESULT IPersistStreamInit_Save(IStream* pStm)
//   HRESULT IPersistStreamInit_InitNew()            the properties of a new control
#pragma once

#include "CComControlBase.h"

template <class T>
class ATL_NO_VTABLE IPersistStreamInitImpl : public IPersistStreamInit {
public:
    STDMETHOD(GetClassID)(CLSID* pClassID)
    {
        if (!pClassID)
            return E_POINTER;
        *pClassID = T::GetObjectCLSID();
        return S_OK;
    }
    STDMETHOD(IsDirty)() { return static_cast<T*>(this)->GetDirty() ? S_OK : S_FALSE; }
    STDMETHOD(Load)(LPSTREAM pStm)
    {
        if (!pStm)
            return E_POINTER;
        T* self = static_cast<T*>(this);
        HRESULT hr;
        try {
            hr = self->IPersistStreamInit_Load(pStm);
        } catch (...) {
            hr = E_UNEXPECTED;
        }
        if (SUCCEEDED(hr)) {
            self->SetDirty(FALSE);
            self->FireViewChange();
        }
        return hr;
    }
    STDMETHOD(Save)(LPSTREAM pStm, BOOL fClearDirty)
    {
        if (!pStm)
            return E_POINTER;
        T* self = static_cast<T*>(this);
        HRESULT hr;
        try {
            hr = self->IPersistStreamInit_Save(pStm);
        } catch (...) {
            hr = E_UNEXPECTED;
        }
        if (SUCCEEDED(hr) && fClearDirty)
            self->SetDirty(FALSE);
        return hr;
    }
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* pcbSize)
    {
        if (!pcbSize)
            return E_POINTER;
        pcbSize->QuadPart = 0;
        return E_NOTIMPL;
    }
    STDMETHOD(InitNew)()
    {
        T* self = static_cast<T*>(this);
        HRESULT hr;
        try {
            hr = self->IPersistStreamInit_InitNew();
        } catch (...) {
            hr = E_UNEXPECTED;
        }
        if (SUCCEEDED(hr))
            self->SetDirty(FALSE);
        return hr;
    }

    HRESULT IPersistStreamInit_Load(IStream*) { return S_OK; }
    HRESULT IPersistStreamInit_Save(IStream*) { return S_OK; }
    HRESULT IPersistStreamInit_InitNew() { return S_OK; }
};
