// The owner-drawn flat button: state, setters and message handlers. Its painting is in
// CFlatButtonPaint.cpp, its images and transparent background in CFlatButtonImages.cpp.
#include "CFlatButton.h"

#include <mmsystem.h>
#include <shellapi.h>

// Keeps the state of an owner-drawn button and turns window messages into state changes followed
// by a repaint. The window is switched to owner-draw when it is attached, so the button kind, the
// default mark and the check state live in members that the message handlers answer from. Setters
// change a member and repaint on request, reporting a BUTTON_ code. Mouse moves light the button,
// and leaving, losing focus, disabling, deactivation or a cancelled mode put it out through
// EndHover. A click toggles a check box, opens a menu or starts a link, in that order of
// preference.
IMPLEMENT_DYNAMIC(CFlatButton, AlignButton)

BEGIN_MESSAGE_MAP(CFlatButton, AlignButton)
    ON_WM_SETCURSOR()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_SYSCOLORCHANGE()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_CANCELMODE()
    ON_WM_GETDLGCODE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
END_MESSAGE_MAP()

CFlatButton::CFlatButton()
    : m_flatLook(TRUE), m_mouseOver(FALSE), m_trackInactive(TRUE), m_transparent(FALSE), m_pressed(FALSE),
      m_focused(FALSE), m_disabled(FALSE), m_defaultButton(FALSE), m_checkBox(FALSE), m_checkState(0),
      m_buttonKind(31), m_imageAlign(ALIGN_IMAGE_LEFT), m_borderOn(TRUE), m_focusOnFlat(FALSE), m_pressShift(1, 1),
      m_imageMargin(3, 3), m_greyWhenDisabled(TRUE), m_tipStyle(0), m_buttonCursor(nullptr), m_popupMenu(nullptr),
      m_menuNotifyWnd(nullptr), m_menuShown(FALSE), m_menuNotify{}, m_iconImages{}, m_bitmapImages{},
      m_snapshotOld(nullptr), m_focusLostByDisable(FALSE)
{
    LOGFONTA lf = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // The stock font is copied into a font of the button's own, because CopyTextFont and the
    // destructor delete m_textFont.
    m_textFont.CreateFontIndirect(&lf);
    // Fills the colour table, which the initializer list leaves out. No repaint is asked for, as
    // there is no window yet.
    ResetColors(FALSE);
}

CFlatButton::~CFlatButton()
{
    m_textFont.DeleteObject();
    ReleaseImages(TRUE);
    // The cursor was loaded without LR_SHARED and the menu belongs to no window, so Windows would
    // free neither when the button's window goes.
    if (m_buttonCursor)
        ::DestroyCursor(m_buttonCursor);
    if (m_popupMenu)
        ::DestroyMenu(m_popupMenu);
    if (m_tipCtrl.GetSafeHwnd())
        m_tipCtrl.DestroyWindow();
    DiscardSnapshot();
}

// The window check lets the setters run before the button is attached to a window; the stored
// values then wait for the first painting.
void CFlatButton::Repaint(BOOL repaint)
{
    if (repaint && GetSafeHwnd())
        Invalidate();
}

// ---- colours and look ----------------------------------------------------------------------

int CFlatButton::SetStateColor(BYTE index, COLORREF colour, BOOL repaint)
{
    if (index >= BTN_COLORS)
        return BUTTON_BAD_INDEX;
    m_stateColors[index] = colour;
    Repaint(repaint);
    return BUTTON_OK;
}

// A null colour pointer is allowed and leaves just the index check.
int CFlatButton::GetStateColor(BYTE index, COLORREF* colour) const
{
    if (index >= BTN_COLORS)
        return BUTTON_BAD_INDEX;
    if (colour)
        *colour = m_stateColors[index];
    return BUTTON_OK;
}

