// Showing a dialog in the container, closing and releasing it, and passing it keys, size and
// caption; a dialog that made no window is let go at once.
#include "GuestSlot.h"
#include <BestEffort.h>

namespace shell {

void GuestSlot::Open(_IDialogPtr dialog, IUnknown* context)
{
    Release();
    m_dialog = dialog;
    m_view = _IGuestViewPtr::QueryFrom(dialog.GetInterfacePtr());
    try {
        // Window handles are 32-bit values on every architecture; the interface carries a long.
        m_dialog->Show(context, static_cast<long>(reinterpret_cast<LONG_PTR>(m_container)), 0);
        // A dialog that made no window (a form shown by nothing) is no guest.
        if (!GetWindow(m_container, GW_CHILD)) {
            Release();
            return;
        }
        ReadDesignSize();
        RECT r;
        GetClientRect(m_container, &r);
        Resize(r.right, r.bottom);
        ReadCaption();
    } catch (...) {
        Release();
        throw;
    }
}

void GuestSlot::Close()
{
    if (!IsOpen())
        return;
    HWND window = Window();
    if (m_view == 0 || !window) {
        Release();
        return;
    }
    try {
        m_view->Close();
    } catch (const _com_error&) {
        Release();
    }
}

void GuestSlot::Release()
{
    m_view = _IGuestViewPtr();
    m_dialog = _IDialogPtr();
    m_caption.clear();
    m_design = SIZE{0, 0};
    // A guest that keeps its window after its object went is not the host's any more.
    if (HWND left = GetWindow(m_container, GW_CHILD))
        DestroyWindow(left);
}

HWND GuestSlot::Window() const
{
    return m_dialog != 0 ? GetWindow(m_container, GW_CHILD) : nullptr;
}

bool GuestSlot::Owns(HWND hwnd) const
{
    HWND window = Window();
    return window && hwnd && (hwnd == window || IsChild(window, hwnd));
}

std::wstring GuestSlot::ReadCaption()
{
    if (m_view == 0)
        return m_caption;
    // A guest that gives no caption keeps the one it had.
    BestEffort<_com_error>(Dropped::Optional, [&] {
        _bstr_t caption = m_view->GetCaption();
        m_caption = caption.length() ? std::wstring(static_cast<const wchar_t*>(caption), caption.length()) : std::wstring();
    });
    return m_caption;
}

bool GuestSlot::KeyDown(WPARAM key, LPARAM flags)
{
    if (m_view == 0)
        return false;
    BestEffort<_com_error>(Dropped::UserRetries, [&] {
        m_view->KeyDown(static_cast<long>(key), static_cast<long>(LOWORD(flags)), static_cast<long>(HIWORD(flags)));
    });
    return true;
}

void GuestSlot::ReadDesignSize()
{
    // Read before the first Resize, while the window still has its template's size.
    m_design = SIZE{0, 0};
    if (m_view == 0)
        return;
    BestEffort<_com_error>(Dropped::Optional, [&] {
        if (m_view->GetGuestFlag() != 0)
            return;
        long cx = 0, cy = 0;
        m_view->GetClientSize(&cx, &cy);
        m_design = SIZE{cx, cy};
    });
}

void GuestSlot::Resize(int cx, int cy)
{
    if (m_view == 0)
        return;
    BestEffort<_com_error>(Dropped::Optional, [&] { m_view->Resize(cx, cy); });
}

} // namespace shell
