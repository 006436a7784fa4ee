// The dialog the shell shows embedded: its object, the container window it lives in, and the
// host's view calls on it. The dialog's window is the container's child; the dialog tells the
// container that it ended (WM_HOSTED_END) or that its caption changed (WM_HOSTED_CAPTION), and
// the frame then releases it or reads the caption again.
#pragma once
#include <Vistrel_ptr.h>
#include <string>

namespace shell {

inline constexpr UINT WM_HOSTED_END = WM_USER + 1;
inline constexpr UINT WM_HOSTED_CAPTION = WM_USER + 2;

class GuestSlot {
public:
    explicit GuestSlot(HWND container) : m_container(container) {}
    ~GuestSlot() { Release(); }

    // Shows `dialog` in the container (Show with the container as parent), notes the size its
    // layout needs and sizes it to the container; raises _com_error when the dialog fails.
    void Open(_IDialogPtr dialog, IUnknown* context);
    // Asks the guest to end (_IGuestView::Close); it answers with WM_HOSTED_END. A guest
    // without a window, or one that cannot be asked, is released at once.
    void Close();
    // Lets the guest go: its window goes with its object.
    void Release();

    bool IsOpen() const { return m_dialog != 0; }
    // The guest's window: the container's first child.
    HWND Window() const;
    bool Owns(HWND hwnd) const;
    std::wstring Caption() const { return m_caption; }
    std::wstring ReadCaption();
    // Forwards a key-down (wParam, lParam of WM_KEYDOWN); false when there is no guest.
    bool KeyDown(WPARAM key, LPARAM flags);
    void Resize(int cx, int cy);
    // The client size a guest that keeps its layout (guest flag 0) was made with: its controls
    // stay where its template put them, so the host's area must be at least that. 0 by 0 for a
    // guest that lays itself out at any size (flag 1), or when it cannot say.
    SIZE DesignSize() const { return m_design; }

private:
    void ReadDesignSize();

    HWND m_container;
    _IDialogPtr m_dialog;
    _IGuestViewPtr m_view;
    std::wstring m_caption;
    SIZE m_design = {0, 0};
};

} // namespace shell