// Lightens or darkens one colour by the same amount in all three channels, so that the differences
// between them, and with them the tint, survive. The channel nearest its limit cuts the shift for
// the others.
int CFlatButton::ShiftStateColor(BYTE index, short offset, BOOL repaint)
{
    if (index >= BTN_COLORS)
        return BUTTON_BAD_INDEX;
    if (offset < -255 || offset > 255)
        return BUTTON_BAD_ARGUMENT;
    COLORREF c = m_stateColors[index];
    int channels[3] = { GetRValue(c), GetGValue(c), GetBValue(c) };
    int shift = offset;
    // For RGB(240, 100, 20) an offset of 30 is cut to 15 by the red channel and gives RGB(255,
    // 115, 35); an offset of -30 is cut to -20 by the blue one and gives RGB(220, 80, 0).
    for (int ch : channels)
        shift = offset > 0 ? std::min(shift, 255 - ch) : std::max(shift, -ch);
    m_stateColors[index] = RGB(channels[0] + shift, channels[1] + shift, channels[2] + shift);
    Repaint(repaint);
    return BUTTON_OK;
}

int CFlatButton::ResetColors(BOOL repaint)
{
    // Colours come in pairs: even indexes are backgrounds and start as the button face, odd ones
    // are texts and start as the button text colour.
    for (int i = 0; i < BTN_COLORS; ++i)
        m_stateColors[i] = ::GetSysColor(i % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT);
    Repaint(repaint);
    return BUTTON_OK;
}

int CFlatButton::EnableBorder(BOOL on, BOOL repaint)
{
    m_borderOn = on;
    Repaint(repaint);
    return BUTTON_OK;
}

int CFlatButton::SetFlatLook(BOOL flat, BOOL repaint)
{
    m_flatLook = flat;
    Repaint(repaint);
    return BUTTON_OK;
}

int CFlatButton::EnableFlatFocus(BOOL on, BOOL repaint)
{
    m_focusOnFlat = on;
    Repaint(repaint);
    return BUTTON_OK;
}

int CFlatButton::SetTrackWhenInactive(BOOL on)
{
    m_trackInactive = on;
    return BUTTON_OK;
}

int CFlatButton::SetPressedOffsetStyle(BYTE style, BOOL repaint)
{
    if (style == 0)
        m_pressShift = CPoint(1, 1);
    else if (style == 1)
        m_pressShift = CPoint(0, 2);
    else
        return BUTTON_BAD_PRESS_STYLE;
    Repaint(repaint);
    return BUTTON_OK;
}

// Copies the font's description, so the caller keeps its own font and may delete it afterwards. A
// null or unreadable font is refused before the current one is deleted.
int CFlatButton::CopyTextFont(CFont* font)
{
    LOGFONTA lf = {};
    if (!font || !font->GetLogFont(&lf))
        return BUTTON_BAD_ARGUMENT;
    m_textFont.DeleteObject();
    return m_textFont.CreateFontIndirect(&lf) ? BUTTON_OK : BUTTON_BAD_RESOURCE;
}

// Any non-zero value is stored as 1. On a button that is not a check box the call changes nothing
// and still answers BUTTON_OK.
int CFlatButton::SetCheckState(int check, BOOL repaint)
{
    if (m_checkBox) {
        m_checkState = check != 0;
        Repaint(repaint);
    }
    return BUTTON_OK;
}

// ---- cursor, tooltip, menu, link, sounds ----------------------------------------------------

int CFlatButton::LoadButtonCursor(UINT id, BOOL repaint)
{
    // The old cursor goes before the new one is looked up, so id 0 just removes it, and after a
    // failed load OnSetCursor falls back to the base class.
    if (m_buttonCursor) {
        ::DestroyCursor(m_buttonCursor);
        m_buttonCursor = nullptr;
    }
    if (id == 0)
        return BUTTON_OK;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_GROUP_CURSOR);
    m_buttonCursor = static_cast<HCURSOR>(::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, 0));
    if (!m_buttonCursor)
        return BUTTON_BAD_RESOURCE;
    Repaint(repaint);
    return BUTTON_OK;
}

// Creates the tooltip window on first need, once the button has a window. m_tipStyle is read here
// only, so UseBalloonToolTip has to be called before this point to have an effect.
void CFlatButton::EnsureToolTip()
{
    if (m_tipCtrl.GetSafeHwnd() || !GetSafeHwnd())
        return;
    if (m_tipCtrl.Create(this, m_tipStyle)) {
        m_tipCtrl.Activate(FALSE);
        // Setting a maximum width also lets the tip break its text into several lines.
        m_tipCtrl.SetMaxTipWidth(400);
    }
}

