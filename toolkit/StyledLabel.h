// A self-painting static control: background, text, text-background and hover colours, a
// font from a LOGFONT, horizontal and vertical alignment, text rotated by 0, 90, 180 or 270
// degrees, multi-line and vertical (one character per line) text, upper or lower case, an
// engraved look when disabled, etched lines beside the text, a background bitmap, blinking
// text or background, a link mode, a cursor and an attached ControlToolTip. It keeps its own
// copy of its text; WM_GETTEXT from outside is answered from that copy. Setters return the
// label so that calls can be chained.
#pragma once

#include "ControlToolTip.h"

#include <afxwin.h>

class StyledLabel : public CStatic {
    DECLARE_DYNAMIC(StyledLabel)
public:
    // Alignment bits.
    enum { ALIGN_LEFT = 1, ALIGN_CENTRE = 2, ALIGN_RIGHT = 4, ALIGN_TOP = 8, ALIGN_MIDDLE = 16, ALIGN_BOTTOM = 32 };
    enum { TEXT_TIMER = 1, BACKGROUND_TIMER = 2, HOVER_TIME = 50 };

    StyledLabel();
    ~StyledLabel() override;

    StyledLabel& SetLabelText(LPCSTR text);
    const CString& GetText() const { return m_text; }
    StyledLabel& SetBackgroundColour(COLORREF colour);
    StyledLabel& UseSystemBackground();
    StyledLabel& SetTextBackgroundColour(COLORREF colour);
    StyledLabel& UseLabelBackgroundForText();
    StyledLabel& SetTextColour(COLORREF colour);
    StyledLabel& UseSystemTextColour();
    StyledLabel& SetHoverColour(COLORREF colour);
    StyledLabel& EnableHoverColour(BOOL on);
    StyledLabel& SetHoverNeedsTip(BOOL on);
    StyledLabel& SetBold(BOOL bold);
    StyledLabel& SetItalic(BOOL italic);
    StyledLabel& SetUnderline(BOOL underline);
    StyledLabel& SetFontFace(LPCSTR face);
    StyledLabel& SetFontHeight(int height);
    StyledLabel& SetAlignment(int bits);
    StyledLabel& SetRotation(int degrees);
    StyledLabel& SetVerticalText(BOOL vertical);
    StyledLabel& SetLowerCase(BOOL lower);
    StyledLabel& SetUpperCase(BOOL upper);
    StyledLabel& SetEtchedLines(BOOL etched);
    StyledLabel& LoadLabelBitmap(int id);
    StyledLabel& SetStretchBitmap(BOOL stretch);
    StyledLabel& ShowFrame(BOOL show);
    StyledLabel& ShowSunkenEdge(BOOL show);
    StyledLabel& ShowDisabledLook(BOOL show);
    StyledLabel& PulseText(BOOL on, UINT period);
    StyledLabel& PulseBackground(BOOL on, UINT period);
    StyledLabel& SetLinkMode(BOOL link);
    StyledLabel& SetCursorHandle(HCURSOR cursor);
    StyledLabel& SetCursor(HCURSOR cursor) { return SetCursorHandle(cursor); }
    StyledLabel& LoadCursorResource(UINT id);
    StyledLabel& LoadCursor(UINT id) { return LoadCursorResource(id); }
    StyledLabel& EnableTip(BOOL on);
    StyledLabel& SetTipText(LPCSTR text);
    StyledLabel& SetTipPlacement(int placement);
    StyledLabel& SetTipNeedsButton(BOOL needs);
    StyledLabel& SetTipLeftButton(BOOL left);

    BOOL HasBorder() const;
    int GetHorizontalFlag() const;
    int GetHorizontalIndex() const;
    int GetVerticalFlag() const;
    int GetVerticalIndex() const;
    BOOL HasModalFrameBit() const;

    // The text with "\n" between every two characters.
    static CString VerticalForm(const CString& text);

    COLORREF m_bkColour;
    BOOL m_systemBk;
    COLORREF m_textBkColour;
    BOOL m_textBkFollows;
    COLORREF m_textColour;
    COLORREF m_normalTextColour;
    COLORREF m_hoverColour;
    BOOL m_systemText;
    BOOL m_link;
    BOOL m_etched;
    BOOL m_hoverOn;
    BOOL m_hoverNeedsTip;
    BOOL m_vertical;
    BOOL m_tracking;
    BOOL m_textBlink;
    BOOL m_bkBlink;
    BOOL m_textHidden;
    BOOL m_bkDark;
    BOOL m_tipOn;
    BOOL m_lowerCase;
    BOOL m_upperCase;
    BOOL m_stretch;
    LOGFONTA m_logFont;
    CFont m_labelFont;
    HCURSOR m_cursor;
    HBITMAP m_bitmap;
    int m_align;
    int m_rotation;
    CString m_text;
    ControlToolTip m_tip;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnPaint();
    void Paint(CDC& dc);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnEnable(BOOL bEnable);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    DECLARE_MESSAGE_MAP()

private:
    // What a setter does once it has changed the state: nothing more, repaint, or build the
    // font anew from m_logFont (which repaints).
    enum After { KEEP, REDRAW, NEW_FONT };
    // Every setter: applies `change`, then `after`, and answers the label so that calls chain.
    template <typename Change> StyledLabel& Set(Change change, After after = REDRAW);
    void Redraw();
    void RebuildFont();
    // Sets the window text without touching m_text (the label's own writes).
    void SetOwnWindowText(const CString& text);
    void SetTextColourNow(COLORREF colour);
    CString PaintedText() const;
    void RequestTracking(DWORD flags);

    BOOL m_ownText;
};
