// The styled label: state, messages and painting through LabelTextRenderer.
#include "StyledLabel.h"
#include "LabelTextRenderer.h"

#include <shellapi.h>

// CStatic carries no run-time class of its own: the chain names CWnd.
IMPLEMENT_DYNAMIC(StyledLabel, CWnd)

BEGIN_MESSAGE_MAP(StyledLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_ENABLE()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

StyledLabel::StyledLabel()
    : m_bkColour(::GetSysColor(COLOR_BTNFACE)), m_systemBk(TRUE), m_textBkColour(::GetSysColor(COLOR_BTNFACE)),
      m_textBkFollows(TRUE), m_textColour(::GetSysColor(COLOR_WINDOWTEXT)),
      m_normalTextColour(::GetSysColor(COLOR_WINDOWTEXT)), m_hoverColour(::GetSysColor(COLOR_HIGHLIGHT)),
      m_systemText(TRUE), m_link(FALSE), m_etched(FALSE), m_hoverOn(FALSE), m_hoverNeedsTip(FALSE),
      m_vertical(FALSE), m_tracking(FALSE), m_textBlink(FALSE), m_bkBlink(FALSE), m_textHidden(FALSE),
      m_bkDark(FALSE), m_tipOn(FALSE), m_lowerCase(FALSE), m_upperCase(FALSE), m_stretch(FALSE), m_logFont(),
      m_cursor(nullptr), m_bitmap(nullptr), m_align(ALIGN_LEFT | ALIGN_TOP), m_rotation(0), m_ownText(FALSE)
{
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof m_logFont, &m_logFont);
    m_labelFont.CreateFontIndirect(&m_logFont);
}

// The label owns its font and its bitmap, which LoadLabelBitmap loads unshared. The cursor is not
// destroyed: LoadCursorA gives a shared one, and a handle passed to SetCursorHandle stays the
// caller's.
StyledLabel::~StyledLabel()
{
    m_tip.Detach();
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
    m_labelFont.DeleteObject();
}

// "abc" becomes "a\nb\nc"; an empty text stays empty and a single character gets no line break.
CString StyledLabel::VerticalForm(const CString& text)
{
    CString form;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (i)
            form += "\n";
        form += text[i];
    }
    return form;
}