void CFlatButton::SetToolTip(LPCSTR text, BOOL activate)
{
    if (!text)
        return;
    EnsureToolTip();
    if (!m_tipCtrl.GetSafeHwnd())
        return;
    // The whole button is one tool with id 1. It is added once, and later calls just replace its
    // text.
    if (m_tipCtrl.GetToolCount() == 0) {
        CRect client;
        GetClientRect(&client);
        m_tipCtrl.AddTool(this, text, &client, 1);
    }
    m_tipCtrl.UpdateTipText(text, this, 1);
    m_tipCtrl.Activate(activate);
}

void CFlatButton::SetToolTipFromResource(UINT id, BOOL activate)
{
    char text[1024] = "";
    // String resources are stored in blocks of 16 numbered from 1, and the module is searched by
    // block: string 100 lies in block (100 >> 4) + 1 = 7.
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA((id >> 4) + 1), RT_STRING);
    if (::LoadStringA(module, id, text, sizeof text) > 0)
        SetToolTip(text, activate);
}

void CFlatButton::EnableToolTip(BOOL activate)
{
    if (m_tipCtrl.GetSafeHwnd() && m_tipCtrl.GetToolCount() > 0)
        m_tipCtrl.Activate(activate);
}

int CFlatButton::UseBalloonToolTip()
{
    m_tipStyle |= TTS_BALLOON;
    return BUTTON_OK;
}

int CFlatButton::SetLink(LPCSTR link)
{
    m_link = link ? link : "";
    return BUTTON_OK;
}

// Id 0 removes the menu. The window given here owns the popup and receives the chosen command.
int CFlatButton::LoadButtonMenu(UINT id, HWND notifyWnd, BOOL repaint)
{
    if (m_popupMenu) {
        ::DestroyMenu(m_popupMenu);
        m_popupMenu = nullptr;
        m_menuNotifyWnd = nullptr;
        m_menuShown = FALSE;
    }
    if (id) {
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_MENU);
        m_popupMenu = ::LoadMenuA(module, MAKEINTRESOURCEA(id));
        if (!m_popupMenu)
            return BUTTON_BAD_RESOURCE;
        m_menuNotifyWnd = notifyWnd;
    }
    Repaint(repaint);
    return BUTTON_OK;
}

// The message is sent right before the menu opens, with the submenu handle as its wParam, so the
// receiver can still adjust the items.
int CFlatButton::SetMenuNotify(HWND wnd, UINT message, LPARAM lParam)
{
    m_menuNotify.wnd = wnd;
    m_menuNotify.message = message;
    m_menuNotify.lParam = lParam;
    return BUTTON_OK;
}

// Slot 1 is played on a click and slot 0 when the mouse enters. The slot is cleared first, so a
// null name switches that sound off.
int CFlatButton::SetButtonSound(LPCSTR name, HMODULE module, BOOL onClick, BOOL async)
{
    Sound& sound = m_sounds[onClick ? 1 : 0];
    sound = Sound();
    if (!name)
        return BUTTON_OK;
    // A name made by MAKEINTRESOURCE is a number and not a string; it must be kept as an ordinal,
    // since copying it as text would read from an invalid address.
    if (IS_INTRESOURCE(name))
        sound.ordinal = LOWORD(reinterpret_cast<UINT_PTR>(name));
    else
        sound.name = name;
    sound.module = module;
    sound.flags = (module ? SND_RESOURCE : SND_FILENAME) | SND_NOWAIT | SND_NODEFAULT | (async ? SND_ASYNC : 0);
    sound.set = true;
    return BUTTON_OK;
}

void CFlatButton::PlayButtonSound(const Sound& sound) const
{
    if (!sound.set)
        return;
    LPCSTR name = sound.ordinal ? MAKEINTRESOURCEA(sound.ordinal) : sound.name.c_str();
    ::PlaySoundA(name, sound.module, sound.flags);
}

// ---- window attachment and messages ---------------------------------------------------------

