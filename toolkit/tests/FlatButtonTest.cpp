// The flat button: clicks and double taps in both kinds of message loop, hover through the
// real pointer, the focus when a button is disabled, painting at chosen pixels of a memory DC
// (state colours, border, images, transparency colour, grey copies), and image ownership.
#include "ControlsTestSupport.h"

#include <CRoundFlatButton.h>

#include <memory>
#include <vector>

namespace {

// Three distinct colours, so that one pixel read from the memory DC tells which state's background
// was painted.
const COLORREF Hot = RGB(200, 30, 30), Normal = RGB(30, 160, 30), Focus = RGB(30, 30, 200);

// The message map lists id 100 alone, which SetUp gives to keys[0]; clicks on the other keys are
// not counted.
class ButtonDialog : public EmptyDialog {
public:
    void OnKey() { ++clicks; }
    int clicks = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ButtonDialog, EmptyDialog)
    ON_BN_CLICKED(100, OnKey)
END_MESSAGE_MAP()

class FlatButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Make(400, 200));
        // The keys are 100 by 50 with gaps of 10: keys[1] runs from x = 130 to 230. Their creation
        // order is also their tab order, which the focus test relies on.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(keys[i].Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20 + i * 110, 20, 120 + i * 110, 70),
                                       &dialog, 100 + i));
        for (CRoundFlatButton& k : keys) {
            k.SetStateColor(CFlatButton::BTN_BK_HOT, Hot, FALSE);
            k.SetStateColor(CFlatButton::BTN_BK_NORMAL, Normal, FALSE);
            k.SetStateColor(CFlatButton::BTN_BK_FOCUS, Focus, FALSE);
        }
        // Messages left from creating the windows are handled here, so that a test starts with an
        // empty queue.
        PumpMessages();
    }
    // Declared before the keys and therefore destroyed after them: each key goes while its parent
    // window still exists.
    ButtonDialog dialog;
    CRoundFlatButton keys[3];
};

// The host's loop for an embedded dialog dispatches without pre-translating.
void HostLoop()
{
    PumpMessages();
}

// The framework's own modal loop pre-translates first.
void FrameworkLoop()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // With no stop window the walk offers the message to the target and then to each of its
        // parents. TRUE means that one of them has used it up, so it must not be dispatched as
        // well.
        if (CWnd::WalkPreTranslateTree(nullptr, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

TEST_F(FlatButtons, ADoubleTapIsTwoClicksInEitherLoop)
{
    const struct {
        const char* loop;
        void (*run)();
    } loops[] = { { "host", &HostLoop }, { "framework", &FrameworkLoop } };
    for (const auto& l : loops) {
        dialog.clicks = 0;
        const LPARAM at = MAKELPARAM(10, 10);
        // Windows sends the second press of a fast pair as WM_LBUTTONDBLCLK in place of
        // WM_LBUTTONDOWN, so a button that ignored it would count 1 here. The messages are posted,
        // not sent, because sent ones would bypass the loop under test.
        keys[0].PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        keys[0].PostMessage(WM_LBUTTONUP, 0, at);
        keys[0].PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        keys[0].PostMessage(WM_LBUTTONUP, 0, at);
        l.run();
        EXPECT_EQ(2, dialog.clicks) << l.loop;
        EXPECT_EQ(keys[0].m_hWnd, ::GetFocus()) << l.loop << ": a click gives the key the focus";
    }
}

TEST_F(FlatButtons, TheRealPointerLightsAKeyAndLeavingPutsItOut)
{
    ::SetForegroundWindow(TestTopWindow());
    CRect r;
    // Screen coordinates, as SetCursorPos needs them. The parking point, 30 left of the key and 40
    // below it, is at (100, 110) in the dialog, on bare background under keys[0].
    keys[1].GetWindowRect(&r);
    ::SetCursorPos(r.left - 30, r.bottom + 40);
    PumpMessages();
    ASSERT_FALSE(keys[1].IsMouseOver());
    ::SetCursorPos(r.CenterPoint().x, r.CenterPoint().y);
    // Moving the pointer only makes the window system produce the mouse messages later, so both
    // the entering and the leaving are waited for, not tested at once.
    ASSERT_TRUE(PumpUntil([&] { return keys[1].IsMouseOver() != FALSE; })) << "no hover";

    MemoryDC dc(100, 50);
    // The item state is 0 in both paints, so the change from Hot to Normal can come only from the
    // key's own hover flag.
    DrawInto(keys[1], dc, CRect(0, 0, 100, 50), 0);
    EXPECT_EQ(Hot, dc.GetPixel(50, 25));
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), dc.GetPixel(0, 0)) << "raised border";

    ::SetCursorPos(r.left - 30, r.bottom + 40);
    EXPECT_TRUE(PumpUntil([&] { return !keys[1].IsMouseOver(); })) << "no WM_MOUSELEAVE";
    DrawInto(keys[1], dc, CRect(0, 0, 100, 50), 0);
    EXPECT_EQ(Normal, dc.GetPixel(50, 25));
}

