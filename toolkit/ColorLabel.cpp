// The colour label: its font, colours, edge and border, blinking on a timer, and the link
// mode that opens its text with the shell on a click.
#include "ColorLabel.h"

#include <shellapi.h>

// Draws a static control in its own font and colours by answering the reflected colour message,
// and blinks its text or background on one timer. The setters change a LOGFONT, a brush, a colour
// or a window style; the font setters all end in FontChanged, which rebuilds the font and redraws.
// Both kinds of blinking share the timer and the phase flag, so each start first stops the blink
// that is running. The label owns its font and both brushes, but not the cursor it is given.
IMPLEMENT_DYNAMIC(ColorLabel, AlignLabel)

BEGIN_MESSAGE_MAP(ColorLabel, AlignLabel)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

ColorLabel::ColorLabel()
    : m_textColor(RGB(0, 0, 0xFF)), m_bkBrush(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE))),
      m_flashBrush(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE))), m_logFont(), m_flashPhase(FALSE),
      m_timerOn(FALSE), m_flashKind(FLASH_NONE), m_labelCursor(nullptr)
{
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof m_logFont, &m_logFont);
    m_labelFont.CreateFontIndirect(&m_logFont);
}

ColorLabel::~ColorLabel()
{
    m_labelFont.DeleteObject();
    ::DeleteObject(m_bkBrush);
    ::DeleteObject(m_flashBrush);   // one brush per label, not only the background's
}

// The font is also the control's own (WM_SETFONT): the static control selects that font
// after the colour message, so a font chosen only there would not be the one drawn.
void ColorLabel::RecreateFont()
{
    // The order matters: the control gets the new font before the old one is deleted, so it never
    // holds a dead handle. Detach then hands the new handle to m_labelFont; otherwise the local
    // CFont would delete it on return.
    CFont font;
    font.CreateFontIndirect(&m_logFont);
    if (GetSafeHwnd())
        SetFont(&font, FALSE);
    m_labelFont.DeleteObject();
    m_labelFont.Attach(font.Detach());
}

void ColorLabel::PreSubclassWindow()
{
    AlignLabel::PreSubclassWindow();
    // Font settings made before the window existed changed only m_labelFont; here they reach the
    // control.
    SetFont(&m_labelFont, FALSE);
}

