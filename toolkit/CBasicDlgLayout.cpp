// The layout pass: every anchored child visited through the tab order and every owner-drawn
// child is moved by its anchors (see AlignCtrl.h).
#include "CBasicDlg.h"
#include "AlignActiveXItem.h"
#include "AlignButton.h"
#include "AlignComboBox.h"
#include "AlignEdit.h"
#include "AlignLabel.h"

namespace {

BOOL CALLBACK CountChild(HWND, LPARAM lParam)
{
    ++*reinterpret_cast<size_t*>(lParam);
    return TRUE;
}

} // namespace

void CBasicDlg::Resize(int cx, int cy)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    LayoutPass();
    if (m_hosted) {
        CRect r;
        GetWindowRect(&r);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&r), 2);
        SetWindowPos(nullptr, r.left, r.top, cx, cy, 0);
    }
    LayoutPass();
}

void CBasicDlg::LayoutPass()
{
    // The tab order, compared by window (ids may repeat) and bounded by the number of
    // descendants, so that it ends whatever the tab order looks like.
    size_t bound = 0;
    ::EnumChildWindows(m_hWnd, &CountChild, reinterpret_cast<LPARAM>(&bound));
    HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    HWND h = first;
    for (size_t visited = 0; h && visited < bound; ++visited) {
        LayoutChild(h);
        h = ::GetNextDlgTabItem(m_hWnd, h, FALSE);
        if (h == first)
            break;
    }
    for (int id : m_ownerDrawnIds)
        if (HWND child = ::GetDlgItem(m_hWnd, id))
            LayoutChild(child);
}

void CBasicDlg::LayoutChild(HWND hWnd)
{
    CWnd* child = CWnd::FromHandlePermanent(hWnd);
    if (!child)
        return;
    if (child->IsKindOf(RUNTIME_CLASS(AlignActiveXItem)))
        LayoutAlignedChild(static_cast<AlignActiveXItem*>(child));
    if (child->IsKindOf(RUNTIME_CLASS(AlignButton)))
        LayoutAlignedChild(static_cast<AlignButton*>(child));
    if (child->IsKindOf(RUNTIME_CLASS(AlignLabel)))
        LayoutAlignedChild(static_cast<AlignLabel*>(child));
    if (child->IsKindOf(RUNTIME_CLASS(AlignEdit)))
        LayoutAlignedChild(static_cast<AlignEdit*>(child));
    if (child->IsKindOf(RUNTIME_CLASS(AlignComboBox)))
        LayoutAlignedChild(static_cast<AlignComboBox*>(child));
}

void CBasicDlg::LayoutAlignedChild(AlignActiveXItem* child)
{
    LayoutAnchored(child, child->m_margin, child->m_marginRecorded, child->m_anchor);
}
void CBasicDlg::LayoutAlignedChild(AlignButton* child)
{
    LayoutAnchored(child, child->m_margin, child->m_marginRecorded, child->m_anchor);
}
void CBasicDlg::LayoutAlignedChild(AlignLabel* child)
{
    LayoutAnchored(child, child->m_margin, child->m_marginRecorded, child->m_anchor);
}
void CBasicDlg::LayoutAlignedChild(AlignEdit* child)
{
    LayoutAnchored(child, child->m_margin, child->m_marginRecorded, child->m_anchor);
}
void CBasicDlg::LayoutAlignedChild(AlignComboBox* child)
{
    LayoutAnchored(child, child->m_margin, child->m_marginRecorded, child->m_anchor);
}

void CBasicDlg::LayoutAnchored(CWnd* child, CRect& margin, bool& marginRecorded, int anchor)
{
    CRect c;
    GetClientRect(&c);
    CRect r;
    child->GetWindowRect(&r);
    ScreenToClient(&r);
    if (!marginRecorded) {
        margin.SetRect(r.left - c.left, r.top - c.top, c.right - r.right, c.bottom - r.bottom);
        marginRecorded = true;
    }
    // Per axis: the near edge stays where it is, the far one keeps its margin; anchored on
    // both it stretches, on the far one only it moves, otherwise it stays.
    CRect n = r;
    if (anchor & ANCHOR_RIGHT) {
        n.right = c.right - margin.right;
        if (!(anchor & ANCHOR_LEFT))
            n.left = n.right - r.Width();
    }
    if (anchor & ANCHOR_BOTTOM) {
        n.bottom = c.bottom - margin.bottom;
        if (!(anchor & ANCHOR_TOP))
            n.top = n.bottom - r.Height();
    }
    child->MoveWindow(n.left, n.top, n.Width(), n.Height(), TRUE);
}
