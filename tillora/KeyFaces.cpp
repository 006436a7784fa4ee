// The receipt screen's key faces: icons loaded once, shown by the keys.
#include "KeyFaces.h"

#include <afxwin.h>

// Show gets its icons from Face, which loads an icon on first use and keeps it in m_loaded until
// the destructor destroys it.
KeyFaces::~KeyFaces()
{
    for (const auto& loaded : m_loaded)
        if (loaded.second.icon)
            ::DestroyIcon(loaded.second.icon);
}

const CFlatButton::IconImage& KeyFaces::Face(int id)
{
    const auto found = m_loaded.find(id);
    if (found != m_loaded.end())
        return found->second;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_GROUP_ICON);
    HICON icon = static_cast<HICON>(::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    CFlatButton::IconImage face = CFlatButton::Measured(icon);
    // The map entry would not hold this handle, so the destructor could not free it.
    if (icon && !face.icon)
        ::DestroyIcon(icon);
    // A failed load is stored too, so that id is not tried again.
    return m_loaded[id] = face;
}

int KeyFaces::Show(CFlatButton& key, int id, int secondId)
{
    const CFlatButton::IconImage first = Face(id);
    const CFlatButton::IconImage second = secondId ? Face(secondId) : CFlatButton::IconImage{};
    // Both icons must match, since a key may change only its second one.
    if (first.icon && key.GetIconImage(0).icon == first.icon && key.GetIconImage(1).icon == second.icon)
        return CFlatButton::BUTTON_OK;
    return key.ShowIcons(first, second);
}
