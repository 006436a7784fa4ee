// One GetIDsOfNames/Invoke pair for a COM class with several dual interfaces, so that an
// automation client reaches every interface's members through whichever IDispatch it holds.
//
// The class names its dispatch parts once, in tag order (the part at place k, counted from 1,
// has the tag k * 0x100000):
//
//     class CoThing : ..., public FirstPart, public SecondPart, public LastPart {
//         DECLARE_MULTI_DISPATCH(FirstPart, SecondPart, LastPart)
//     };
//
// Each part is the class's base that implements one dual interface over its type information
// (IDispatchImpl or a class derived from it); its own GetIDsOfNames and Invoke do the work,
// this only picks the part. The macro's single override replaces GetIDsOfNames and Invoke in
// the table of every part; GetTypeInfoCount and GetTypeInfo stay each part's own.
//
// A dispatch id handed out is (tag | member id): bits 20-31 name the part, bits 0-19 are the
// member's id in its own interface. Invoke sends every id whose upper bits are not one of the
// tags (0 included, so also the untagged ids a client reads from the default interface's type
// information, and the standard negative ids) to the last part, with the low 20 bits.
#pragma once

#include <windows.h>
#include <oaidl.h>

template <class... Parts>
class MultiInterfaceDispatch {
    static_assert(sizeof...(Parts) >= 1, "a merged dispatch needs at least one part");
    static_assert(sizeof...(Parts) <= 0xFFF, "the tag has 12 bits");

public:
    static const ULONG TagUnit = 0x100000;
    static const ULONG TagMask = 0xFFF00000;
    static const ULONG MemberMask = 0x000FFFFF;

    // The tag of the part at place (1-based).
    static DISPID Tag(ULONG place) { return static_cast<DISPID>(place * TagUnit); }

    // The first part in tag order that knows the name wins; only dispIds[0] (the member)
    // carries the tag, the ids of named parameters stay as the part gave them. When no part
    // knows it, the last part's failure stands.
    template <class T>
    static HRESULT GetIDsOfNames(T* self, REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                 DISPID* dispIds)
    {
        // Without a name there is no dispIds[0] to tag.
        if (!names || !dispIds || count == 0)
            return E_INVALIDARG;
        return Resolve<T, Parts...>(self, 1, riid, names, count, lcid, dispIds);
    }

    template <class T>
    static HRESULT Invoke(T* self, DISPID dispId, REFIID riid, LCID lcid, WORD flags,
                          DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                          UINT* argErr)
    {
        ULONG tag = static_cast<ULONG>(dispId) & TagMask;
        DISPID member = static_cast<DISPID>(static_cast<ULONG>(dispId) & MemberMask);
        return Route<T, Parts...>(self, 1, tag, member, riid, lcid, flags, params, result,
                                  excepInfo, argErr);
    }

private:
    template <class T, class Part, class... Rest>
    static HRESULT Resolve(T* self, ULONG place, REFIID riid, LPOLESTR* names, UINT count,
                           LCID lcid, DISPID* dispIds)
    {
        HRESULT hr = static_cast<Part*>(self)->Part::GetIDsOfNames(riid, names, count, lcid,
                                                                    dispIds);
        if (SUCCEEDED(hr)) {
            dispIds[0] = static_cast<DISPID>(static_cast<ULONG>(dispIds[0]) | (place * TagUnit));
            return hr;
        }
        if constexpr (sizeof...(Rest) == 0)
            return hr;
        else
            return Resolve<T, Rest...>(self, place + 1, riid, names, count, lcid, dispIds);
    }

    template <class T, class Part, class... Rest>
    static HRESULT Route(T* self, ULONG place, ULONG tag, DISPID member, REFIID riid, LCID lcid,
                         WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                         UINT* argErr)
    {
        if constexpr (sizeof...(Rest) != 0) {
            if (tag != place * TagUnit)
                return Route<T, Rest...>(self, place + 1, tag, member, riid, lcid, flags, params,
                                         result, excepInfo, argErr);
        }
        // The last part also takes every id that no tag names.
        return static_cast<Part*>(self)->Part::Invoke(member, riid, lcid, flags, params, result,
                                                      excepInfo, argErr);
    }
};

// Declares the class's merged pair over its dispatch parts, given in tag order.
#define DECLARE_MULTI_DISPATCH(...)                                                        \
public:                                                                                    \
    typedef MultiInterfaceDispatch<__VA_ARGS__> _MultiDispatch;                            \
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR * names, UINT count, LCID lcid,         \
                             DISPID * dispIds) override                                    \
    {                                                                                      \
        return _MultiDispatch::GetIDsOfNames(this, riid, names, count, lcid, dispIds);     \
    }                                                                                      \
    STDMETHOD(Invoke)(DISPID dispId, REFIID riid, LCID lcid, WORD flags,                   \
                      DISPPARAMS * params, VARIANT * result, EXCEPINFO * excepInfo,        \
                      UINT * argErr) override                                              \
    {                                                                                      \
        return _MultiDispatch::Invoke(this, dispId, riid, lcid, flags, params, result,     \
                                      excepInfo, argErr);                                  \
    }