TEST_F(FlatButtons, ADragThatEntersDoesNotLight)
{
    // MK_LBUTTON says the button was already down when the pointer came in, as in a drag begun
    // elsewhere. SendMessage returns after the handler has run, so the flag can be tested without
    // pumping.
    keys[2].SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(keys[2].IsMouseOver());
}

TEST_F(FlatButtons, StateColoursAtChosenPixels)
{
    // The centre shows which background wins: hover and press both come before focus. The corner
    // shows the border: a flat key at rest has none, so its corner has the background colour,
    // while hover raises it, a press sinks it and the 3-D look has it raised even at rest.
    const struct {
        const char* what;
        UINT state;
        BOOL over;
        BOOL flat;
        COLORREF centre;
        COLORREF corner;
    } cases[] = {
        { "normal", 0, FALSE, TRUE, Normal, Normal },
        { "focused", ODS_FOCUS, FALSE, TRUE, Focus, Focus },
        { "hovered", 0, TRUE, TRUE, Hot, ::GetSysColor(COLOR_BTNHIGHLIGHT) },
        { "pressed", ODS_SELECTED, FALSE, TRUE, Hot, ::GetSysColor(COLOR_BTNSHADOW) },
        { "hovered and focused", ODS_FOCUS, TRUE, TRUE, Hot, ::GetSysColor(COLOR_BTNHIGHLIGHT) },
        { "3-D focused", ODS_FOCUS, FALSE, FALSE, Focus, ::GetSysColor(COLOR_BTNHIGHLIGHT) },
    };
    for (const auto& c : cases) {
        // The flag is set directly, so the painting is tested without depending on where the real
        // pointer is.
        keys[0].m_mouseOver = c.over;
        keys[0].SetFlatLook(c.flat, FALSE);
        MemoryDC dc(80, 40);
        DrawInto(keys[0], dc, CRect(0, 0, 80, 40), c.state);
        EXPECT_EQ(c.centre, dc.GetPixel(40, 20)) << c.what;
        EXPECT_EQ(c.corner, dc.GetPixel(0, 0)) << c.what;
    }
    keys[0].m_mouseOver = FALSE;
}

TEST_F(FlatButtons, ResultsOfTheSetters)
{
    COLORREF c = 0;
    // The refused index must leave the stored colours alone, which reading the hot colour back
    // confirms.
    EXPECT_EQ(CFlatButton::BUTTON_BAD_INDEX, keys[0].SetStateColor(6, RGB(1, 2, 3)));
    EXPECT_EQ(CFlatButton::BUTTON_OK, keys[0].GetStateColor(CFlatButton::BTN_BK_HOT, &c));
    EXPECT_EQ(Hot, c);
    EXPECT_EQ(CFlatButton::BUTTON_BAD_ARGUMENT, keys[0].ShiftStateColor(0, 256));
    // Index 0 is the hot colour, RGB(200, 30, 30). Red has room for 55 of the 100, and all three
    // channels get that same 55: 200 + 55 = 255 and 30 + 55 = 85.
    EXPECT_EQ(CFlatButton::BUTTON_OK, keys[0].ShiftStateColor(0, 100));
    keys[0].GetStateColor(0, &c);
    EXPECT_EQ(RGB(255, 85, 85), c) << "the offset is cut so that no channel leaves 0..255";
    EXPECT_EQ(CFlatButton::BUTTON_BAD_PRESS_STYLE, keys[0].SetPressedOffsetStyle(2));
    EXPECT_EQ(CFlatButton::BUTTON_BAD_ALIGN, keys[0].SetImageAlignment(4));
    EXPECT_EQ(CFlatButton::BUTTON_BAD_ARGUMENT, keys[0].SetBackgroundSource(nullptr));
}

