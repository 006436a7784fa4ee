// A VARIANT that clears itself. Like CComBSTR it reports failures through its state and
// HRESULTs instead of throwing: a failed copy leaves VT_ERROR holding the failure.
#pragma once

#include "CComBSTR.h"

// Gives a VARIANT constructors, assignment and comparison while adding no data members, so it can
// be passed wherever a VARIANT is expected. The tag vt decides what Clear frees or releases, so it
// has to be valid before anything clears or copies over the object. Assignments drop the old
// contents and then store the new; copies of other variants go through InternalCopy and strings
// through SetBSTR. Attach and Detach move the contents without duplicating them.
class CComVariant : public tagVARIANT {
public:
    CComVariant() { vt = VT_EMPTY; }
    ~CComVariant() { Clear(); }
    CComVariant(const VARIANT& src)
    {
        // VariantCopy clears its destination first; an uninitialised vt could make it free a
        // garbage pointer.
        vt = VT_EMPTY;
        InternalCopy(&src);
    }
    CComVariant(const CComVariant& src)
    {
        vt = VT_EMPTY;
        InternalCopy(&src);
    }
    CComVariant(LPCOLESTR src)
    {
        // The assignment ends in Clear, which needs a valid vt.
        vt = VT_EMPTY;
        *this = src;
    }
    CComVariant(LPCSTR src)
    {
        vt = VT_EMPTY;
        *this = src;
    }
    CComVariant(bool src)
    {
        vt = VT_BOOL;
        // VARIANT_TRUE is -1, not 1, so the C++ value cannot be stored directly.
        boolVal = src ? VARIANT_TRUE : VARIANT_FALSE;
    }
    CComVariant(int src)
    {
        vt = VT_I4;
        lVal = src;
    }
    CComVariant(BYTE src)
    {
        vt = VT_UI1;
        bVal = src;
    }
    CComVariant(short src)
    {
        vt = VT_I2;
        iVal = src;
    }
    CComVariant(long src, VARTYPE vtSrc = VT_I4)
    {
        // Only VT_ERROR is honoured; any other type, VT_I2 for example, becomes VT_I4. lVal and
        // scode share storage, so one store serves both cases.
        vt = (vtSrc == VT_ERROR) ? VT_ERROR : VT_I4;
        lVal = src;
    }
    CComVariant(unsigned long src)
    {
        vt = VT_UI4;
        ulVal = src;
    }
    CComVariant(float src)
    {
        vt = VT_R4;
        fltVal = src;
    }
    CComVariant(double src, VARTYPE vtSrc = VT_R8)
    {
        // A date is a double in the same storage, so only the tag differs. Types other than
        // VT_DATE become VT_R8.
        vt = (vtSrc == VT_DATE) ? VT_DATE : VT_R8;
        dblVal = src;
    }
    CComVariant(CY src)
    {
        vt = VT_CY;
        cyVal = src;
    }
    CComVariant(IDispatch* src)
    {
        vt = VT_DISPATCH;
        pdispVal = src;
        // Balances the Release that Clear makes for this tag. A null src still gives VT_DISPATCH,
        // with a null pointer, not VT_EMPTY.
        if (src)
            src->AddRef();
    }
    CComVariant(IUnknown* src)
    {
        vt = VT_UNKNOWN;
        punkVal = src;
        if (src)
            src->AddRef();
    }

    CComVariant& operator=(const CComVariant& src)
    {
        if (this != &src)
            InternalCopy(&src);
        return *this;
    }
    CComVariant& operator=(const VARIANT& src)
    {
        if (static_cast<const VARIANT*>(this) != &src)
            InternalCopy(&src);
        return *this;
    }
    CComVariant& operator=(LPCOLESTR src)
    {
        // Copied before SetBSTR clears the old contents, because src may point into the string
        // held here.
        BSTR copy = src ? SysAllocString(src) : NULL;
        SetBSTR(copy, src != NULL);
        return *this;
    }
    CComVariant& operator=(LPCSTR src)
    {
        CComBSTR copy(src);
        // Detach hands over the converted string, so copy's destructor does not free it. Passing
        // src != NULL lets SetBSTR tell a failed conversion from a null source.
        SetBSTR(copy.Detach(), src != NULL);
        return *this;
    }
    CComVariant& operator=(bool src)
    {
        Clear();
        vt = VT_BOOL;
        boolVal = src ? VARIANT_TRUE : VARIANT_FALSE;
        return *this;
    }
    CComVariant& operator=(int src)
    {
        Clear();
        vt = VT_I4;
        lVal = src;
        return *this;
    }
    CComVariant& operator=(long src)
    {
        Clear();
        vt = VT_I4;
        lVal = src;
        return *this;
    }
    CComVariant& operator=(double src)
    {
        Clear();
        vt = VT_R8;
        dblVal = src;
        return *this;
    }
    CComVariant& operator=(IDispatch* src)
    {
        // Taken before Clear: if src is the pointer already held with a count of 1, clearing first
        // would destroy the object.
        if (src)
            src->AddRef();
        Clear();
        vt = VT_DISPATCH;
        pdispVal = src;
        return *this;
    }
    CComVariant& operator=(IUnknown* src)
    {
        if (src)
            src->AddRef();
        Clear();
        vt = VT_UNKNOWN;
        punkVal = src;
        return *this;
    }