void StyledLabel::Redraw()
{
    // Without a window there is nothing to repaint; state set earlier shows at the first paint.
    // RDW_UPDATENOW paints before this call returns.
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

void StyledLabel::RebuildFont()
{
    // A CFont must be empty before a new font is created in it. Paint puts the DC's former font
    // back before it returns, so no DC still holds the font deleted here.
    m_labelFont.DeleteObject();
    m_labelFont.CreateFontIndirect(&m_logFont);
    Redraw();
}

void StyledLabel::SetOwnWindowText(const CString& text)
{
    if (!GetSafeHwnd())
        return;
    // SetWindowText sends WM_SETTEXT straight to WindowProc, which leaves m_text alone while this
    // flag is set. Without it the vertical form, or the empty text of a blink's hidden phase,
    // would replace the real text.
    m_ownText = TRUE;
    SetWindowText(text);
    m_ownText = FALSE;
}

void StyledLabel::SetTextColourNow(COLORREF colour)
{
    m_textColour = colour;
    Redraw();
}

// ---- setters --------------------------------------------------------------------------------

template <typename Change>
StyledLabel& StyledLabel::Set(Change change, After after)
{
    // The change is finished before Set returns, so the setters' lambdas may capture their
    // arguments by reference. NEW_FONT needs no REDRAW, as RebuildFont repaints.
    change();
    if (after == NEW_FONT)
        RebuildFont();
    else if (after == REDRAW)
        Redraw();
    return *this;
}

StyledLabel& StyledLabel::SetLabelText(LPCSTR text)
{
    return Set([&] {
        m_text = text ? text : "";
        SetOwnWindowText(m_vertical ? VerticalForm(m_text) : m_text);
    });
}

StyledLabel& StyledLabel::SetBackgroundColour(COLORREF colour)
{
    return Set([&] {
        m_bkColour = colour;
        m_systemBk = FALSE;
    });
}

StyledLabel& StyledLabel::UseSystemBackground()
{
    return Set([&] {
        m_bkColour = ::GetSysColor(COLOR_BTNFACE);
        // While this is set, Paint asks Windows for the button-face colour each time, so new
        // system colours are picked up without another call.
        m_systemBk = TRUE;
    });
}

StyledLabel& StyledLabel::SetTextBackgroundColour(COLORREF colour)
{
    return Set([&] {
        m_textBkFollows = FALSE;
        m_textBkColour = colour;
    });
}

StyledLabel& StyledLabel::UseLabelBackgroundForText()
{
    return Set([&] {
        m_textBkFollows = TRUE;
        m_textBkColour = ::GetSysColor(COLOR_BTNFACE);
    });
}

StyledLabel& StyledLabel::SetTextColour(COLORREF colour)
{
    return Set([&] {
        // Both colours change together; otherwise the next WM_MOUSELEAVE with hover on would bring
        // the former colour back.
        m_textColour = m_normalTextColour = colour;
        m_systemText = FALSE;
    });
}

StyledLabel& StyledLabel::UseSystemTextColour()
{
    return Set([&] {
        m_textColour = m_normalTextColour = ::GetSysColor(COLOR_WINDOWTEXT);
        m_systemText = TRUE;
    });
}

StyledLabel& StyledLabel::SetHoverColour(COLORREF colour) { return Set([&] { m_hoverColour = colour; }); }

StyledLabel& StyledLabel::EnableHoverColour(BOOL on)
{
    return Set([&] {
        // WM_MOUSELEAVE restores the colour only while m_hoverOn is set, so a label switched off
        // in mid-hover must get it back here.
        if (m_hoverOn && !on)
            SetTextColourNow(m_normalTextColour);
        m_hoverOn = on;
    }, KEEP);
}

StyledLabel& StyledLabel::SetHoverNeedsTip(BOOL on) { return Set([&] { m_hoverNeedsTip = on; }, KEEP); }

StyledLabel& StyledLabel::SetBold(BOOL bold)
{
    return Set([&] { m_logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL; }, NEW_FONT);
}

StyledLabel& StyledLabel::SetItalic(BOOL italic)
{
    return Set([&] { m_logFont.lfItalic = italic ? TRUE : FALSE; }, NEW_FONT);
}

StyledLabel& StyledLabel::SetUnderline(BOOL underline)
{
    return Set([&] { m_logFont.lfUnderline = underline ? TRUE : FALSE; }, NEW_FONT);
}

StyledLabel& StyledLabel::SetFontFace(LPCSTR face)
{
    // A null face is stored as an empty name, which leaves the choice to GDI. LF_FACESIZE is 32:
    // 31 characters and the terminator.
    return Set([&] {
        // Longer names are cut to what the LOGFONT holds.
        lstrcpynA(m_logFont.lfFaceName, face ? face : "", LF_FACESIZE);
    }, NEW_FONT);
}

StyledLabel& StyledLabel::SetFontHeight(int height) { return Set([&] { m_logFont.lfHeight = height; }, NEW_FONT); }

StyledLabel& StyledLabel::SetAlignment(int bits)
{
    // When several horizontal bits are given, the last matching test wins: left over centre,
    // centre over right. ALIGN_RIGHT | ALIGN_LEFT (4 + 1) ends as ALIGN_LEFT, with SS_RIGHT and
    // SS_CENTER both removed.
    return Set([&] {
        int horizontal = 0;
        DWORD remove = 0, add = 0;
        if (bits & ALIGN_RIGHT) {
            horizontal = ALIGN_RIGHT;
            remove = SS_CENTER;
            add = SS_RIGHT;
        }
        if (bits & ALIGN_CENTRE) {
            horizontal = ALIGN_CENTRE;
            remove = SS_RIGHT;
            add = SS_CENTER;
        }
        if (bits & ALIGN_LEFT) {
            horizontal = ALIGN_LEFT;
            remove = SS_RIGHT | SS_CENTER;
            add = 0;
        }
        if (GetSafeHwnd() && (remove || add))
            ModifyStyle(remove, add);
        // Bottom wins over middle, and middle over top. Each call replaces both groups:
        // SetAlignment(ALIGN_CENTRE) stores just 2, and GetVerticalIndex then answers 0, the top.
        const int vertical = (bits & ALIGN_BOTTOM) ? ALIGN_BOTTOM : (bits & ALIGN_MIDDLE) ? ALIGN_MIDDLE
                             : (bits & ALIGN_TOP) ? ALIGN_TOP : 0;
        m_align = horizontal | vertical;
    });
}

// The value is stored as given. Paint compares it with 0 to choose its drawing path, so 360 does
// not count as unrotated there.
StyledLabel& StyledLabel::SetRotation(int degrees) { return Set([&] { m_rotation = degrees; }); }

StyledLabel& StyledLabel::SetVerticalText(BOOL vertical)
{
    return Set([&] {
        m_vertical = vertical;
        SetOwnWindowText(vertical ? VerticalForm(m_text) : m_text);
    });
}

StyledLabel& StyledLabel::SetLowerCase(BOOL lower)
{
    return Set([&] {
        m_lowerCase = lower;
        // The two case flags exclude each other, and a call with FALSE clears the other one as
        // well. m_text itself keeps its case.
        m_upperCase = FALSE;
    });
}

StyledLabel& StyledLabel::SetUpperCase(BOOL upper)
{
    return Set([&] {
        m_upperCase = upper;
        m_lowerCase = FALSE;
    });
}

StyledLabel& StyledLabel::SetEtchedLines(BOOL etched) { return Set([&] { m_etched = etched; }); }

StyledLabel& StyledLabel::LoadLabelBitmap(int id)
{
    // The previous bitmap is freed first. Id -1 means no bitmap, and a failed load leaves m_bitmap
    // null; in both cases Paint shows the plain background.
    return Set([&] {
        if (m_bitmap) {
            ::DeleteObject(m_bitmap);
            m_bitmap = nullptr;
        }
        if (id != -1) {
            HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_BITMAP);
            m_bitmap = static_cast<HBITMAP>(::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
        }
        if (GetSafeHwnd())
            Invalidate(TRUE);
    }, KEEP);
}

StyledLabel& StyledLabel::SetStretchBitmap(BOOL stretch)
{
    return Set([&] {
        m_stretch = stretch;
        if (m_bitmap)
            Redraw();
    }, KEEP);
}

// Stores nothing, so it has no effect before the window exists. SWP_FRAMECHANGED makes Windows
// work out the non-client area again, without which the border would not appear at once.
StyledLabel& StyledLabel::ShowFrame(BOOL show)
{
    return Set([&] {
        if (GetSafeHwnd())
            ModifyStyle(show ? 0 : WS_BORDER, show ? WS_BORDER : 0, SWP_FRAMECHANGED);
    });
}

StyledLabel& StyledLabel::ShowSunkenEdge(BOOL show)
{
    return Set([&] {
        if (GetSafeHwnd())
            ModifyStyleEx(show ? 0 : WS_EX_STATICEDGE, show ? WS_EX_STATICEDGE : 0, SWP_FRAMECHANGED);
    });
}

// Sets the style bit directly, so no WM_ENABLE is sent and OnEnable does not run. Paint passes the
// bit to the renderer as m_embossed.
StyledLabel& StyledLabel::ShowDisabledLook(BOOL show)
{
    return Set([&] {
        if (GetSafeHwnd())
            ModifyStyle(show ? 0 : WS_DISABLED, show ? WS_DISABLED : 0);
    });
}

StyledLabel& StyledLabel::PulseText(BOOL on, UINT period)
{
    return Set([&] {
        // A running blink may have emptied the native window text in its hidden phase, so the text
        // is written again.
        if (m_textBlink && GetSafeHwnd()) {
            SetOwnWindowText(m_text);
            KillTimer(TEXT_TIMER);
        }
        m_textHidden = FALSE;
        if (on && GetSafeHwnd())
            SetTimer(TEXT_TIMER, period);
        else if (GetSafeHwnd())
            Invalidate(TRUE);
        m_textBlink = on;
    }, KEEP);
}

StyledLabel& StyledLabel::PulseBackground(BOOL on, UINT period)
{
    return Set([&] {
        if (m_bkBlink && GetSafeHwnd())
            KillTimer(BACKGROUND_TIMER);
        m_bkDark = FALSE;
        if (on && GetSafeHwnd())
            SetTimer(BACKGROUND_TIMER, period);
        else if (GetSafeHwnd())
            Invalidate(TRUE);
        m_bkBlink = on;
    }, KEEP);
}

StyledLabel& StyledLabel::SetLinkMode(BOOL link) { return Set([&] { m_link = link; }, KEEP); }

// The handle must stay valid as long as the label uses it. Null gives the cursor choice back to
// the base class.
StyledLabel& StyledLabel::SetCursorHandle(HCURSOR cursor) { return Set([&] { m_cursor = cursor; }, KEEP); }

StyledLabel& StyledLabel::LoadCursorResource(UINT id)
{
    return Set([&] {
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_GROUP_CURSOR);
        m_cursor = ::LoadCursorA(module, MAKEINTRESOURCEA(id));
    }, KEEP);
}

