// The flat button's painting: DrawItem and the background, border and caption it paints in
// the button's state, apart from the state and handlers that decide when it is called.
#include "CFlatButton.h"

// Paints an owner-drawn button in layers: background or snapshot, border, icon, bitmap, caption
// and last the focus rectangle. DrawItem first copies the pressed, focused and disabled state from
// the draw request into members, and the painters here read those members, so they depend on that
// step. The caption's rectangle goes by pointer to the icon and bitmap painters before the caption
// is centred in it.
void CFlatButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    // A check box is drawn pressed while its state is 1, even with the mouse button up; another
    // button is while its popup menu is shown.
    if (m_checkBox)
        m_pressed = (lpDIS->itemState & ODS_SELECTED) || m_checkState == 1;
    else
        m_pressed = (lpDIS->itemState & ODS_SELECTED) || (m_popupMenu && m_menuShown);
    m_focused = (lpDIS->itemState & ODS_FOCUS) != 0;
    m_disabled = (lpDIS->itemState & ODS_DISABLED) != 0;

    CRect item(lpDIS->rcItem);
    dc->SetBkMode(TRANSPARENT);
    if (m_transparent)
        PaintSnapshot(dc, item);
    else
        PaintBackground(dc, item);
    PaintBorder(dc, item);

    CString caption;
    GetWindowText(caption);
    CRect captionRect(item);
    const BOOL hasCaption = !caption.IsEmpty();
    if (m_iconImages[0].icon)
        PaintIcon(dc, hasCaption, item, &captionRect, m_pressed, m_disabled);
    if (m_bitmapImages[0].bitmap) {
        dc->SetBkColor(RGB(255, 255, 255));
        PaintBitmap(dc, hasCaption, item, &captionRect, m_pressed, m_disabled);
    }
    if (hasCaption)
        PaintCaption(dc, caption, item, &captionRect, m_pressed, m_disabled);

    // A raised button shows the focus rectangle whenever it is focused, a flat one only with
    // m_focusOnFlat. Inset by 3, it clears the two-pixel raised border.
    if ((!m_flatLook || m_focusOnFlat) && m_focused) {
        CRect focus(item);
        focus.DeflateRect(3, 3);
        dc->DrawFocusRect(&focus);
    }
}

int CFlatButton::PaintBackground(CDC* dc, CRect rect)
{
    if (!m_flatLook && (m_focused || m_defaultButton)) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&rect, &black);
        rect.DeflateRect(1, 1);
    }
    COLORREF colour;
    // Hover or press wins over focus. PaintCaption tests in the same order; change both together,
    // or text and background take the colours of different states.
    if (m_mouseOver || m_pressed)
        colour = m_stateColors[BTN_BK_HOT];
    else if (m_focused)
        colour = m_stateColors[BTN_BK_FOCUS];
    else
        colour = m_stateColors[BTN_BK_NORMAL];
    CBrush brush(colour);
    dc->FillRect(&rect, &brush);
    return BUTTON_OK;
}

int CFlatButton::PaintBorder(CDC* dc, CRect rect)
{
    if (m_pressed) {
        if (m_flatLook) {
            if (m_borderOn)
                dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        } else {
            CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
            dc->FrameRect(&rect, &shadow);
        }
    } else if (m_flatLook) {
        if (m_mouseOver && m_borderOn)
            dc->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    } else {
        // LineTo leaves its end point undrawn, hence the ends one past the edge. For a rectangle
        // 0,0,100,30 the highlight fills column 0 and row 0 up to x = 99; the dark shadow, drawn
        // later, fills row 29 and column 99 and takes over the shared corners.
        const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
        CPen highlight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_3DLIGHT));
        CPen darkShadow(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
        CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ old = dc->SelectObject(static_cast<HGDIOBJ>(highlight.m_hObject));
        dc->MoveTo(l, b - 1);
        dc->LineTo(l, t);
        dc->LineTo(r, t);
        dc->SelectObject(static_cast<HGDIOBJ>(light.m_hObject));
        dc->MoveTo(l + 1, b - 1);
        dc->LineTo(l + 1, t + 1);
        dc->LineTo(r, t + 1);
        dc->SelectObject(static_cast<HGDIOBJ>(darkShadow.m_hObject));
        dc->MoveTo(l, b - 1);
        dc->LineTo(r - 1, b - 1);
        dc->LineTo(r - 1, t - 1);
        dc->SelectObject(static_cast<HGDIOBJ>(shadow.m_hObject));
        dc->MoveTo(l + 1, b - 2);
        dc->LineTo(r - 2, b - 2);
        dc->LineTo(r - 2, t);
        // The four local pens must be out of the device context before their destructors delete
        // them.
        dc->SelectObject(old);
    }
    return BUTTON_OK;
}

int CFlatButton::PaintCaption(CDC* dc, const CString& text, CRect, CRect* caption, BOOL, BOOL)
{
    HGDIOBJ oldFont = dc->SelectObject(static_cast<HGDIOBJ>(m_textFont.m_hObject));
    CRect r(*caption);
    if (m_pressed && !m_checkBox)
        r.OffsetRect(m_pressShift);
    const CRect box(r);
    // DT_CALCRECT draws nothing: it fits r to the wrapped text, and the offset then centres r in
    // box. With a box from 10 to 90 and text 30 wide, r moves by (80 - 30) / 2 = 25, to 35..65.
    dc->DrawText(text, &r, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    r.OffsetRect((box.Width() - r.Width()) / 2 + (box.left - r.left),
                 (box.Height() - r.Height()) / 2 + (box.top - r.top));
    dc->SetBkMode(TRANSPARENT);
    if (m_disabled) {
        // An engraved look: the highlight copy one pixel down and right, then the shadow copy over
        // it at the true position.
        r.OffsetRect(1, 1);
        dc->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
        dc->DrawText(text, &r, DT_WORDBREAK | DT_CENTER);
        r.OffsetRect(-1, -1);
        dc->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
        dc->DrawText(text, &r, DT_WORDBREAK | DT_CENTER);
    } else {
        int text_ = BTN_TEXT_NORMAL, bk = BTN_BK_NORMAL;
        if (m_mouseOver || m_pressed) {
            text_ = BTN_TEXT_HOT;
            bk = BTN_BK_HOT;
        } else if (m_focused) {
            text_ = BTN_TEXT_FOCUS;
            bk = BTN_BK_FOCUS;
        }
        dc->SetTextColor(m_stateColors[text_]);
        dc->SetBkColor(m_stateColors[bk]);
        dc->DrawText(text, &r, DT_WORDBREAK | DT_CENTER);
    }
    dc->SelectObject(oldFont);
    return BUTTON_OK;
}