    // Same type and value (VarCmp's notion of equal for scalars and strings).
    bool operator==(const VARIANT& other) const
    {
        if (static_cast<const VARIANT*>(this) == &other)
            return true;
        // No conversion is tried: a VT_I2 holding 5 differs from a VT_I4 holding 5.
        if (vt != other.vt)
            return false;
        switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
            return true;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            // Both pointer kinds share storage. Addresses are compared, not COM identities, so two
            // interfaces of one object may come out unequal.
            return punkVal == other.punkVal;
        default:
            // VarCmp answers with VARCMP_EQ, which is 1, and not with S_OK; 0 means less than. Any
            // other result, an error code included, counts as unequal.
            return VarCmp(const_cast<VARIANT*>(static_cast<const VARIANT*>(this)),
                          const_cast<VARIANT*>(&other), LOCALE_USER_DEFAULT, 0) ==
                   static_cast<HRESULT>(VARCMP_EQ);
        }
    }
    bool operator!=(const VARIANT& other) const { return !(*this == other); }

    HRESULT Clear() { return VariantClear(this); }
    // Strings are duplicated and interfaces get a reference. A failure is only returned here;
    // InternalCopy is what also records it in the variant.
    HRESULT Copy(const VARIANT* pSrc) { return VariantCopy(this, const_cast<VARIANT*>(pSrc)); }
    // Takes over pSrc's contents and leaves it VT_EMPTY.
    HRESULT Attach(VARIANT* pSrc)
    {
        if (!pSrc)
            return E_INVALIDARG;
        HRESULT hr = Clear();
        if (SUCCEEDED(hr)) {
            // A bitwise move: resetting pSrc's tag afterwards leaves a single owner for the string
            // or interface. If Clear fails, pSrc keeps its contents.
            CopyMemory(static_cast<VARIANT*>(this), pSrc, sizeof(VARIANT));
            pSrc->vt = VT_EMPTY;
        }
        return hr;
    }
    // Hands the contents over to pDest (cleared first) and becomes VT_EMPTY.
    HRESULT Detach(VARIANT* pDest)
    {
        if (!pDest)
            return E_POINTER;
        // pDest must already be an initialised VARIANT, since its old contents are freed according
        // to its tag.
        HRESULT hr = VariantClear(pDest);
        if (SUCCEEDED(hr)) {
            CopyMemory(pDest, static_cast<VARIANT*>(this), sizeof(VARIANT));
            vt = VT_EMPTY;
        }
        return hr;
    }
    HRESULT ChangeType(VARTYPE vtNew, const VARIANT* pSrc = NULL)
    {
        // Without pSrc the value is converted in place; VariantChangeType accepts the same variant
        // as source and destination.
        VARIANT* src = const_cast<VARIANT*>(pSrc ? pSrc : this);
        return VariantChangeType(this, src, 0, vtNew);
    }

private:
    HRESULT InternalCopy(const VARIANT* pSrc)
    {
        HRESULT hr = Copy(pSrc);
        if (FAILED(hr)) {
            // Constructors and assignment operators discard hr, so the tag and scode are how their
            // callers learn of the failure.
            vt = VT_ERROR;
            scode = hr;
        }
        return hr;
    }
    // Takes ownership of value. A null source arrives as NULL with wanted false and becomes a
    // VT_BSTR with a null string; NULL with wanted true means the allocation failed.
    void SetBSTR(BSTR value, bool wanted)
    {
        Clear();
        if (wanted && !value) {
            vt = VT_ERROR;
            scode = E_OUTOFMEMORY;
            return;
        }
        vt = VT_BSTR;
        bstrVal = value;
    }
};
