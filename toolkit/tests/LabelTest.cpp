// The colour label (colours through the reflected WM_CTLCOLOR, blinking, its brushes), the
// styled label (its text, alignment, painting at chosen pixels) and the control tooltip.
#include "ControlsTestSupport.h"

#include <ColorLabel.h>
#include <ControlToolTip.h>
#include <StyledLabel.h>

namespace {

// Works on a real child window, because the label's colours reach it through its parent's
// WM_CTLCOLORSTATIC. The dialog is declared before the label, so the label is destroyed first,
// while its parent still exists.
class Labels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Make(400, 200));
        ASSERT_TRUE(label.Create("1234", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 210, 60), &dialog, 264));
    }
    // The label paints itself into a memory DC as it does on the screen.
    COLORREF PaintedPixel(CWnd& wnd, int x, int y)
    {
        // The bitmap is larger than the 200 by 50 label, so a pixel inside the label is inside the
        // bitmap too; GetPixel outside it would return CLR_INVALID.
        MemoryDC dc(300, 100);
        wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.m_hDC), PRF_CLIENT | PRF_ERASEBKGND);
        return dc.GetPixel(x, y);
    }
    HBRUSH ColourBrush()
    {
        // The message goes to the dialog, as a static control's own painting would send it; MFC
        // reflects it to the label, whose brush comes back as the result.
        MemoryDC dc(10, 10);
        return reinterpret_cast<HBRUSH>(
            dialog.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(label.m_hWnd)));
    }
    EmptyDialog dialog;
    ColorLabel label;
};

TEST_F(Labels, TheBackgroundColourShowsAtAChosenPixel)
{
    // The point (190, 45) is near the bottom right corner of the 200 by 50 client area, clear of
    // the left-aligned "1234", so it shows background.
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), PaintedPixel(label, 190, 45));
    label.SetBackgroundColor(RGB(10, 120, 200));
    EXPECT_EQ(RGB(10, 120, 200), PaintedPixel(label, 190, 45));
    EXPECT_EQ(RGB(0, 0, 255), label.m_textColor);
    label.SetCharHeight(28);
    // The height is stored negated: a negative lfHeight asks the font mapper for a character
    // height, a positive one for a cell height.
    EXPECT_EQ(-28, label.m_logFont.lfHeight);
    LOGFONTA lf = {};
    // Read back from the font object itself, so that a change to m_logFont alone would not pass.
    label.m_labelFont.GetLogFont(&lf);
    EXPECT_EQ(-28, lf.lfHeight);
    label.SetFaceName("A face name much longer than thirty-one characters");
    // lfFaceName has 32 characters including the terminating zero, so a longer name must be cut to
    // 31.
    EXPECT_EQ(31, lstrlenA(label.m_logFont.lfFaceName));
}

// A background blink starts with the flash brush at once and swaps on each tick. The ticks are
// sent by hand and the test pumps no messages, so the real timer cannot add one.
TEST_F(Labels, BackgroundBlinkingAlternatesBrushes)
{
    label.SetBackgroundColor(RGB(10, 120, 200));
    HBRUSH background = ColourBrush();
    label.BlinkBackground(TRUE);
    HBRUSH flash = ColourBrush();
    EXPECT_NE(background, flash);
    label.SendMessage(WM_TIMER, ColorLabel::FLASH_TIMER);
    EXPECT_EQ(background, ColourBrush());
    label.SendMessage(WM_TIMER, ColorLabel::FLASH_TIMER);
    EXPECT_EQ(flash, ColourBrush());
    // Two ticks have brought the flash brush back, so stopping here has to restore the background
    // and cannot pass by being in the right phase already.
    label.BlinkBackground(FALSE);
    EXPECT_EQ(background, ColourBrush()) << "a stopped blink leaves the label's own background";
    EXPECT_FALSE(label.m_timerOn);
}

