// The push button of the touch screens: owner-drawn, with six state colours (background and
// caption for the normal, the hot - hovered or pressed - and the focused state), a flat look
// that lights up under the pointer, up to two icons or bitmaps beside the caption, its own
// caption font, a tooltip, a cursor, and a click that can play a sound, pop up a menu or open
// a link. Operations report by result codes, never by exceptions.
#pragma once

#include "AlignButton.h"

#include <afxwin.h>
#include <string>

class CFlatButton : public AlignButton {
    DECLARE_DYNAMIC(CFlatButton)
public:
    // State colour indices.
    enum { BTN_BK_HOT = 0, BTN_TEXT_HOT, BTN_BK_NORMAL, BTN_TEXT_NORMAL, BTN_BK_FOCUS, BTN_TEXT_FOCUS, BTN_COLORS };
    // Results.
    enum {
        BUTTON_OK = 0,
        BUTTON_BAD_RESOURCE,
        BUTTON_MASK_FAILED,
        BUTTON_BAD_INDEX,
        BUTTON_BAD_ALIGN,
        BUTTON_BAD_ARGUMENT,
        BUTTON_BAD_PRESS_STYLE
    };
    // Where the image goes relative to the caption.
    enum { ALIGN_IMAGE_LEFT = 0, ALIGN_IMAGE_TOP, ALIGN_IMAGE_RIGHT, ALIGN_IMAGE_OVERLAP };
    // Second-image values that derive the resting image from the first.
    enum { IMAGE_DERIVE_GREY = -2, IMAGE_DERIVE_DARK = -3 };

    CFlatButton();
    ~CFlatButton() override;

    // Colours, look and font.
    int SetStateColor(BYTE index, COLORREF colour, BOOL repaint = TRUE);
    int GetStateColor(BYTE index, COLORREF* colour) const;
    int ShiftStateColor(BYTE index, short offset, BOOL repaint = TRUE);
    int ResetColors(BOOL repaint = TRUE);
    int EnableBorder(BOOL on, BOOL repaint = TRUE);
    int SetFlatLook(BOOL flat, BOOL repaint = TRUE);
    int EnableFlatFocus(BOOL on, BOOL repaint = TRUE);
    int SetTrackWhenInactive(BOOL on);
    int SetPressedOffsetStyle(BYTE style, BOOL repaint = TRUE);
    int CopyTextFont(CFont* font);
    BOOL IsDefaultButton() const { return m_defaultButton; }
    BOOL IsMouseOver() const { return m_mouseOver; }

    // Check-box buttons.
    int SetCheckState(int check, BOOL repaint = TRUE);
    int GetCheckState() const { return m_checkState; }

    // Cursor, tooltip, menu, link and sounds.
    int LoadButtonCursor(UINT id, BOOL repaint = TRUE);
    void SetToolTip(LPCSTR text, BOOL activate = TRUE);
    void SetToolTipFromResource(UINT id, BOOL activate = TRUE);
    void EnableToolTip(BOOL activate);
    int UseBalloonToolTip();
    int SetLink(LPCSTR link);
    int LoadButtonMenu(UINT id, HWND notifyWnd, BOOL repaint = TRUE);
    int SetMenuNotify(HWND wnd, UINT message, LPARAM lParam);
    // A name without a module is a file name, with one a resource of that module (a string or
    // an ordinal); both are kept as copies.
    int SetButtonSound(LPCSTR name, HMODULE module, BOOL onClick, BOOL async = FALSE);