TEST_F(FlatButtons, CheckBoxButtonsToggleAndTakeBmSetCheck)
{
    CRoundFlatButton check;
    ASSERT_TRUE(check.Create("", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(20, 100, 120, 150), &dialog, 200));
    // The button type in the style is replaced by BS_OWNERDRAW, so m_checkBox is what still tells
    // a check box from a push button.
    EXPECT_TRUE(check.m_checkBox);
    EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), check.GetStyle() & BS_TYPEMASK);
    // There are just two states to show: BST_INDETERMINATE, which is 2, is kept as 1.
    check.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
    EXPECT_EQ(1, check.GetCheckState());
    EXPECT_TRUE(::GetUpdateRect(check.m_hWnd, nullptr, FALSE)) << "a new state is painted";
    // Painting empties the update region. Without this step the region left by the first
    // BM_SETCHECK would still be there, and the next check could not tell whether the second one
    // added anything.
    PumpMessages();
    check.SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_FALSE(::GetUpdateRect(check.m_hWnd, nullptr, FALSE)) << "the state it shows is not painted again";
    // A click toggles the state from 1 to 0.
    check.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    check.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpMessages();
    EXPECT_EQ(0, static_cast<int>(check.SendMessage(BM_GETCHECK)));
    keys[0].SetCheckState(1);
    EXPECT_EQ(0, keys[0].GetCheckState()) << "a push button keeps no check state";
}

TEST_F(FlatButtons, DisablingMovesTheFocusOnlyFromTheDisabledButton)
{
    // Disabling a key without the focus leaves the focus where it is. Disabling the focused one
    // passes it to the next key in tab order, and from keys[2], the last, it wraps round to
    // keys[0].
    const struct {
        int focused, disabled, focusAfter;
    } cases[] = { { 0, 1, 0 }, { 1, 1, 2 }, { 2, 2, 0 } };
    for (const auto& c : cases) {
        // The first case leaves keys[1] disabled, and the second has to give it the focus.
        for (CRoundFlatButton& k : keys)
            k.EnableWindow(TRUE);
        dialog.GotoDlgCtrl(&keys[c.focused]);
        ASSERT_EQ(keys[c.focused].m_hWnd, ::GetFocus());
        keys[c.disabled].EnableWindow(FALSE);
        EXPECT_EQ(keys[c.focusAfter].m_hWnd, ::GetFocus()) << "focus on " << c.focused << ", disabled " << c.disabled;
    }
}

TEST_F(FlatButtons, NamesOfSoundsAndLinksAreCopies)
{
    // The buffer is changed after the call; a button that had kept the pointer would now show
    // "Xlick.wav".
    char name[] = "click.wav";
    keys[0].SetButtonSound(name, nullptr, TRUE);
    name[0] = 'X';
    EXPECT_EQ("click.wav", keys[0].m_sounds[1].name);
    EXPECT_EQ(static_cast<DWORD>(SND_FILENAME | SND_NOWAIT | SND_NODEFAULT), keys[0].m_sounds[1].flags);
    char resource[] = "BEEP";
    // The third argument picks the slot, TRUE for m_sounds[1] and FALSE for m_sounds[0]. A module
    // handle turns the name into a resource name, and the last argument adds SND_ASYNC.
    keys[0].SetButtonSound(resource, ::GetModuleHandleA(nullptr), FALSE, TRUE);
    resource[0] = 'X';
    EXPECT_EQ("BEEP", keys[0].m_sounds[0].name);
    EXPECT_EQ(static_cast<DWORD>(SND_RESOURCE | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC), keys[0].m_sounds[0].flags);
    // MAKEINTRESOURCE packs a number into the pointer, so there is no string to copy and the
    // number is kept in ordinal.
    keys[0].SetButtonSound(MAKEINTRESOURCEA(7), ::GetModuleHandleA(nullptr), FALSE);
    EXPECT_EQ(7, keys[0].m_sounds[0].ordinal);
    // 300 characters are more than MAX_PATH, 260, so a copy into a buffer of that size would come
    // back cut.
    const std::string longName(300, 'a');
    keys[0].SetButtonSound(longName.c_str(), nullptr, TRUE);
    keys[0].SetLink(longName.c_str());
    EXPECT_EQ(longName, keys[0].m_sounds[1].name);
    EXPECT_EQ(longName, keys[0].m_link);
}