StyledLabel& StyledLabel::EnableTip(BOOL on)
{
    return Set([&] {
        m_tipOn = on;
        // The tip is attached nowhere else, and this needs the window: call it once the label has
        // been created or subclassed.
        if (on && GetSafeHwnd())
            m_tip.Attach(this);
        else
            m_tip.Detach();
    }, KEEP);
}

StyledLabel& StyledLabel::SetTipText(LPCSTR text) { return Set([&] { m_tip.SetText(text); }, KEEP); }

StyledLabel& StyledLabel::SetTipPlacement(int placement) { return Set([&] { m_tip.SetPlacement(placement); }, KEEP); }

StyledLabel& StyledLabel::SetTipNeedsButton(BOOL needs) { return Set([&] { m_tip.SetNeedsButton(needs); }, KEEP); }

StyledLabel& StyledLabel::SetTipLeftButton(BOOL left) { return Set([&] { m_tip.SetLeftButton(left); }, KEEP); }

// ---- queries --------------------------------------------------------------------------------

BOOL StyledLabel::HasBorder() const { return (GetStyle() & WS_BORDER) != 0; }
int StyledLabel::GetHorizontalFlag() const { return m_align & (ALIGN_LEFT | ALIGN_CENTRE | ALIGN_RIGHT); }
// ALIGN_LEFT, ALIGN_CENTRE and ALIGN_RIGHT (1, 2, 4) become 0, 1 and 2, the order of
// horizontalFlags in Paint. No bit counts as left.
int StyledLabel::GetHorizontalIndex() const
{
    const int h = GetHorizontalFlag();
    return h == ALIGN_CENTRE ? 1 : h == ALIGN_RIGHT ? 2 : 0;
}
int StyledLabel::GetVerticalFlag() const { return m_align & (ALIGN_TOP | ALIGN_MIDDLE | ALIGN_BOTTOM); }
int StyledLabel::GetVerticalIndex() const
{
    const int v = GetVerticalFlag();
    return v == ALIGN_MIDDLE ? 1 : v == ALIGN_BOTTOM ? 2 : 0;
}
BOOL StyledLabel::HasModalFrameBit() const { return (GetExStyle() & 1) != 0; }

