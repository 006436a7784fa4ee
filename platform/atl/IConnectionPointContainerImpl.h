// The connection points of an object, listed in its connection point map:
//
//     BEGIN_CONNECTION_POINT_MAP(CThing)
//         CONNECTION_POINT_ENTRY(DIID__DThingEvents)
//         CONNECTION_POINT_ENTRY(IID_IThingEvents)
//     END_CONNECTION_POINT_MAP()
//
// Each entry names an IConnectionPointImpl<CThing, &iid> base of the class.
#pragma once

#include "IConnectionPointImpl.h"

// Where a connection point part sits in the object; the list ends with (DWORD_PTR)-1.
struct _ATL_CONNMAP_ENTRY {
    DWORD_PTR dwOffset;
};

// The macros together write one static function, GetConnMap, and must be used in the order map
// start, entries, map end: this one leaves the array's brace open and END_CONNECTION_POINT_MAP
// closes it. The typedef lets the entries refer to the class without repeating its name.
#define BEGIN_CONNECTION_POINT_MAP(x)                                        \
    typedef x _atl_conn_classtype;                                           \
    static const _ATL_CONNMAP_ENTRY* GetConnMap(int* pnEntries)              \
    {                                                                        \
        static const _ATL_CONNMAP_ENTRY _entries[] = {
// The offset is that of the _ICPLocator<&iid> base, which is a distinct type for each connection
// interface, so several connection points in one class stay unambiguous.
#define CONNECTION_POINT_ENTRY(iid) \
    {offsetofclass(_ICPLocator<&iid>, _atl_conn_classtype)},
// The count leaves out the terminator: two entries make an array of three and a count of 2.
#define END_CONNECTION_POINT_MAP()                                           \
    {(DWORD_PTR)-1}                                                          \
    }                                                                        \
    ;                                                                        \
    if (pnEntries)                                                           \
        *pnEntries = static_cast<int>(sizeof(_entries) / sizeof(_entries[0]) - 1); \
    return _entries;                                                         \
    }

typedef CComEnum<IEnumConnectionPoints, &IID_IEnumConnectionPoints, IConnectionPoint*,
                 _CopyInterface<IConnectionPoint>>
    CComEnumConnectionPoints;

template <class T>
class ATL_NO_VTABLE IConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum)
    {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = NULL;
        int count = 0;
        const _ATL_CONNMAP_ENTRY* entries = T::GetConnMap(&count);
        std::vector<IConnectionPoint*> points;
        try {
            for (int i = 0; i < count; ++i)
                points.push_back(PointAt(entries[i]));
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        // Indexing an empty vector is undefined, so an empty map passes NULL for both ends of the
        // range.
        IConnectionPoint* const* first = points.empty() ? NULL : &points[0];
        return CComEnumConnectionPoints::Create(first, first + points.size(), ppEnum);
    }
    STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP)
    {
        if (!ppCP)
            return E_POINTER;
        *ppCP = NULL;
        // No count is asked for here; the walk stops at the terminator.
        for (const _ATL_CONNMAP_ENTRY* e = T::GetConnMap(NULL); e->dwOffset != (DWORD_PTR)-1;
             ++e) {
            IConnectionPoint* cp = PointAt(*e);
            IID iid;
            // The map holds only offsets, so each point is asked which interface it serves.
            if (SUCCEEDED(cp->GetConnectionInterface(&iid)) && InlineIsEqualGUID(iid, riid)) {
                // The point counts on the object, so this reference keeps the whole object alive.
                cp->AddRef();
                *ppCP = cp;
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }

private:
    // The part's table is IConnectionPoint's (see IConnectionPointImpl).
    IConnectionPoint* PointAt(const _ATL_CONNMAP_ENTRY& e)
    {
        // Offsets are measured from the start of T, and this base may sit elsewhere in it, so the
        // cast must come before the addition. With T at 0x1000 and an offset of 0x18 the part is
        // at 0x1018.
        T* self = static_cast<T*>(this);
        return reinterpret_cast<IConnectionPoint*>(reinterpret_cast<DWORD_PTR>(self) +
                                                   e.dwOffset);
    }
};
