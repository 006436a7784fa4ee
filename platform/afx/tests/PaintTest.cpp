// Painting through the GDI wrappers, checked at chosen pixels of a memory DC: the drawing
// primitives the toolkit uses, and an owner-drawn button's DrawItem reached by reflection.
#include "AfxMemoryDC.h"
#include "TestWindows.h"
#include "WindowTestIds.h"

namespace {

// Draws into a MemoryDC and reads single pixels back, so nothing depends on what the screen shows.
// The points are chosen at edges and corners, where a rectangle one pixel too large or too small
// would show. The button test sends its parent a hand-made WM_DRAWITEM and expects the button's
// own DrawItem to have painted the DC named in it.
TEST(PaintTest, DrawingPrimitivesAtChosenPixels)
{
    MemoryDC dc(60, 40);
    dc.FillSolidRect(CRect(10, 10, 20, 20), RGB(0, 0, 255));
    dc.Draw3dRect(CRect(30, 5, 50, 25), RGB(255, 0, 0), RGB(0, 128, 0));
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(CRect(2, 25, 12, 35), &black);

    const struct {
        int x, y;
        COLORREF colour;
    } points[] = {
        { 10, 10, RGB(0, 0, 255) }, { 19, 19, RGB(0, 0, 255) }, { 20, 20, RGB(255, 255, 255) },
        { 30, 5, RGB(255, 0, 0) },  { 30, 23, RGB(255, 0, 0) }, { 49, 5, RGB(0, 128, 0) },
        { 40, 24, RGB(0, 128, 0) }, { 40, 15, RGB(255, 255, 255) },
        { 2, 25, RGB(0, 0, 0) },    { 11, 34, RGB(0, 0, 0) },   { 6, 30, RGB(255, 255, 255) },
    };
    for (const auto& p : points)
        EXPECT_EQ(p.colour, dc.GetPixel(p.x, p.y)) << p.x << "," << p.y;

    // SelectObject answers the object it replaced.
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    CGdiObject* old = dc.SelectObject(&pen);
    ASSERT_TRUE(old);
    // The raw call puts the old pen back and returns the one it replaced, which must map to pen
    // itself and not to a temporary wrapper. It also frees pen from the DC before pen is
    // destroyed.
    EXPECT_EQ(&pen, CGdiObject::FromHandle(::SelectObject(dc.m_hDC, old->m_hObject)));
}

class CPaintedButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        CDC* dc = CDC::FromHandle(lpDIS->hDC);
        dc->FillSolidRect(&lpDIS->rcItem, RGB(200, 0, 0));
        CRect inner(lpDIS->rcItem);
        // For the 40 by 30 item this leaves 3,3 to 37,27. Right and bottom are exclusive, so the
        // last framed pixel is 36,26.
        inner.DeflateRect(3, 3);
        dc->Draw3dRect(&inner, RGB(255, 255, 0), RGB(0, 0, 128));
    }
};

TEST(PaintTest, OwnerDrawnButtonPaintsThroughReflection)
{
    TopWindow top;
    CWnd parent;
    // The window was made with DefWindowProc, so it has to be subclassed before WM_DRAWITEM can
    // reach the framework and be passed on to the button.
    ASSERT_TRUE(parent.SubclassWindow(top.hWnd));
    CPaintedButton button;
    ASSERT_TRUE(button.Create("x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 40), &parent, 9));
    MemoryDC dc(40, 30);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 9;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = dc.m_hDC;
    dis.rcItem = CRect(0, 0, 40, 30);
    parent.SendMessage(WM_DRAWITEM, 9, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(RGB(200, 0, 0), dc.GetPixel(1, 1));
    EXPECT_EQ(RGB(255, 255, 0), dc.GetPixel(3, 3));
    EXPECT_EQ(RGB(0, 0, 128), dc.GetPixel(36, 26));
    EXPECT_EQ(RGB(200, 0, 0), dc.GetPixel(20, 15));
    // The button goes while its parent is still tied. The parent then lets go of the window, which
    // TopWindow destroys.
    button.DestroyWindow();
    parent.UnsubclassWindow();
}

TEST(PaintTest, BitmapAndIconResourcesDrawAtChosenPixels)
{
    CBitmap swatch;
    ASSERT_TRUE(swatch.LoadBitmap(IDB_SWATCH));
    BITMAP bm = {};
    swatch.GetBitmap(&bm);
    EXPECT_EQ(4, bm.bmWidth);
    EXPECT_EQ(2, bm.bmHeight);
    CDC source;
    ASSERT_TRUE(source.CreateCompatibleDC(nullptr));
    CBitmap* old = source.SelectObject(&swatch);
    MemoryDC dc(40, 40);
    // Doubling 4 by 2 to 8 by 4 turns each source pixel into a 2 by 2 block: 1,0 shows source
    // pixel 0,0 and 6,3 shows source pixel 3,1.
    dc.StretchBlt(0, 0, 8, 4, &source, 0, 0, 4, 2, SRCCOPY);
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(1, 0));
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(6, 3));
    source.SelectObject(old);

    HICON icon = static_cast<HICON>(::LoadImageA(AfxFindResourceHandle(MAKEINTRESOURCEA(IDI_SCALE),
                                                                       reinterpret_cast<LPCSTR>(RT_GROUP_ICON)),
                                                 MAKEINTRESOURCEA(IDI_SCALE), IMAGE_ICON, 16, 16, 0));
    ASSERT_TRUE(icon);
    EXPECT_TRUE(dc.DrawState(CPoint(20, 20), CSize(16, 16), icon, DSS_NORMAL));
    // The centre of the icon: 20 + 16 / 2 = 28 both ways.
    EXPECT_EQ(RGB(0, 200, 0), dc.GetPixel(28, 28));
    ::DestroyIcon(icon);
}

} // namespace
