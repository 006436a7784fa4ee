// The styled label's text drawing.
#include "LabelTextRenderer.h"

#include <algorithm>
#include <vector>

namespace {

// Splits at "\n" and keeps empty lines: "a\n" gives "a" and "", and an empty text gives one empty
// line, so the result has at least one element.
std::vector<CString> SplitLines(const CString& text)
{
    std::vector<CString> lines;
    const char* s = text;
    const char* start = s;
    for (;; ++s) {
        if (*s == '\n' || *s == '\0') {
            lines.push_back(CString(start, static_cast<int>(s - start)));
            if (*s == '\0')
                break;
            start = s + 1;
        }
    }
    return lines;
}

// Indexed by m_horizontal, which the constructor clamps to 0 to 2.
const UINT HorizontalFlags[] = { DT_LEFT, DT_CENTER, DT_RIGHT };

} // namespace

// The target is borrowed and must outlive this object; its current font is the one measured and
// drawn with. The rotation is kept as given: DrawRotated treats a value other than 90, 180 or 270
// as 0.
LabelTextRenderer::LabelTextRenderer(CDC* target, const CString& text, int horizontal, int vertical, int rotation)
    : m_bkColour(::GetSysColor(COLOR_BTNFACE)), m_textColour(::GetSysColor(COLOR_WINDOWTEXT)), m_embossed(FALSE),
      m_etched(FALSE), m_target(target), m_text(text), m_horizontal(std::clamp(horizontal, 0, 2)),
      m_vertical(std::clamp(vertical, 0, 2)), m_rotation(rotation), m_memDC(nullptr), m_memBitmap(nullptr),
      m_memOld(nullptr)
{
}

LabelTextRenderer::~LabelTextRenderer()
{
    ReleaseMemory();
}

// The old bitmap is selected back first, because GDI does not delete a bitmap that is still
// selected into a context. The handles are cleared, so a second call does nothing.
void LabelTextRenderer::ReleaseMemory()
{
    if (m_memDC) {
        ::SelectObject(m_memDC, m_memOld);
        ::DeleteDC(m_memDC);
        m_memDC = nullptr;
    }
    if (m_memBitmap) {
        ::DeleteObject(m_memBitmap);
        m_memBitmap = nullptr;
    }
    m_memOld = nullptr;
}

// Measures the lines with the target's font, draws them upright into a temporary bitmap and turns
// that into m_memDC, which BlitAligned copies from. Each call drops the previous result first, and
// a failure leaves m_memDC null.
BOOL LabelTextRenderer::DrawRotated()
{
    ReleaseMemory();
    HDC target = m_target->m_hDC;
    const std::vector<CString> lines = SplitLines(m_text);
    int lineWidth = 0, lineHeight = 0;
    for (const CString& line : lines) {
        SIZE s = {};
        ::GetTextExtentPoint32A(target, line, line.GetLength(), &s);
        // An empty text has no extent, so a blank supplies the height; the width stays 0 so that
        // the blank does not widen the block.
        if (line.IsEmpty()) {
            ::GetTextExtentPoint32A(target, " ", 1, &s);
            s.cx = 0;
        }
        lineWidth = std::max(lineWidth, static_cast<int>(s.cx));
        lineHeight = std::max(lineHeight, static_cast<int>(s.cy));
    }
    const int W = lineWidth, H = lineHeight * static_cast<int>(lines.size());
    // Both bitmaps are squares of the longer side, so they hold the block before and after a
    // quarter turn: 80 by 20 becomes 20 by 80.
    const int side = std::max(W, H);
    if (side <= 0)
        return FALSE;

    HDC drawDC = ::CreateCompatibleDC(target);
    // Made from the target, not from drawDC: a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with it would lose the colours.
    HBITMAP drawBitmap = ::CreateCompatibleBitmap(target, side, side);
    m_memDC = ::CreateCompatibleDC(target);
    m_memBitmap = ::CreateCompatibleBitmap(target, side, side);
    if (!drawDC || !drawBitmap || !m_memDC || !m_memBitmap) {
        if (drawDC)
            ::DeleteDC(drawDC);
        if (drawBitmap)
            ::DeleteObject(drawBitmap);
        ReleaseMemory();
        return FALSE;
    }
    HGDIOBJ drawOld = ::SelectObject(drawDC, drawBitmap);
    m_memOld = ::SelectObject(m_memDC, m_memBitmap);
    // A new context starts with the system font; the sizes measured above hold only for the
    // target's.
    HGDIOBJ oldFont = ::SelectObject(drawDC, ::GetCurrentObject(target, OBJ_FONT));
    ::SetBkMode(drawDC, TRANSPARENT);
    RECT block = { 0, 0, W, H };
    HBRUSH bk = ::CreateSolidBrush(m_bkColour);
    ::FillRect(drawDC, &block, bk);
    ::FillRect(m_memDC, &block, bk);
    ::DeleteObject(bk);

    // DT_VCENTER works only together with DT_SINGLELINE, which is why the lines are drawn one by
    // one into boxes of equal height.
    const UINT format = HorizontalFlags[m_horizontal] | DT_VCENTER | DT_SINGLELINE;
    for (size_t i = 0; i < lines.size(); ++i) {
        RECT box = { 0, static_cast<LONG>(i) * lineHeight, W, static_cast<LONG>(i + 1) * lineHeight };
        // The highlight copy goes first, one pixel right and down, so that the shadow-coloured
        // text lies on top of it.
        if (m_embossed) {
            RECT shifted = box;
            ::OffsetRect(&shifted, 1, 1);
            ::SetTextColor(drawDC, ::GetSysColor(COLOR_BTNHIGHLIGHT));
            ::DrawTextA(drawDC, lines[i], lines[i].GetLength(), &shifted, format);
            ::SetTextColor(drawDC, ::GetSysColor(COLOR_BTNSHADOW));
        } else {
            ::SetTextColor(drawDC, m_textColour);
        }
        ::DrawTextA(drawDC, lines[i], lines[i].GetLength(), &box, format);
    }

    // PlgBlt takes the places where the source's upper-left, upper-right and lower-left corners
    // land. With W 80 and H 20, 90 degrees sends them to (20,0), (20,80) and (0,0), so the text
    // reads downward; 270 degrees makes it read upward.
    POINT corners[3];
    switch (m_rotation) {
    case 90:
        corners[0] = { H, 0 }; corners[1] = { H, W }; corners[2] = { 0, 0 };
        break;
    case 180:
        corners[0] = { W, H }; corners[1] = { 0, H }; corners[2] = { W, 0 };
        break;
    case 270:
        corners[0] = { 0, W }; corners[1] = { 0, 0 }; corners[2] = { H, W };
        break;
    default:
        corners[0] = { 0, 0 }; corners[1] = { W, 0 }; corners[2] = { 0, H };
        break;
    }
    const BOOL ok = ::PlgBlt(m_memDC, corners, drawDC, 0, 0, W, H, nullptr, 0, 0);
    ::SelectObject(drawDC, oldFont);
    ::SelectObject(drawDC, drawOld);
    ::DeleteDC(drawDC);
    ::DeleteObject(drawBitmap);
    if (!ok) {
        ReleaseMemory();
        return FALSE;
    }
    if (m_rotation == 90 || m_rotation == 270)
        m_textRect.SetRect(0, 0, H, W);
    else
        m_textRect.SetRect(0, 0, W, H);
    return TRUE;
}

