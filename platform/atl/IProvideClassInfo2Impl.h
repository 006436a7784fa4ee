// IProvideClassInfo2: the coclass's type information from the registered type library, and
// the default source interface, which a container advises its event sink on.
#pragma once

#include "IDispatchImpl.h"

#include <ocidl.h>

template <const CLSID* pcoclsid, const IID* psrcid, const GUID* plibid = &CComModule::m_libid,
          WORD wMajor = 1, WORD wMinor = 0, class tihclass = CComTypeInfoHolder>
class ATL_NO_VTABLE IProvideClassInfo2Impl : public IProvideClassInfo2 {
public:
    typedef tihclass _tihclass;

    // Asked for with the neutral locale: the library is registered under it.
    STDMETHOD(GetClassInfo)(ITypeInfo** pptinfo) { return _tih.GetTI(LOCALE_NEUTRAL, pptinfo); }
    STDMETHOD(GetGUID)(DWORD dwGuidKind, GUID* pGUID)
    {
        if (!pGUID)
            return E_POINTER;
        *pGUID = GUID_NULL;
        if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
            return E_INVALIDARG;
        *pGUID = *psrcid;
        return S_OK;
    }

protected:
    static _tihclass _tih;
};

template <const CLSID* pcoclsid, const IID* psrcid, const GUID* plibid, WORD wMajor,
          WORD wMinor, class tihclass>
typename IProvideClassInfo2Impl<pcoclsid, psrcid, plibid, wMajor, wMinor, tihclass>::_tihclass
    IProvideClassInfo2Impl<pcoclsid, psrcid, plibid, wMajor, wMinor, tihclass>::_tih = {
        pcoclsid, plibid, wMajor, wMinor, NULL};