// ---- window and messages --------------------------------------------------------------------

void StyledLabel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // Without SS_NOTIFY a static control answers hit tests as transparent, and the mouse messages
    // for hover, link and cursor would go to the parent.
    ModifyStyle(0, SS_NOTIFY);
    const DWORD style = GetStyle();
    int horizontal = m_align & (ALIGN_LEFT | ALIGN_CENTRE | ALIGN_RIGHT);
    int vertical = m_align & (ALIGN_TOP | ALIGN_MIDDLE | ALIGN_BOTTOM);
    // A centred or right-aligned window style overrides m_align. A left style cannot be told from
    // no choice, so the earlier horizontal setting stays.
    if ((style & SS_TYPEMASK) == SS_CENTER)
        horizontal = ALIGN_CENTRE;
    else if ((style & SS_TYPEMASK) == SS_RIGHT)
        horizontal = ALIGN_RIGHT;
    if (style & SS_CENTERIMAGE)
        vertical = ALIGN_MIDDLE;
    m_align = horizontal | vertical;
    // MFC calls this function before it installs its own window procedure, so the text comes from
    // the native control and not from the WM_GETTEXT case below. It replaces whatever m_text held.
    GetWindowText(m_text);
}

void StyledLabel::RequestTracking(DWORD flags)
{
    TRACKMOUSEEVENT tme = { sizeof tme, flags, m_hWnd, HOVER_TIME };
    ::_TrackMouseEvent(&tme);
}