// Here the first tick hides the text and the second brings it back. The third hides it again, so
// that BlinkText(FALSE) is what must restore "1234".
TEST_F(Labels, TextBlinkingHidesAndRestoresTheText)
{
    CString text;
    label.BlinkText(TRUE);
    label.SendMessage(WM_TIMER, ColorLabel::FLASH_TIMER);
    label.GetWindowText(text);
    EXPECT_EQ(CString(""), text);
    label.SendMessage(WM_TIMER, ColorLabel::FLASH_TIMER);
    label.GetWindowText(text);
    EXPECT_EQ(CString("1234"), text);
    label.SendMessage(WM_TIMER, ColorLabel::FLASH_TIMER);
    label.BlinkText(FALSE);     // stopped while the text is hidden
    label.GetWindowText(text);
    EXPECT_EQ(CString("1234"), text);
    EXPECT_FALSE(label.m_timerOn);
    // The amount changes afterwards; a later blink does not write the old text back.
    label.SetLabelText("99");
    // Stopping either kind of blink must leave "99" alone; text still kept from the earlier blink
    // would show up here as "1234".
    label.BlinkBackground(TRUE);
    label.BlinkBackground(FALSE);
    label.BlinkText(TRUE);
    label.BlinkText(FALSE);
    label.GetWindowText(text);
    EXPECT_EQ(CString("99"), text);
}

TEST_F(Labels, TheDestructorFreesBothBrushes)
{
    // Held by pointer so that the destructor can run in the middle of the test, with the dialog
    // still open.
    auto temporary = std::make_unique<ColorLabel>();
    ASSERT_TRUE(temporary->Create("x", WS_CHILD | WS_VISIBLE, CRect(10, 100, 100, 130), &dialog, 265));
    temporary->BlinkBackground(TRUE);
    MemoryDC dc(10, 10);
    HBRUSH flash = reinterpret_cast<HBRUSH>(dialog.SendMessage(
        WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.m_hDC), reinterpret_cast<LPARAM>(temporary->m_hWnd)));
    HBRUSH background = temporary->m_bkBrush;
    // Proves that the handle names a live brush now; without this, a result of 0 after the reset
    // would say nothing. GetObjectType returns 0 for a handle that has been deleted.
    ASSERT_EQ(static_cast<DWORD>(OBJ_BRUSH), ::GetObjectType(flash));
    temporary.reset();
    EXPECT_EQ(0u, static_cast<unsigned>(::GetObjectType(flash))) << "the flash brush leaked";
    EXPECT_EQ(0u, static_cast<unsigned>(::GetObjectType(background)));
}

TEST(StyledLabelText, VerticalFormAndAlignmentBits)
{
    // The line breaks stand between the characters, with none after the last.
    EXPECT_EQ(CString("a\nb\nc"), StyledLabel::VerticalForm("abc"));
    EXPECT_EQ(CString(""), StyledLabel::VerticalForm(""));
    // Of the horizontal bits 1, 2 and 4 the lowest one set wins: 2 | 4 gives 2. The vertical
    // answer is 16 or 32, and bit 8 appears in neither: 8 | 16 gives 0 and 16.
    const struct {
        int bits, horizontal, vertical;
    } cases[] = { { 1 | 2 | 16, 1, 16 }, { 2 | 4, 2, 0 }, { 4 | 8 | 32, 4, 32 }, { 0, 0, 0 }, { 8 | 16, 0, 16 } };
    for (const auto& c : cases) {
        StyledLabel label;
        label.SetAlignment(c.bits);
        EXPECT_EQ(c.horizontal, label.GetHorizontalFlag()) << c.bits;
        EXPECT_EQ(c.vertical, label.GetVerticalFlag()) << c.bits;
    }
}

class StyledLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Make(400, 200));
        ASSERT_TRUE(label.Create("abcdef", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(10, 10, 110, 110), &dialog, 300));
    }
    EmptyDialog dialog;
    StyledLabel label;
};

TEST_F(StyledLabels, KeepsItsOwnTextAndAnswersWithinTheBuffer)
{
    EXPECT_EQ(CString("abcdef"), label.GetText());
    // No alignment was set; it follows from the SS_CENTER style given at creation.
    EXPECT_EQ(StyledLabel::ALIGN_CENTRE, label.GetHorizontalFlag());
    // SetUp did not pass SS_NOTIFY, so the label added it. Without that style a static control
    // lets mouse messages through to its parent.
    EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
    // The vertical form must not leak into WM_GETTEXT, which would then answer "a", a line break
    // and "b".
    label.SetVerticalText(TRUE);
    char buffer[4] = "zzz";
    // Four bytes hold three characters and the terminating zero; the returned length leaves the
    // zero out.
    EXPECT_EQ(3, static_cast<int>(label.SendMessage(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer))));
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(0, static_cast<int>(label.SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer))));
    ::SetWindowTextA(label.m_hWnd, "xyz");
    EXPECT_EQ(CString("xyz"), label.GetText());
}