void ColorLabel::Redraw()
{
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

ColorLabel& ColorLabel::FontChanged()
{
    RecreateFont();
    Redraw();
    return *this;
}

ColorLabel& ColorLabel::SetCharHeight(int height)
{
    // A negative lfHeight asks for the height of the characters, a positive one for that of the
    // cell with its internal leading: 20 is stored as -20.
    m_logFont.lfHeight = -height;
    return FontChanged();
}

ColorLabel& ColorLabel::SetFaceName(LPCSTR name)
{
    // Longer names are cut to what the LOGFONT holds.
    lstrcpynA(m_logFont.lfFaceName, name ? name : "", LF_FACESIZE);
    return FontChanged();
}

ColorLabel& ColorLabel::SetBackgroundColor(COLORREF colour)
{
    ::DeleteObject(m_bkBrush);
    // Nothing is redrawn here, so the new colour shows at the next paint.
    m_bkBrush = ::CreateSolidBrush(colour);
    return *this;
}

ColorLabel& ColorLabel::ShowStaticEdge(BOOL show)
{
    if (GetSafeHwnd())
        ModifyStyleEx(show ? 0 : WS_EX_STATICEDGE, show ? WS_EX_STATICEDGE : 0, SWP_FRAMECHANGED);
    return *this;
}

ColorLabel& ColorLabel::SetLabelText(LPCSTR text)
{
    SetWindowText(text);
    return *this;
}

ColorLabel& ColorLabel::SetForegroundColor(COLORREF colour)
{
    m_textColor = colour;
    Redraw();
    return *this;
}

ColorLabel& ColorLabel::SetBoldFace(BOOL bold)
{
    m_logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return FontChanged();
}

ColorLabel& ColorLabel::SetUnderlined(BOOL underlined)
{
    // lfUnderline is a single byte, so the BOOL is reduced to 1 or 0; stored directly, a value
    // such as 256 would be cut to 0.
    m_logFont.lfUnderline = underlined ? TRUE : FALSE;
    return FontChanged();
}

ColorLabel& ColorLabel::SetItalicFace(BOOL italic)
{
    m_logFont.lfItalic = italic ? TRUE : FALSE;
    return FontChanged();
}

ColorLabel& ColorLabel::ShowBorder(BOOL show)
{
    if (GetSafeHwnd())
        ModifyStyle(show ? 0 : WS_BORDER, show ? WS_BORDER : 0, SWP_FRAMECHANGED);
    return *this;
}

void ColorLabel::StopBlinking()
{
    if (!m_timerOn)
        return;
    if (GetSafeHwnd()) {
        KillTimer(FLASH_TIMER);
        if (m_flashKind == FLASH_TEXT)
            SetWindowText(m_savedText);
    }
    // The kind is noted before it is reset, and the repaint is asked for after the reset, so that
    // CtlColor answers with the normal brush.
    const bool background = m_flashKind == FLASH_BACKGROUND;
    m_timerOn = FALSE;
    m_flashKind = FLASH_NONE;
    m_flashPhase = FALSE;
    if (background && GetSafeHwnd())
        Invalidate(FALSE);
}

ColorLabel& ColorLabel::BlinkText(BOOL on)
{
    // Stopping first puts back the text of a running blink. Otherwise a second call in the blank
    // half would save an empty text as the one to restore.
    StopBlinking();
    if (on && GetSafeHwnd()) {
        GetWindowText(m_savedText);
        m_flashPhase = FALSE;
        m_timerOn = TRUE;
        SetTimer(FLASH_TIMER, FLASH_PERIOD);
        m_flashKind = FLASH_TEXT;
    }
    return *this;
}

ColorLabel& ColorLabel::BlinkBackground(BOOL on)
{
    StopBlinking();
    if (on && GetSafeHwnd()) {
        m_flashPhase = FALSE;
        m_timerOn = TRUE;
        SetTimer(FLASH_TIMER, FLASH_PERIOD);
        m_flashKind = FLASH_BACKGROUND;
    }
    return *this;
}

ColorLabel& ColorLabel::SetLinkMode(BOOL link)
{
    if (GetSafeHwnd())
        ModifyStyle(link ? 0 : SS_NOTIFY, link ? SS_NOTIFY : 0);
    return *this;
}

ColorLabel& ColorLabel::SetLabelCursor(HCURSOR cursor)
{
    m_labelCursor = cursor;
    return *this;
}

HBRUSH ColorLabel::CtlColor(CDC* pDC, UINT)
{
    pDC->SelectObject(&m_labelFont);
    pDC->SetTextColor(m_textColor);
    pDC->SetBkMode(TRANSPARENT);
    // The phase starts FALSE, so the flash brush comes first; the first tick turns to the normal
    // brush and the second back again.
    if (m_flashKind == FLASH_BACKGROUND && !m_flashPhase)
        return m_flashBrush;
    return m_bkBrush;
}

void ColorLabel::OnTimer(UINT_PTR nIDEvent)
{
    const BOOL wasOn = m_flashPhase;
    m_flashPhase = !m_flashPhase;
    if (m_flashKind == FLASH_TEXT) {
        // The old phase chooses the text: the first tick finds FALSE and blanks the label, the
        // second finds TRUE and restores the saved text.
        SetWindowText(wasOn ? m_savedText : CString());
    } else if (m_flashKind == FLASH_BACKGROUND) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    AlignLabel::OnTimer(nIDEvent);
}

void ColorLabel::OnLButtonDown(UINT nFlags, CPoint point)
{
    CString text;
    GetWindowText(text);
    ::ShellExecuteA(nullptr, "open", text, nullptr, nullptr, SW_SHOWNORMAL);
    AlignLabel::OnLButtonDown(nFlags, point);
}

BOOL ColorLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_labelCursor) {
        ::SetCursor(m_labelCursor);
        // TRUE ends the handling of the message, so the default cursor is not set over this one.
        return TRUE;
    }
    return AlignLabel::OnSetCursor(pWnd, nHitTest, message);
}
