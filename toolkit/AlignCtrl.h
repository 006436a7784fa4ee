// The part every anchored control adds to its framework control class: its margins from the
// dialog's client edges and the edges it keeps when the dialog is resized
// (CBasicDlg::Resize moves it). The margins are measured once, on the first layout; a control
// flush with an edge has a margin of 0 like any other distance.
#pragma once

#include <afxwin.h>

enum AnchorBits {
    ANCHOR_LEFT = 1,     // the left edge stays where it is
    ANCHOR_TOP = 2,      // the top edge stays where it is
    ANCHOR_RIGHT = 4,    // the right edge keeps the recorded right margin
    ANCHOR_BOTTOM = 8,   // the bottom edge keeps the recorded bottom margin
};

template <class Base>
class AlignCtrl : public Base {
public:
    AlignCtrl() : m_anchor(ANCHOR_LEFT | ANCHOR_TOP), m_marginRecorded(false) {}

    CRect m_margin;      // left, top, right, bottom
    int m_anchor;        // ANCHOR_* bits, set by the owner before the first layout
    bool m_marginRecorded;
};