// ---- images --------------------------------------------------------------------------------

// A bitmap compatible with the screen, filled by fn(x, y).
HBITMAP MakeBitmap(int cx, int cy, COLORREF (*fn)(int, int))
{
    // The screen DC decides the colour format. A new memory DC holds a monochrome bitmap, and a
    // bitmap made compatible with that would lose the colours.
    HDC screen = ::GetDC(nullptr);
    HBITMAP b = ::CreateCompatibleBitmap(screen, cx, cy);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, b);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            ::SetPixel(dc, x, y, fn(x, y));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The bitmap is no longer selected into a DC and belongs to the caller, who deletes it or
    // attaches it to a key.
    return b;
}

COLORREF PixelOf(HBITMAP b, int x, int y)
{
    // A bitmap can be selected into only one DC at a time, so b must not be selected elsewhere
    // when this is called.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, b);
    COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return c;
}

const COLORREF Magenta = RGB(255, 0, 255);

// Left half red, right half magenta; a black pixel at (0, 0).
COLORREF HalfMagenta(int x, int y)
{
    // The black pixel lets the tests see that a grey copy leaves black as it is.
    if (x == 0 && y == 0)
        return RGB(0, 0, 0);
    return x < 4 ? RGB(255, 0, 0) : Magenta;
}

// An opaque 16x16 icon of one colour with a black pixel at (0, 0).
HICON MakeIcon(COLORREF colour)
{
    // MakeBitmap takes a plain function pointer, which only a lambda without captures converts to;
    // the static carries the colour into it.
    static COLORREF s_colour;
    s_colour = colour;
    HBITMAP bits = MakeBitmap(16, 16, [](int x, int y) { return x == 0 && y == 0 ? RGB(0, 0, 0) : s_colour; });
    // Without initial bits the mask's content is undefined. Filling it with 0 makes every pixel of
    // the icon opaque.
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, mask);
    ::PatBlt(dc, 0, 0, 16, 16, BLACKNESS);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ICONINFO ii = { TRUE, 0, 0, mask, bits };
    // CreateIconIndirect copies both bitmaps, so they are deleted here, while the icon itself is
    // the caller's to destroy.
    HICON icon = ::CreateIconIndirect(&ii);
    ::DeleteObject(bits);
    ::DeleteObject(mask);
    return icon;
}

COLORREF IconPixel(HICON icon, int x, int y)
{
    ICONINFO ii = {};
    // GetIconInfo fails for a destroyed icon, so CLR_INVALID also tells a test that the handle is
    // dead. On success it makes new bitmaps, which have to be deleted after the read.
    if (!::GetIconInfo(icon, &ii))
        return CLR_INVALID;
    COLORREF c = PixelOf(ii.hbmColor, x, y);
    ::DeleteObject(ii.hbmColor);
    ::DeleteObject(ii.hbmMask);
    return c;
}

