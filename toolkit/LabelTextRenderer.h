// Draws the text of a StyledLabel for one paint: lines rotated by 0, 90, 180 or 270 degrees
// (drawn into a memory bitmap and turned with a parallelogram blit), embossed when the label
// is disabled, then copied aligned into the client area, with etched lines beside the text
// on request. A failing GDI call leaves the text undrawn.
#pragma once

#include <afxwin.h>

class LabelTextRenderer {
public:
    enum { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };     // horizontal, as DrawText's
    enum { ALIGN_TOP = 0, ALIGN_MIDDLE = 1, ALIGN_BOTTOM = 2 };     // vertical
    enum { ETCH_GAP = 6 };

    LabelTextRenderer(CDC* target, const CString& text, int horizontal, int vertical, int rotation);
    virtual ~LabelTextRenderer();

    // Draws the lines rotated into the memory bitmap; FALSE when a bitmap or context fails.
    BOOL DrawRotated();
    // Copies the drawn text into client, aligned, with the etched lines when asked.
    void BlitAligned(const CRect& client);

    COLORREF m_bkColour;
    COLORREF m_textColour;
    BOOL m_embossed;
    BOOL m_etched;
    CRect m_textRect;      // origin 0, 0: the drawn text's size after rotation

private:
    LabelTextRenderer(const LabelTextRenderer&) = delete;
    LabelTextRenderer& operator=(const LabelTextRenderer&) = delete;

    void ReleaseMemory();
    void DrawEtchedLines(const CRect& client, int x, int y) const;

    CDC* m_target;
    CString m_text;
    int m_horizontal;
    int m_vertical;
    int m_rotation;
    HDC m_memDC;
    HBITMAP m_memBitmap;
    HGDIOBJ m_memOld;
};