    // Images: icons or bitmaps, the first for the hot state, the second for rest (or derived
    // from the first with IMAGE_DERIVE_GREY / IMAGE_DERIVE_DARK, or 0 for none). The button owns
    // every image it holds, also those given by handle, except those given to ShowIcons.
    int LoadIcons(int id, int secondId = 0);
    int LoadIconsSized(int id, int width, int height, int secondId = 0, int secondWidth = 0, int secondHeight = 0);
    int AttachIcons(HICON first, HICON second = nullptr);
    int LoadBitmaps(int id, COLORREF transparent, int secondId = 0, COLORREF secondTransparent = 0);
    int AttachBitmaps(HBITMAP first, COLORREF transparent, HBITMAP second = nullptr, COLORREF secondTransparent = 0);
    void ReleaseImages(BOOL destroy = TRUE);
    int SetImageAlignment(BYTE alignment, BOOL repaint = TRUE);
    void SetTransparent(BOOL repaint = TRUE);
    int SetBackgroundSource(CDC* dc);
    void FitToImage();
    static HICON DeriveIcon(int value) { return reinterpret_cast<HICON>(static_cast<INT_PTR>(value)); }
    static HBITMAP DeriveBitmap(int value) { return reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(value)); }

    // Grey (BT.601 luma) and dark (75 %) copies of a colour; factor outside (0, 1] keeps it.
    static COLORREF GreyColour(COLORREF colour);
    static COLORREF DarkenColour(COLORREF colour, double factor);
    // The image records, for those who draw or test.
    struct IconImage {
        HICON icon;
        int width, height;
    };
    // Icons the button shows without owning them: whoever gives them keeps them alive while
    // the button shows them, and changing faces this way copies nothing. `Measured` gives an
    // icon's record (no icon when it cannot be read).
    int ShowIcons(const IconImage& first, const IconImage& second = IconImage{});
    static IconImage Measured(HICON icon);
    struct BitmapImage {
        HBITMAP bitmap;
        int width, height;
        HBITMAP mask;
        COLORREF transparent;
    };
    const IconImage& GetIconImage(int index) const { return m_iconImages[index]; }
    const BitmapImage& GetBitmapImage(int index) const { return m_bitmapImages[index]; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    virtual int PaintBackground(CDC* dc, CRect rect);
    virtual int PaintBorder(CDC* dc, CRect rect);
    virtual int PaintIcon(CDC* dc, BOOL hasCaption, CRect item, CRect* caption, BOOL pressed, BOOL disabled);
    virtual int PaintBitmap(CDC* dc, BOOL hasCaption, CRect item, CRect* caption, BOOL pressed, BOOL disabled);
    virtual int PaintCaption(CDC* dc, const CString& text, CRect item, CRect* caption, BOOL pressed, BOOL disabled);

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnKillFocus(CWnd* pNewWnd);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnSysColorChange();
    BOOL OnReflectedClick();
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnEnable(BOOL bEnable);
    void OnCancelMode();
    UINT OnGetDlgCode();
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

    // A sound: a copied file or resource name (or a resource ordinal), its module and flags.
    struct Sound {
        std::string name;
        WORD ordinal = 0;
        HMODULE module = nullptr;
        DWORD flags = 0;
        bool set = false;
    };

    void EndHover();
    void PlayButtonSound(const Sound& sound) const;
    void EnsureToolTip();
    void Repaint(BOOL repaint);
    CRect PlaceImage(BOOL hasCaption, const CRect& item, CRect* caption, BOOL pressed, int w, int h) const;
    int ImageIndex(BOOL pressed, bool hasSecond) const;
    void TakeSnapshot(CDC* source, const CRect& at);
    void DiscardSnapshot();
    void PaintSnapshot(CDC* dc, const CRect& rect);
    static HICON CopyIcon(HICON icon, bool dark);
    static HBITMAP CopyBitmap(HBITMAP bitmap, COLORREF keep, bool dark);
    static BOOL MakeMask(BitmapImage& image);
    static bool ReadIconSize(HICON icon, int& width, int& height);

public:
    BOOL m_flatLook;
    BOOL m_mouseOver;
    BOOL m_trackInactive;
    BOOL m_transparent;
    BOOL m_pressed;
    BOOL m_focused;
    BOOL m_disabled;
    BOOL m_defaultButton;
    BOOL m_checkBox;
    int m_checkState;
    UINT m_buttonKind;
    BYTE m_imageAlign;
    BOOL m_borderOn;
    BOOL m_focusOnFlat;
    CPoint m_pressShift;
    CPoint m_imageMargin;
    BOOL m_greyWhenDisabled;
    COLORREF m_stateColors[BTN_COLORS];
    CFont m_textFont;
    CToolTipCtrl m_tipCtrl;
    DWORD m_tipStyle;
    HCURSOR m_buttonCursor;
    HMENU m_popupMenu;
    HWND m_menuNotifyWnd;
    BOOL m_menuShown;
    struct MenuNotify {
        HWND wnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } m_menuNotify;
    std::string m_link;
    Sound m_sounds[2];
    IconImage m_iconImages[2];
    BitmapImage m_bitmapImages[2];
    // What the icons were loaded from, while they are: asking for the same resources again
    // keeps them (each load and destroy costs the system time and memory).
    struct IconSource {
        HINSTANCE module;
        int id, width, height, secondId, secondWidth, secondHeight;
        bool operator==(const IconSource& o) const
        {
            return module == o.module && id == o.id && width == o.width && height == o.height &&
                   secondId == o.secondId && secondWidth == o.secondWidth && secondHeight == o.secondHeight;
        }
    };
    IconSource m_iconSource = {};
    bool m_iconsLoaded = false;
    bool m_iconsShown = false;  // the icons are ShowIcons', not the button's

protected:
    CDC m_snapshotDC;
    CBitmap m_snapshotBitmap;
    HGDIOBJ m_snapshotOld;
    BOOL m_focusLostByDisable;      // the focus went away because the button was being disabled
};
