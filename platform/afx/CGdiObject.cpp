// GDI object wrappers and their handle map.
#include "CGdiObject.h"
#include "AfxThreadState.h"

// Keeps the wrapper and the module's handle map in step. Attach frees what was held, then stores
// and registers the new handle; Detach undoes both and hands the handle back. DeleteObject goes
// through Detach, so the map entry is gone before GDI frees the handle and can reuse its value.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)

HGDIOBJ CGdiObject::GetSafeHandle() const
{
    const CGdiObject* volatile self = this;
    return self ? self->m_hObject : nullptr;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    DeleteObject();
    m_hObject = hObject;
    AfxGetModuleThreadState()->m_gdiObjects.SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h)
        AfxGetModuleThreadState()->m_gdiObjects.RemovePermanent(h, this);
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    HGDIOBJ h = Detach();
    return h ? ::DeleteObject(h) : FALSE;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return AfxGetModuleThreadState()->m_gdiObjects.FromHandle(hObject);
}