LRESULT StyledLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // A label made by its class has no text yet when it is attached.
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // lpszName can be a resource ordinal in place of a pointer, so it is tested before it is
        // read as a string.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && m_text.IsEmpty())
            m_text = cs->lpszName;
        break;
    }
    case WM_MOUSEHOVER:
        if (m_hoverOn) {
            m_normalTextColour = m_textColour;
            if (!m_hoverNeedsTip || (m_tipOn && !m_tip.GetText().IsEmpty()))
                SetTextColourNow(m_hoverColour);
        }
        break;
    case WM_MOUSELEAVE:
        RequestTracking(TME_HOVER);
        // Leave tracking has ended with this message, so the next OnMouseMove must ask for it
        // again.
        m_tracking = FALSE;
        if (m_hoverOn)
            SetTextColourNow(m_normalTextColour);
        break;
    case WM_SETTEXT:
        if (!m_ownText)
            m_text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        break;
    case WM_GETTEXT:
        if (!m_ownText) {
            const int size = static_cast<int>(wParam);
            char* buffer = reinterpret_cast<char*>(lParam);
            if (size <= 0 || !buffer)
                return 0;
            // One byte is kept for the terminator: "Hello" with a size of 4 gives "Hel" and the
            // result 3. A size of 1 gives an empty string.
            const int n = std::min(m_text.GetLength(), size - 1);
            memcpy(buffer, static_cast<const char*>(m_text), static_cast<size_t>(n));
            buffer[n] = '\0';
            return n;
        }
        break;
    case WM_PRINTCLIENT:
        // Printing (screenshots) paints the label as it shows.
        if (wParam)
            Paint(*CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return 0;
    default:
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void StyledLabel::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_tracking) {
        RequestTracking(TME_HOVER | TME_LEAVE);
        m_tracking = TRUE;
    }
    CStatic::OnMouseMove(nFlags, point);
}

void StyledLabel::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The shell gets m_text itself, so the vertical form, the case flags and a hidden blink phase
    // do not alter what is opened.
    if (m_link)
        ::ShellExecuteA(nullptr, "open", m_text, nullptr, nullptr, SW_SHOWNORMAL);
    CStatic::OnLButtonDown(nFlags, point);
}