TEST_F(StyledLabels, PaintsItsColoursAndRotatedText)
{
    label.SetBackgroundColour(RGB(250, 240, 10));
    label.SetTextColour(RGB(200, 0, 0));
    label.SetFontHeight(-20);
    label.SetLabelText("WWW");
    label.SetRotation(90);
    label.SetAlignment(StyledLabel::ALIGN_CENTRE | StyledLabel::ALIGN_MIDDLE);
    MemoryDC dc(100, 100);
    // PRF_ERASEBKGND is not passed, so the background colour found below has to come from the
    // label's own painting.
    label.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.m_hDC), PRF_CLIENT);
    EXPECT_EQ(RGB(250, 240, 10), dc.GetPixel(2, 2));
    EXPECT_EQ(RGB(250, 240, 10), dc.GetPixel(2, 50)) << "rotated text stays in a narrow centred column";
    EXPECT_EQ(RGB(250, 240, 10), dc.GetPixel(97, 50));
    // Counts pixels of exactly the text colour in columns 30 to 69. Blended pixels at smoothed
    // glyph edges do not count, and the low limit of 20 keeps the check independent of the exact
    // glyph shapes.
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 30; x < 70; ++x)
            red += dc.GetPixel(x, y) == RGB(200, 0, 0);
    EXPECT_GT(red, 20) << "the text is drawn in the centre column";
}

TEST(ControlToolTips, TheWindowClassIsRegisteredOnce)
{
    // Two objects are constructed so that the second meets a class that is already registered. The
    // class must be there although neither has created a window.
    ControlToolTip first, second;
    WNDCLASSA wc = {};
    ASSERT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), ControlToolTip::ClassName, &wc));
    EXPECT_EQ(static_cast<UINT>(CS_SAVEBITS | CS_DBLCLKS), wc.style);
}

TEST_F(StyledLabels, ATipFollowsTheHeldButtonOverItsLabel)
{
    CButton other;
    ASSERT_TRUE(other.Create("x", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(200, 10, 260, 40), &dialog, 301));
    other.SetFocus();
    label.SetTipText("line one\nline two");
    label.EnableTip(TRUE);
    label.SetTipPlacement(ControlToolTip::PLACE_BELOW);
    // EnableTip creates the tip window straight away; it stays hidden until the button is held.
    ASSERT_TRUE(label.m_tip.GetSafeHwnd());
    CRect r;
    label.GetWindowRect(&r);
    ::SetCursorPos(r.CenterPoint().x, r.CenterPoint().y);
    PumpMessages();
    // The pointer already rests on the label here, so 300 ms without a tip show that hovering
    // alone does not bring it up.
    EXPECT_FALSE(PumpUntil([&] { return label.m_tip.IsWindowVisible() != FALSE; }, 300)) << "shown without a button";
    INPUT down = {};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ::SendInput(1, &down, sizeof down);
    // SendInput only queues the press, so messages have to be pumped until the label has seen it.
    ASSERT_TRUE(PumpUntil([&] { return label.m_tip.IsWindowVisible() != FALSE; })) << "not shown";
    CRect tip;
    label.m_tip.GetWindowRect(&tip);
    CRect client;
    // The placement is measured from the client area, so its rectangle is turned into screen
    // coordinates to compare with the tip's window rectangle.
    label.GetClientRect(&client);
    label.ClientToScreen(&client);
    EXPECT_EQ(client.bottom, tip.top);
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &up, sizeof up);
    EXPECT_TRUE(PumpUntil([&] { return !label.m_tip.IsWindowVisible(); })) << "not hidden after release";
    // Disabling destroys the tip window and does not merely hide it.
    label.EnableTip(FALSE);
    EXPECT_FALSE(label.m_tip.GetSafeHwnd());
}

} // namespace