void CFlatButton::PreSubclassWindow()
{
    DWORD style = GetStyle();
    // The kind must be read before ModifyStyle below, which overwrites these type bits with
    // BS_OWNERDRAW.
    m_buttonKind = style & BS_TYPEMASK;
    if (style & BS_CHECKBOX)
        m_checkBox = TRUE;
    // The default mark shares the type bits with owner-draw and cannot stay in the style, so it
    // moves to m_defaultButton, from which OnGetDlgCode reports it.
    if (m_buttonKind == BS_DEFPUSHBUTTON) {
        m_defaultButton = TRUE;
        m_buttonKind = BS_PUSHBUTTON;
    }
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    AlignButton::PreSubclassWindow();
}

BOOL CFlatButton::PreTranslateMessage(MSG* pMsg)
{
    EnsureToolTip();
    // The tooltip gets no mouse messages of its own for the button; it shows up only if they are
    // relayed to it.
    if (m_tipCtrl.GetSafeHwnd())
        m_tipCtrl.RelayEvent(pMsg);
    if (pMsg->message == WM_LBUTTONDBLCLK)
        pMsg->message = WM_LBUTTONDOWN;
    return AlignButton::PreTranslateMessage(pMsg);
}

LRESULT CFlatButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A loop that pre-translates nothing (the host's, for an embedded dialog) still turns a
    // quick second touch into a second press.
    if (message == WM_LBUTTONDBLCLK)
        message = WM_LBUTTONDOWN;
    return AlignButton::WindowProc(message, wParam, lParam);
}

BOOL CFlatButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_buttonCursor) {
        ::SetCursor(m_buttonCursor);
        return TRUE;
    }
    return AlignButton::OnSetCursor(pWnd, nHitTest, message);
}

void CFlatButton::OnKillFocus(CWnd* pNewWnd)
{
    // Disabling a focused button takes the focus to nowhere before WM_ENABLE arrives.
    if (!pNewWnd && (GetStyle() & WS_DISABLED))
        m_focusLostByDisable = TRUE;
    AlignButton::OnKillFocus(pNewWnd);
    EndHover();
}

// The common end of the lit state. It does nothing when the button is not lit, so several handlers
// may call it for the same event without extra painting.
void CFlatButton::EndHover()
{
    if (m_flatLook && m_mouseOver) {
        m_mouseOver = FALSE;
        Invalidate();
    }
}

void CFlatButton::OnMouseMove(UINT nFlags, CPoint point)
{
    // The base class needs the point in client coordinates, so it runs before the conversion to
    // screen coordinates that WindowFromPoint expects.
    AlignButton::OnMouseMove(nFlags, point);
    ClientToScreen(&point);
    HWND under = ::WindowFromPoint(point);
    if ((nFlags & MK_LBUTTON) && !m_mouseOver)
        return;     // a drag that enters the button does not light it
    if (!m_flatLook)
        return;
    // With m_trackInactive set the button's own handle stands in and the test below passes.
    // Otherwise GetActiveWindow is null while no window of this thread is active, and the button
    // stays unlit.
    HWND active = m_trackInactive ? m_hWnd : ::GetActiveWindow();
    if (under == m_hWnd && active) {
        // Further moves inside a lit button end here, so the sound plays and the leave notice is
        // requested once per entry. Windows drops the request when WM_MOUSELEAVE is delivered,
        // hence a new one each time.
        if (!m_mouseOver) {
            m_mouseOver = TRUE;
            Invalidate();
            PlayButtonSound(m_sounds[0]);
            TRACKMOUSEEVENT tme = { sizeof tme, TME_LEAVE, m_hWnd, 0 };
            ::_TrackMouseEvent(&tme);
        }
    } else {
        // Reached while the mouse is captured and has moved off the button, when moves still
        // arrive here.
        EndHover();
    }
}

// Goes back to the system colours, which also replaces colours set through SetStateColor.
void CFlatButton::OnSysColorChange()
{
    AlignButton::OnSysColorChange();
    DiscardSnapshot();
    ResetColors(TRUE);
}

