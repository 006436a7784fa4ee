// The framework's own counts of what it holds, which leak checks use where the system's
// counters answer 0: live GDI objects of its wrappers, windows tied to objects, temporaries.
#include "TestWindows.h"
#include <AfxObjectCounts.h>

namespace {

TEST(ObjectCountsTest, GdiObjectsCountWhileTheirHandlesLive)
{
    const AfxObjectCounts before = AfxGetObjectCounts();
    {
        CBrush brush(RGB(1, 2, 3));
        CFont font;
        LOGFONTA lf = {};
        lf.lfHeight = 12;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_EQ(before.gdiObjects + 3, AfxGetObjectCounts().gdiObjects);

        // A handle freed behind its wrapper's back no longer counts, though the wrapper holds it.
        ASSERT_TRUE(::DeleteObject(font.Detach()));
        ASSERT_TRUE(font.Attach(::CreateFontIndirectA(&lf)));
        HGDIOBJ freed = brush.m_hObject;
        ASSERT_TRUE(::DeleteObject(freed));
        EXPECT_EQ(before.gdiObjects + 2, AfxGetObjectCounts().gdiObjects);
        brush.Detach();
    }
    EXPECT_EQ(before.gdiObjects, AfxGetObjectCounts().gdiObjects);
}

TEST(ObjectCountsTest, WindowsCountWhileTiedAndTemporariesUntilIdle)
{
    const AfxObjectCounts before = AfxGetObjectCounts();
    TopWindow top;
    {
        CWnd tied;
        ASSERT_TRUE(tied.Attach(top.hWnd));
        EXPECT_EQ(before.windows + 1, AfxGetObjectCounts().windows);
        tied.Detach();
    }
    EXPECT_EQ(before.windows, AfxGetObjectCounts().windows);

    // A window destroyed while still tied is not counted as live.
    CWnd* made = new CWnd;
    ASSERT_TRUE(made->CreateEx(0, AfxRegisterWndClass(0), "made", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
    EXPECT_EQ(before.windows + 1, AfxGetObjectCounts().windows);
    ::DestroyWindow(made->m_hWnd);
    EXPECT_EQ(before.windows, AfxGetObjectCounts().windows);
    delete made;

    AfxDeleteTempMaps();
    ASSERT_NE(nullptr, CWnd::FromHandle(top.hWnd));
    EXPECT_EQ(1u, AfxGetObjectCounts().temporaries);
    AfxDeleteTempMaps();
    EXPECT_EQ(0u, AfxGetObjectCounts().temporaries);
}

} // namespace
