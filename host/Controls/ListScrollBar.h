// A scroll bar the object list draws itself in a strip of its window beside the list view:
// a track and a thumb that shows which part of the rows (or of the columns' width) is in
// view. Drawing it is two rectangle fills, where the system's bar under Wine costs a themed
// drawing of many small pieces each time its thumb moves.
#pragma once

#include <windows.h>

class ListScrollBar {
public:
    explicit ListScrollBar(bool vertical) : m_vertical(vertical) {}

    // The strip it is drawn in, in the control's client coordinates; empty hides it.
    void Place(const RECT& strip);
    const RECT& Strip() const { return m_strip; }
    bool Shown() const { return !IsRectEmpty(&m_strip); }

    // The list shows `page` units from `first` on, of `total`. Answers whether the bar now
    // looks different (its strip is to be painted again).
    bool Show(long first, long page, long total);
    long First() const { return m_first; }
    long Page() const { return m_page; }

    // Where the thumb lies (empty while everything is in view).
    RECT Thumb() const;
    void Draw(HDC dc) const;

    // The distance of a point along the bar from the strip's start.
    int Along(POINT point) const;
    // The distance of the thumb's start from the strip's start.
    int ThumbStart() const;
    // The first unit to show for the thumb's start at `offset` from the strip's start.
    long FirstAt(int offset) const;

private:
    int Length() const;
    int ThumbLength() const;
    long Range() const { return m_total > m_page ? m_total - m_page : 0; }

    bool m_vertical;
    RECT m_strip = {};
    long m_first = 0, m_page = 0, m_total = 0;
};
