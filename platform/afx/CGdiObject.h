// A GDI object handle (font, brush, pen, bitmap) owned by the wrapper: DeleteObject frees it,
// and so does the destructor. FromHandle gives a temporary wrapper that does not own it.
#pragma once

#include "CObject.h"
#include <windows.h>

template <typename T, typename H> class CHandleMap;

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() : m_hObject(nullptr) {}
    ~CGdiObject() override { DeleteObject(); }

    HGDIOBJ m_hObject;

    HGDIOBJ GetSafeHandle() const;     // NULL for a NULL object too
    operator HGDIOBJ() const { return m_hObject; }

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
    BOOL CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

    static CGdiObject* FromHandle(HGDIOBJ hObject);

private:
    friend class CHandleMap<CGdiObject, HGDIOBJ>;
    static void AttachTemporary(CGdiObject* p, HGDIOBJ h) { p->m_hObject = h; }
    static void DetachTemporary(CGdiObject* p) { p->m_hObject = nullptr; }
};