// Needs a successful DrawRotated before it; without one there is no m_memDC and nothing is drawn.
// The text rectangle is cut to the client area for this call only and put back at the end.
void LabelTextRenderer::BlitAligned(const CRect& client)
{
    if (!m_memDC)
        return;
    const CRect saved = m_textRect;
    // Cutting the size keeps x and y from going negative, so text that is too large loses its
    // right and bottom parts.
    m_textRect.right = std::min(m_textRect.right, static_cast<LONG>(client.Width()));
    m_textRect.bottom = std::min(m_textRect.bottom, static_cast<LONG>(client.Height()));
    const int tw = m_textRect.Width(), th = m_textRect.Height();
    const int x = m_horizontal == ALIGN_CENTRE ? (client.Width() - tw) / 2
                  : m_horizontal == ALIGN_RIGHT ? client.Width() - tw : 0;
    const int y = m_vertical == ALIGN_MIDDLE ? (client.Height() - th) / 2
                  : m_vertical == ALIGN_BOTTOM ? client.Height() - th : 0;
    ::BitBlt(m_target->m_hDC, client.left + x, client.top + y, tw, th, m_memDC, 0, 0, SRCCOPY);
    if (m_etched)
        DrawEtchedLines(client, x, y);
    m_textRect = saved;
}

// x and y are the text's offset inside client, and m_textRect must still be the cut size that
// BlitAligned set. With a client width of 200 and a centred text of 60 at x 70, the lines run from
// 6 to 64 and from 136 to 194.
void LabelTextRenderer::DrawEtchedLines(const CRect& client, int x, int y) const
{
    const int tw = m_textRect.Width(), th = m_textRect.Height();
    const int cw = client.Width(), ch = client.Height();
    HDC dc = m_target->m_hDC;
    auto edge = [dc, &client](int l, int t, int r, int b, UINT flags) {
        RECT e = { client.left + l, client.top + t, client.left + r, client.top + b };
        if (e.right > e.left || e.bottom > e.top)
            ::DrawEdge(dc, &e, EDGE_ETCHED, flags);
    };
    if (m_rotation == 90 || m_rotation == 270) {
        // Vertical lines above and below the text.
        const int lx = m_horizontal == ALIGN_CENTRE ? cw / 2 : m_horizontal == ALIGN_RIGHT ? cw - tw / 2 : tw / 2;
        if (m_vertical != ALIGN_BOTTOM)
            edge(lx, y + th + ETCH_GAP, lx + 2, ch - ETCH_GAP, BF_LEFT);
        if (m_vertical != ALIGN_TOP)
            edge(lx, ETCH_GAP, lx + 2, y - ETCH_GAP, BF_LEFT);
    } else {
        // Horizontal lines left and right of the text.
        const int ly = m_vertical == ALIGN_MIDDLE ? ch / 2 : m_vertical == ALIGN_BOTTOM ? ch - th / 2 : th / 2;
        if (m_horizontal != ALIGN_RIGHT)
            edge(x + tw + ETCH_GAP, ly, cw - ETCH_GAP, ly + 2, BF_TOP);
        if (m_horizontal != ALIGN_LEFT)
            edge(ETCH_GAP, ly, x - ETCH_GAP, ly + 2, BF_TOP);
    }
}