BOOL CFlatButton::OnReflectedClick()
{
    SetFocus();
    PlayButtonSound(m_sounds[1]);
    if (m_checkBox) {
        m_checkState = m_checkState ? 0 : 1;
        Invalidate();
    } else if (m_popupMenu) {
        CRect r;
        GetWindowRect(&r);
        // The flag is set for exactly the time the menu is open, with a repaint at either end.
        m_menuShown = TRUE;
        Invalidate();
        HMENU sub = ::GetSubMenu(m_popupMenu, 0);
        if (m_menuNotify.wnd)
            ::SendMessageA(m_menuNotify.wnd, m_menuNotify.message, reinterpret_cast<WPARAM>(sub), m_menuNotify.lParam);
        // TPM_RETURNCMD makes the call wait and return the chosen id, or 0 when the menu was
        // dismissed. The command is then posted, so it is handled after this click is finished.
        UINT command = static_cast<UINT>(::TrackPopupMenu(sub, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, r.left,
                                                          r.bottom, 0, m_menuNotifyWnd, nullptr));
        m_menuShown = FALSE;
        Invalidate();
        if (command)
            ::PostMessageA(m_menuNotifyWnd, WM_COMMAND, MAKEWPARAM(LOWORD(command), 0), 0);
    } else if (!m_link.empty()) {
        SHELLEXECUTEINFOA sei = {};
        sei.cbSize = sizeof sei;
        // No error box appears when the link cannot be opened.
        sei.fMask = SEE_MASK_FLAG_NO_UI;
        sei.lpVerb = "open";
        sei.lpFile = m_link.c_str();
        sei.nShow = SW_SHOWMAXIMIZED;
        ::ShellExecuteExA(&sei);
    }
    return FALSE;   // the parent sees BN_CLICKED too
}

void CFlatButton::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    AlignButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        EndHover();
}

void CFlatButton::OnEnable(BOOL bEnable)
{
    AlignButton::OnEnable(bEnable);
    if (!bEnable) {
        // Only a button that had the focus hands it on; another control keeps it.
        if (m_focusLostByDisable || ::GetFocus() == m_hWnd) {
            CWnd* parent = GetParent();
            if (parent) {
                // With no other tab stop the search comes back to this button or finds nothing,
                // and the parent takes the focus.
                HWND next = ::GetNextDlgTabItem(parent->m_hWnd, m_hWnd, FALSE);
                ::SetFocus(next && next != m_hWnd ? next : parent->m_hWnd);
            }
        }
        EndHover();
    }
    // Cleared on enabling too, so that a past loss of focus does not move the focus at a later
    // disabling.
    m_focusLostByDisable = FALSE;
}

void CFlatButton::OnCancelMode()
{
    AlignButton::OnCancelMode();
    EndHover();
}

UINT CFlatButton::OnGetDlgCode()
{
    UINT code = AlignButton::OnGetDlgCode();
    return code | (m_defaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// A non-null answer keeps the parent from choosing a brush, and the null brush leaves the
// background unpainted.
HBRUSH CFlatButton::CtlColor(CDC*, UINT)
{
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// A dialog moves its default mark with this message, whose type bits would replace owner-draw.
// BS_DEFPUSHBUTTON is therefore noted in m_defaultButton and passed on as BS_OWNERDRAW.
LRESULT CFlatButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    UINT type = static_cast<UINT>(wParam) & BS_TYPEMASK;
    if (type == BS_DEFPUSHBUTTON)
        m_defaultButton = TRUE;
    else if (type == BS_PUSHBUTTON)
        m_defaultButton = FALSE;
    WPARAM style = (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW;
    return DefWindowProc(BM_SETSTYLE, style, lParam);
}

LRESULT CFlatButton::OnMouseLeave(WPARAM, LPARAM)
{
    EndHover();
    return 0;
}

// As with a standard check box, the state it already shows is not painted again: a dialog's
// data exchange sends it on every update.
LRESULT CFlatButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    // There are two states only, so an indeterminate check counts as checked.
    const int check = wParam == BST_CHECKED || wParam == BST_INDETERMINATE ? 1 : 0;
    SetCheckState(check, check != m_checkState);
    return 0;
}

LRESULT CFlatButton::OnGetCheck(WPARAM, LPARAM)
{
    return GetCheckState();
}