TEST(FlatButtonColours, GreyAndDarkCopies)
{
    // The grey values fit weights of 0.299, 0.587 and 0.114 with the fraction cut off: RGB(10,
    // 200, 40) gives 2.99 + 117.4 + 4.56 = 124.95, so 124. Darkening by 0.25 keeps three quarters,
    // cut as well: 10 becomes 7.5, so 7.
    const struct {
        COLORREF in, grey, dark;
    } cases[] = {
        { RGB(255, 0, 0), RGB(76, 76, 76), RGB(191, 0, 0) },
        { RGB(255, 255, 255), RGB(255, 255, 255), RGB(191, 191, 191) },
        { RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0) },
        { RGB(10, 200, 40), RGB(124, 124, 124), RGB(7, 150, 30) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.grey, CFlatButton::GreyColour(c.in));
        EXPECT_EQ(c.dark, CFlatButton::DarkenColour(c.in, 0.25));
    }
    // A fraction of 0.0 or one above 1 leaves the colour unchanged.
    EXPECT_EQ(RGB(1, 2, 3), CFlatButton::DarkenColour(RGB(1, 2, 3), 0.0));
    EXPECT_EQ(RGB(1, 2, 3), CFlatButton::DarkenColour(RGB(1, 2, 3), 1.5));
}

TEST_F(FlatButtons, AGreyIconCopyKeepsBlackAndGreysRed)
{
    // The second icon is derived from the first and stored as an icon of its own in slot 1; the
    // last check makes sure that slot 0 was not recoloured in place.
    ASSERT_EQ(CFlatButton::BUTTON_OK, keys[0].AttachIcons(MakeIcon(RGB(255, 0, 0)), CFlatButton::DeriveIcon(-2)));
    const CFlatButton::IconImage& rest = keys[0].GetIconImage(1);
    ASSERT_TRUE(rest.icon);
    EXPECT_EQ(16, rest.width);
    EXPECT_EQ(RGB(76, 76, 76), IconPixel(rest.icon, 5, 5));
    EXPECT_EQ(RGB(0, 0, 0), IconPixel(rest.icon, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), IconPixel(keys[0].GetIconImage(0).icon, 5, 5)) << "the first icon stays";
}

TEST_F(FlatButtons, TheSecondIconRestsAndTheFirstShowsWhenHot)
{
    keys[0].AttachIcons(MakeIcon(RGB(255, 0, 0)), MakeIcon(RGB(0, 0, 255)));
    const struct {
        BOOL over;
        UINT state;
        COLORREF colour;
    } cases[] = { { FALSE, 0, RGB(0, 0, 255) }, { TRUE, 0, RGB(255, 0, 0) }, { FALSE, ODS_SELECTED, RGB(255, 0, 0) } };
    // The icon covers x from 22 to 37 at rest and from 23 to 38 when pressed. Pixel 30 + shift
    // lies inside it and 21 + shift is the last one left of it, so a wrong offset would put the
    // icon's colour there.
    for (const auto& c : cases) {
        keys[0].m_mouseOver = c.over;
        MemoryDC dc(60, 40);
        DrawInto(keys[0], dc, CRect(0, 0, 60, 40), c.state);
        // No caption: centred, (60 - 16) / 2 = 22, (40 - 16) / 2 = 12; pressed moves it by (1, 1).
        const int shift = (c.state & ODS_SELECTED) ? 1 : 0;
        EXPECT_EQ(c.colour, dc.GetPixel(30 + shift, 20 + shift)) << c.over << " " << c.state;
        EXPECT_EQ(Normal == dc.GetPixel(21 + shift, 20 + shift) || Hot == dc.GetPixel(21 + shift, 20 + shift), true);
    }
    keys[0].m_mouseOver = FALSE;
}

