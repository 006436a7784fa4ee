// Scrolls the object list's list view with two bars of the control's own, drawn in strips of
// the control's window beside the list view (the one on the right only while rows are out of
// view, the one below only while columns are). The list view is made without scroll bars:
// under Wine each move of a system bar's thumb costs a themed drawing as slow as painting the
// whole list, and the thumb moves with nearly every row added to a long list. The list view
// keeps its position in its window's scroll information, which scrolling by message, keyboard
// and ensure-visible moves as before; the wheel and the bars scroll it by message.
#pragma once

#include "ListScrollBar.h"

#include <commctrl.h>

class ListScroller {
public:
    // Takes over the scrolling of `list`, a list view just made inside `control`.
    void Attach(HWND control, HWND list);
    void Detach();

    // The control's size, the rows or the columns changed: the list view and the bars share
    // the control's client area anew, and the list view shows no space past its last row or
    // column.
    void LayOut();

    // Whether the list view shows its last row whole (or has none).
    bool ShowsEnd() const;
    void ScrollToRow(long top);
    // Brings a row just added into view: the rows above move up by a copy of their pixels, and
    // the row's place is left marked for the next paint, which comes after its cells are set
    // (the list view would paint it at once, empty).
    void ShowNewRow(long row);

    // Counts the list view's paints and moves: a rectangle marked for painting stays marked
    // while this answers the same.
    unsigned long Generation() const { return m_generation; }

    // Draws the bars into the control's paint.
    void Draw(HDC dc) const;

    // The mouse on the control's window (outside the list view): a press on a bar's thumb
    // drags it, a press beside it moves a page toward the press. Answers whether the press
    // was on a bar.
    bool ButtonDown(POINT point);
    void MouseMove(POINT point);
    void ButtonUp();
    void CaptureLost() { m_dragging = nullptr; }

private:
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM);
    long Rows() const;
    long RowsPerPage() const;
    long TopRow() const;
    int ColumnsWidth() const;
    int ViewWidth() const;
    void ScrollToX(long x);
    void ScrollTo(const ListScrollBar& bar, long first);
    void Wheel(int delta);
    // The thumbs follow the list view's position; a bar that looks different is painted again.
    void Follow(int columnsWidth = -1);

    HWND m_control = NULL;
    HWND m_list = NULL;
    WNDPROC m_listProc = nullptr;  // the list view's own
    ListScrollBar m_vertical{true};
    ListScrollBar m_horizontal{false};
    RECT m_corner = {};
    const ListScrollBar* m_dragging = nullptr;
    int m_grab = 0;   // where the thumb was taken, from its start
    int m_wheel = 0;  // wheel turns not yet scrolled
    unsigned long m_generation = 0;
    bool m_holdingPaint = false;  // the list view's paint waits for the next one
};
