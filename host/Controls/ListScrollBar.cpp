// The object list's own scroll bar: its thumb's geometry, drawing and the position a drag asks for.
#include "ListScrollBar.h"

namespace {

// Short enough for a short list, long enough for a finger.
const int MinThumb = 20;
const int ThumbInset = 2;

}  // namespace

void ListScrollBar::Place(const RECT& strip)
{
    // Show takes both its rectangles in the current strip, so it never reports a moved strip;
    // ListScroller::LayOut invalidates the old and new places itself.
    m_strip = strip;
}

bool ListScrollBar::Show(long first, long page, long total)
{
    // Taken before the fields change, since Thumb computes from them. A scroll too small to shift
    // the thumb by a pixel answers false.
    const RECT before = Thumb();
    m_first = first;
    m_page = page;
    m_total = total;
    const RECT after = Thumb();
    return !EqualRect(&before, &after);
}

int ListScrollBar::Length() const
{
    return m_vertical ? m_strip.bottom - m_strip.top : m_strip.right - m_strip.left;
}

// In proportion to the part in view.
int ListScrollBar::ThumbLength() const
{
    const int length = Length();
    // Also keeps the division below from a zero total.
    if (m_total <= 0 || m_page >= m_total)
        return length;
    // Length 200 with 10 of 50 rows in view gives 40; with 10 of 1000 it gives 2, raised to
    // MinThumb.
    long long thumb = static_cast<long long>(length) * (m_page > 0 ? m_page : 0) / m_total;
    if (thumb < MinThumb)
        thumb = MinThumb;
    // A strip shorter than MinThumb is filled whole, which leaves the thumb no travel.
    return thumb > length ? length : static_cast<int>(thumb);
}

int ListScrollBar::ThumbStart() const
{
    const long range = Range();
    if (range <= 0)
        return 0;
    const long first = m_first < 0 ? 0 : m_first > range ? range : m_first;
    // Widened so that a long list cannot overflow the product.
    return static_cast<int>(static_cast<long long>(Length() - ThumbLength()) * first / range);
}

RECT ListScrollBar::Thumb() const
{
    RECT thumb = {};
    if (!Shown() || Range() <= 0 || m_page <= 0)
        return thumb;
    const int start = ThumbStart(), length = ThumbLength();
    if (m_vertical)
        SetRect(&thumb, m_strip.left + ThumbInset, m_strip.top + start, m_strip.right - ThumbInset,
                m_strip.top + start + length);
    else
        SetRect(&thumb, m_strip.left + start, m_strip.top + ThumbInset, m_strip.left + start + length,
                m_strip.bottom - ThumbInset);
    return thumb;
}

void ListScrollBar::Draw(HDC dc) const
{
    if (!Shown())
        return;
    FillRect(dc, &m_strip, GetSysColorBrush(COLOR_BTNFACE));
    const RECT thumb = Thumb();
    if (!IsRectEmpty(&thumb))
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNSHADOW));
}

int ListScrollBar::Along(POINT point) const
{
    return m_vertical ? point.y - m_strip.top : point.x - m_strip.left;
}

// The inverse of ThumbStart, rounded to the nearest unit.
long ListScrollBar::FirstAt(int offset) const
{
    const int travel = Length() - ThumbLength();
    const long range = Range();
    if (travel <= 0 || range <= 0)
        return 0;
    // A captured drag can run past either end of the strip.
    if (offset < 0)
        offset = 0;
    if (offset > travel)
        offset = travel;
    // Half the travel is added to round: with travel 160 and range 40, offset 43 gives 1800 / 160
    // = 11, where plain division would give 10.
    return static_cast<long>((static_cast<long long>(offset) * range + travel / 2) / travel);
}