// Faces shared between keys: shown as given, never destroyed by a key, whatever replaces them.
TEST_F(FlatButtons, ShownIconsStayWithWhoeverGaveThem)
{
    // These two icons stay the test's own: ShowIcons only borrows them, whereas AttachIcons makes
    // the key the owner.
    const HICON red = MakeIcon(RGB(255, 0, 0)), blue = MakeIcon(RGB(0, 0, 255));
    const CFlatButton::IconImage hot = CFlatButton::Measured(red), rest = CFlatButton::Measured(blue);
    ASSERT_EQ(16, hot.width);
    ASSERT_EQ(16, rest.height);
    EXPECT_FALSE(CFlatButton::Measured(nullptr).icon);

    ASSERT_EQ(CFlatButton::BUTTON_OK, keys[0].ShowIcons(hot, rest));
    ASSERT_EQ(CFlatButton::BUTTON_OK, keys[1].ShowIcons(hot));
    for (BOOL over : { FALSE, TRUE }) {
        keys[0].m_mouseOver = over;
        MemoryDC dc(60, 40);
        DrawInto(keys[0], dc, CRect(0, 0, 60, 40), 0);
        EXPECT_EQ(over ? RGB(255, 0, 0) : RGB(0, 0, 255), dc.GetPixel(30, 20)) << over;
    }
    keys[0].m_mouseOver = FALSE;

    // Replaced by icons of its own, by other shown ones, by nothing, or gone with its window.
    keys[0].AttachIcons(MakeIcon(RGB(0, 255, 0)));
    keys[0].ShowIcons(rest);
    keys[0].LoadIcons(1, 2);
    keys[0].ShowIcons(hot, rest);
    keys[0].ReleaseImages(TRUE);
    keys[1].DestroyWindow();
    keys[1].ReleaseImages(TRUE);
    EXPECT_EQ(RGB(255, 0, 0), IconPixel(red, 5, 5)) << "a shown icon was destroyed";
    EXPECT_EQ(RGB(0, 0, 255), IconPixel(blue, 5, 5)) << "a shown icon was destroyed";
    ::DestroyIcon(red);
    ::DestroyIcon(blue);
}

TEST_F(FlatButtons, AnIconBesideACaptionSitsThreePixelsFromTheLeftEdge)
{
    // With a caption the 16 by 16 icon covers x from 3 to 18 and, centred in a height of 40, y
    // from 12 to 27. The pixels read lie just inside and just outside these edges, and avoid the
    // icon's black one at (3, 12).
    keys[0].AttachIcons(MakeIcon(RGB(255, 0, 0)), nullptr);
    keys[0].SetWindowText("OK");
    MemoryDC dc(100, 40);
    DrawInto(keys[0], dc, CRect(0, 0, 100, 40), 0);
    EXPECT_EQ(Normal, dc.GetPixel(2, 20));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(3, 20));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(18, 27));
    EXPECT_EQ(Normal, dc.GetPixel(10, 11));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(10, 12 + 1));
    EXPECT_EQ(Normal, dc.GetPixel(10, 28));
}

TEST_F(FlatButtons, ABitmapShowsTheBackgroundWhereItIsMagenta)
{
    ASSERT_EQ(CFlatButton::BUTTON_OK, keys[0].AttachBitmaps(MakeBitmap(8, 8, HalfMagenta), Magenta,
                                                            CFlatButton::DeriveBitmap(-2), 0));
    MemoryDC dc(60, 40);
    // The bitmap covers x from 26 to 33, so 27 is in its red half and 31 in its magenta half.
    keys[0].m_mouseOver = TRUE;    // the first bitmap
    DrawInto(keys[0], dc, CRect(0, 0, 60, 40), 0);
    // Centred: (60 - 8) / 2 = 26, (40 - 8) / 2 = 16.
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(27, 17));
    EXPECT_EQ(Hot, dc.GetPixel(31, 17)) << "the transparency colour shows the background";
    keys[0].m_mouseOver = FALSE;   // the grey copy
    DrawInto(keys[0], dc, CRect(0, 0, 60, 40), 0);
    EXPECT_EQ(RGB(76, 76, 76), dc.GetPixel(27, 17));
    // The transparent part must survive the grey conversion: magenta turned grey would be RGB(105,
    // 105, 105), would no longer match the transparency colour and would be painted.
    EXPECT_EQ(Normal, dc.GetPixel(31, 17));
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(26, 16)) << "black stays black";
}

TEST_F(FlatButtons, AttachingBitmapsRemovesTheIcons)
{
    HICON icon = MakeIcon(RGB(255, 0, 0));
    keys[0].AttachIcons(icon, nullptr);
    keys[0].AttachBitmaps(MakeBitmap(8, 8, HalfMagenta), Magenta, nullptr, 0);
    EXPECT_FALSE(keys[0].GetIconImage(0).icon);
    ICONINFO ii = {};
    // The handle was given away to the key, so the only thing still done with it is to ask whether
    // it exists; GetIconInfo fails once it is destroyed.
    EXPECT_FALSE(::GetIconInfo(icon, &ii)) << "the replaced icon is destroyed";
}

