// The large amount display of the touch screens: a static control with its own text colour,
// background colour and font, a sunken edge or border on request, blinking text or
// background (timer 1, 500 ms), and a link mode in which a click opens its text with the
// shell. It colours itself through the reflected WM_CTLCOLOR; setters return the label so
// that calls can be chained.
#pragma once

#include "AlignLabel.h"

class ColorLabel : public AlignLabel {
    DECLARE_DYNAMIC(ColorLabel)
public:
    enum { FLASH_NONE = 0, FLASH_TEXT = 1, FLASH_BACKGROUND = 2 };
    enum { FLASH_TIMER = 1, FLASH_PERIOD = 500 };

    ColorLabel();
    ~ColorLabel() override;

    ColorLabel& SetCharHeight(int height);
    ColorLabel& SetFaceName(LPCSTR name);
    ColorLabel& SetBackgroundColor(COLORREF colour);
    ColorLabel& ShowStaticEdge(BOOL show);
    ColorLabel& SetLabelText(LPCSTR text);
    ColorLabel& SetForegroundColor(COLORREF colour);
    ColorLabel& SetBoldFace(BOOL bold);
    ColorLabel& SetUnderlined(BOOL underlined);
    ColorLabel& SetItalicFace(BOOL italic);
    ColorLabel& ShowBorder(BOOL show);
    ColorLabel& BlinkText(BOOL on);
    ColorLabel& BlinkBackground(BOOL on);
    ColorLabel& SetLinkMode(BOOL link);
    ColorLabel& SetLabelCursor(HCURSOR cursor);

    COLORREF m_textColor;
    HBRUSH m_bkBrush;
    HBRUSH m_flashBrush;
    LOGFONTA m_logFont;
    CFont m_labelFont;
    CString m_savedText;
    BOOL m_flashPhase;
    BOOL m_timerOn;
    int m_flashKind;
    HCURSOR m_labelCursor;

protected:
    void PreSubclassWindow() override;
    void RecreateFont();
    void Redraw();
    // After a change of the LOGFONT: the font made anew and shown; the label, for chaining.
    ColorLabel& FontChanged();
    // Ends a running blink: the timer stops and text blinking puts its text back.
    void StopBlinking();

    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

    DECLARE_MESSAGE_MAP()
};