BOOL StyledLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_cursor) {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

void StyledLabel::OnEnable(BOOL bEnable)
{
    // Drawing is off while the base class handles the change, so the control's own picture does
    // not flash up. Turning it on does not repaint, hence the Invalidate.
    SendMessage(WM_SETREDRAW, FALSE);
    CStatic::OnEnable(bEnable);
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate(TRUE);
}

BOOL StyledLabel::OnEraseBkgnd(CDC* pDC)
{
    return CStatic::OnEraseBkgnd(pDC);
}

HBRUSH StyledLabel::CtlColor(CDC*, UINT)
{
    // A null brush tells MFC that the reflected message was not handled here, so the parent's
    // OnCtlColor decides. Paint does not use the brush.
    return nullptr;
}

void StyledLabel::OnTimer(UINT_PTR nIDEvent)
{
    // A WM_TIMER already in the queue survives KillTimer; the flag keeps such a late tick from
    // hiding text that has stopped blinking.
    if (nIDEvent == TEXT_TIMER && m_textBlink) {
        m_textHidden = !m_textHidden;
        SetOwnWindowText(m_textHidden ? CString() : m_text);
        // Both phases repaint: the label paints its own copy of the text, which it leaves
        // out while hidden.
        Invalidate(FALSE);
    } else if (nIDEvent == BACKGROUND_TIMER && m_bkBlink) {
        m_bkDark = !m_bkDark;
        Invalidate(TRUE);
    }
    CStatic::OnTimer(nIDEvent);
}

CString StyledLabel::PaintedText() const
{
    if (m_textBlink && m_textHidden)
        return CString();
    CString text = m_vertical ? VerticalForm(m_text) : m_text;
    if (m_lowerCase)
        text.MakeLower();
    else if (m_upperCase)
        text.MakeUpper();
    return text;
}

void StyledLabel::OnPaint()
{
    CPaintDC dc(this);
    Paint(dc);
}

void StyledLabel::Paint(CDC& dc)
{
    // The layers go on in order, fill, bitmap, text, since each covers the one before.
    // WM_PRINTCLIENT comes here too, with its own DC.
    CRect client;
    GetClientRect(&client);
    const CString text = PaintedText();
    const int horizontal = GetHorizontalIndex();
    const int vertical = GetVerticalIndex();
    HGDIOBJ oldFont = dc.SelectObject(static_cast<HGDIOBJ>(m_labelFont.m_hObject));
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    LabelTextRenderer renderer(&dc, text, horizontal, vertical, m_rotation);
    renderer.m_textColour = m_textColour;
    renderer.m_embossed = (GetStyle() & WS_DISABLED) != 0;
    renderer.m_etched = m_etched;
    if (!m_textBkFollows)
        renderer.m_bkColour = m_textBkColour;
    else
        renderer.m_bkColour = m_systemBk ? ::GetSysColor(COLOR_BTNFACE) : m_bkColour;

    COLORREF fill = m_systemBk ? ::GetSysColor(COLOR_BTNFACE) : m_bkColour;
    if (m_bkBlink && m_bkDark) {
        fill = m_systemBk ? (m_bkColour >> 1) : ::GetSysColor(COLOR_BTNFACE);
        // The text's background follows the fill, even if it has a colour of its own, or it would
        // stand out as a patch.
        renderer.m_bkColour = fill;
    }
    dc.FillSolidRect(&client, fill);

    if (m_bitmap) {
        BITMAP bm = {};
        ::GetObjectA(m_bitmap, sizeof bm, &bm);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        HGDIOBJ old = mem.SelectObject(static_cast<HGDIOBJ>(m_bitmap));
        if (m_stretch) {
            dc.StretchBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
        } else {
            int x = (client.Width() - bm.bmWidth) / 2, y = (client.Height() - bm.bmHeight) / 2;
            int cx = client.Width(), cy = client.Height();
            if (x < 0) {
                x = -x / 2;
                cx = client.Width() - x;
            }
            if (y < 0) {
                y = -y / 2;
                cy = client.Height() - y;
            }
            dc.BitBlt(x, y, cx, cy, &mem, 0, 0, SRCCOPY);
        }
        // The bitmap must leave the memory DC before that is destroyed: while selected it can be
        // neither deleted nor selected into another DC.
        mem.SelectObject(old);
    }

    const bool singleLine = text.Find('\n') < 0;
    // DrawText centres vertically only for a single line, so over a bitmap several lines come this
    // way only when aligned to the top. Rotated text goes through the renderer.
    if (m_bitmap && m_rotation == 0 && (singleLine || vertical == LabelTextRenderer::ALIGN_TOP)) {
        static const UINT horizontalFlags[] = { DT_LEFT, DT_CENTER, DT_RIGHT };
        UINT format = horizontalFlags[horizontal];
        CRect r(client);
        if (vertical == LabelTextRenderer::ALIGN_MIDDLE) {
            format |= DT_SINGLELINE | DT_VCENTER;
        } else if (vertical == LabelTextRenderer::ALIGN_BOTTOM) {
            CRect measured(client);
            dc.DrawText(text, &measured, format | DT_CALCRECT);
            // DT_CALCRECT measures without drawing. With a client height of 100 and a text height
            // of 16 the text starts at 84.
            r.top = client.bottom - measured.Height();
        }
        dc.SetTextColor(m_systemText ? ::GetSysColor(COLOR_WINDOWTEXT) : m_textColour);
        dc.DrawText(text, &r, format);
    } else if (!text.IsEmpty() && renderer.DrawRotated()) {
        // Reached only if DrawRotated reports success; after a failure, or with an empty text, the
        // background stays as painted.
        renderer.BlitAligned(client);
    }
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}