TEST_F(FlatButtons, AMissingFirstImageFreesTheSecond)
{
    HICON second = MakeIcon(RGB(0, 0, 255));
    // A second image without a first is not kept, yet the call returns BUTTON_OK. The key owns
    // whatever it is passed, so it has to free the second one itself.
    EXPECT_EQ(CFlatButton::BUTTON_OK, keys[0].AttachIcons(nullptr, second));
    EXPECT_FALSE(keys[0].GetIconImage(0).icon);
    EXPECT_FALSE(keys[0].GetIconImage(1).icon);
    ICONINFO ii = {};
    EXPECT_FALSE(::GetIconInfo(second, &ii)) << "the second icon leaked";

    HBITMAP secondBitmap = MakeBitmap(4, 4, HalfMagenta);
    EXPECT_EQ(CFlatButton::BUTTON_OK, keys[0].AttachBitmaps(nullptr, Magenta, secondBitmap, Magenta));
    // GetObjectType returns 0 for a handle that is no longer a GDI object.
    EXPECT_EQ(0u, static_cast<unsigned>(::GetObjectType(secondBitmap))) << "the second bitmap leaked";

    // Ids for which no icon is found also give BUTTON_OK and leave the key without an image.
    EXPECT_EQ(CFlatButton::BUTTON_OK, keys[0].LoadIcons(29999, 29998));
    EXPECT_FALSE(keys[0].GetIconImage(0).icon);
}

TEST_F(FlatButtons, LoadedIconsFromTheResources)
{
    // The test program's resources must hold icons with the ids 1 and 2, the first of them 32
    // pixels wide.
    ASSERT_EQ(CFlatButton::BUTTON_OK, keys[0].LoadIcons(1, 2));
    EXPECT_EQ(32, keys[0].GetIconImage(0).width);
    EXPECT_TRUE(keys[0].GetIconImage(1).icon);
    ASSERT_EQ(CFlatButton::BUTTON_OK, keys[1].LoadIcons(1, CFlatButton::IMAGE_DERIVE_DARK));
    EXPECT_TRUE(keys[1].GetIconImage(1).icon);

    // The same resources again keep the icons; others, or icons attached meanwhile, replace them.
    const HICON loaded = keys[0].GetIconImage(0).icon;
    // The same handle coming back shows that nothing was loaded again; swapping the two ids counts
    // as a different request.
    ASSERT_EQ(CFlatButton::BUTTON_OK, keys[0].LoadIcons(1, 2));
    EXPECT_EQ(loaded, keys[0].GetIconImage(0).icon);
    ASSERT_EQ(CFlatButton::BUTTON_OK, keys[0].LoadIcons(2, 1));
    EXPECT_NE(loaded, keys[0].GetIconImage(0).icon);
    ICONINFO ii = {};
    EXPECT_FALSE(::GetIconInfo(loaded, &ii)) << "the replaced icon leaked";
    // Attaching nothing empties the key, so the same ids must now load again although they were
    // the last ones asked for.
    keys[0].AttachIcons(nullptr);
    ASSERT_EQ(CFlatButton::BUTTON_OK, keys[0].LoadIcons(2, 1));
    EXPECT_TRUE(keys[0].GetIconImage(0).icon);
    // The key was created 100 by 50; the window shrinks to the 32 by 32 of its icon.
    keys[1].FitToImage();
    CRect r;
    keys[1].GetWindowRect(&r);
    EXPECT_EQ(CSize(32, 32), r.Size());
}

TEST_F(FlatButtons, TheCaptionFontIsTheButtonsOwn)
{
    LOGFONTA own = {}, gui = {};
    keys[0].m_textFont.GetLogFont(&own);
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    EXPECT_EQ(gui.lfHeight, own.lfHeight);
    CFont big;
    big.CreateFont(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    // The key gets a copy, so its font does not depend on big, which is destroyed at the end of
    // the test, before the keys.
    keys[0].CopyTextFont(&big);
    keys[0].m_textFont.GetLogFont(&own);
    EXPECT_EQ(-30, own.lfHeight);
}

} // namespace
