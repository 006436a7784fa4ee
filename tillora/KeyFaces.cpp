// The receipt screen's key faces: icons loaded once, copies given to the keys.
#include "KeyFaces.h"

#include <CFlatButton.h>
#include <afxwin.h>

namespace {

// A copy made from the icon's bitmaps, which records no module.
HICON CopyOf(HICON icon)
{
    return icon ? ::CopyIcon(icon) : nullptr;
}

} // namespace

KeyFaces::~KeyFaces()
{
    for (const auto& loaded : m_loaded)
        if (loaded.second)
            ::DestroyIcon(loaded.second);
}

HICON KeyFaces::Loaded(int id)
{
    const auto found = m_loaded.find(id);
    if (found != m_loaded.end())
        return found->second;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_GROUP_ICON);
    HICON icon = static_cast<HICON>(::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    m_loaded[id] = icon;
    return icon;
}

int KeyFaces::Show(CFlatButton& key, int id, int secondId)
{
    const auto given = m_given.find(&key);
    if (given != m_given.end() && given->second.id == id && given->second.secondId == secondId &&
        given->second.icon == key.GetIconImage(0).icon && given->second.icon)
        return CFlatButton::BUTTON_OK;
    HICON first = CopyOf(Loaded(id));
    HICON second = secondId ? CopyOf(Loaded(secondId)) : nullptr;
    const int result = key.AttachIcons(first, second);
    m_given[&key] = Given{ id, secondId, key.GetIconImage(0).icon };
    return result;
}
