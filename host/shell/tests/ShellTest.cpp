// The shell as a person and a script use it, in this process: a guest dialog embedded in the
// frame and run modally, keys forwarded through _IGuestView::KeyDown, the guest closing on
// WM_HOSTED_END, dialogs handed to the view manager, and scripts with their failures.
#include "GuestReach.h"
#include "HostLoop.h"
#include "KeyInput.h"
#include "ScriptRunner.h"
#include "ShellError.h"
#include "ShellFrame.h"
#include "TestGuest.h"
#include <ComDouble.h>
#include <Barcode_ptr.h>
#include <Devices_ptr.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <fstream>

using namespace shell;
using namespace shelltest;

namespace {

std::wstring GuestClsid()
{
    // A GUID in braces takes 38 characters and its terminating null, so 40 is enough.
    wchar_t text[40];
    StringFromGUID2(CLSID_TestGuest, text, 40);
    return text;
}

std::wstring WindowText(HWND hwnd)
{
    // The buffer starts zeroed, so a window without text, or a null handle, gives an empty string.
    // Longer texts are cut at 255 characters.
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

// One frame for the suite: destroying a top-level window costs Wine's X11 driver a wait, so
// the tests share it and each starts with no guest and an empty log.
class ShellTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The test guest's registration comes first and is removed last, so that its class can be
        // created for as long as the frame exists.
        registration = new TestGuestRegistration;
        frame = new ShellFrame;
        frame->Create(SW_SHOW);
    }
    static void TearDownTestSuite()
    {
        frame->Destroy();
        delete frame;
        delete registration;
        frame = nullptr;
        registration = nullptr;
    }
    void SetUp() override
    {
        // The order matters: releasing the guest and draining the queue can still write to the
        // log, so it is cleared only afterwards. The size and the scanner field are put back
        // because earlier tests change them on the shared frame.
        frame->Guest().Release();
        SetWindowPos(frame->Hwnd(), nullptr, 0, 0, 1024, 700, SWP_NOMOVE | SWP_NOZORDER);
        SetWindowTextW(GetDlgItem(frame->Hwnd(), kScanner), L"");
        PumpUntilIdle(*frame);
        Log().Clear();
        forwardedBefore = frame->ForwardedKeys();
    }
    void TearDown() override
    {
        frame->Guest().Release();
        PumpUntilIdle(*frame);
        // With the guest released and the queue drained, any object still counted means that the
        // frame or a test kept a reference.
        EXPECT_EQ(0, Log().liveObjects);
    }

    // Runs a script to its end in the host's loop; the report lines go to `report`.
    int RunScript(const std::wstring& text)
    {
        std::vector<ScriptAction> actions;
        std::wstring error;
        EXPECT_TRUE(ParseScript(text, actions, error)) << std::string(error.begin(), error.end());
        // The runner and its actions are locals, so the host's loop must be over before this
        // method returns. Report lines are added to those of earlier runs in the same test, while
        // the failure text is replaced by each run.
        ScriptRunner runner(*frame, actions, [this](const std::wstring& line) { report.push_back(line); });
        runner.Start();
        RunHostLoop(*frame);
        EXPECT_TRUE(runner.Finished());
        failure = runner.FailureText();
        return runner.ExitCode();
    }

    // Both are static because the suite's setup makes them once; the remaining members are fresh
    // for each test.
    static TestGuestRegistration* registration;
    static ShellFrame* frame;
    // The frame's count of forwarded keys keeps growing through the suite, so tests compare
    // against its value at their start.
    long forwardedBefore = 0;
    std::vector<std::wstring> report;
    std::wstring failure;
};

TestGuestRegistration* ShellTest::registration = nullptr;
ShellFrame* ShellTest::frame = nullptr;

// A listener of the till's scanner, as the receipt screen subscribes itself.
class ScanListener : public testsupport::OwnedDouble<_IBarcodeClient> {
public:
    std::vector<std::wstring> codes;
    STDMETHODIMP OnBarcodeScanned(BSTR code, IUnknown*) override
    {
        // A null BSTR means an empty code, from which a wstring cannot be built directly.
        codes.push_back(code ? code : L"");
        return S_OK;
    }
};

} // namespace

TEST_F(ShellTest, ScannerFieldHandsTheTypedCodeToTheBarcodeSourceOnEnter)
{
    // This source is created apart from the frame, as another module would do it. The scan typed
    // into the frame must still reach a listener subscribed here.
    _IBarcodeSourcePtr source(CLSID_BarcodeSource, nullptr, CLSCTX_ALL);
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(S_OK, source.GetInterfacePtr()->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)));
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(S_OK, container->FindConnectionPoint(IID__IBarcodeClient, &point));
    container->Release();
    ScanListener listener;
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, point->Advise(&listener, &cookie));

    HWND scanner = GetDlgItem(frame->Hwnd(), kScanner);
    // The typed keys must find the scanner field focused, in a frame that is in the foreground;
    // Enter is then taken by the host's handling before dispatch.
    SetForegroundWindow(frame->Hwnd());
    SetFocus(scanner);
    TypeKeys(L"5201234567890{ENTER}");
    PumpUntilIdle(*frame);
    ASSERT_EQ(1u, listener.codes.size());
    EXPECT_EQ(L"5201234567890", listener.codes[0]);
    EXPECT_EQ(L"", WindowText(scanner));  // ready for the next code
    EXPECT_EQ(L"Scanned 5201234567890: 1 listener(s)", frame->StatusText());

    // The listener is on the stack, so the subscription has to end before the test returns.
    point->Unadvise(cookie);
    point->Release();
}

TEST_F(ShellTest, OpensTheGuestEmbeddedSizedToItsViewAndShowsItsCaption)
{
    frame->OpenDialog(CLSID_TestGuest, false);
    ASSERT_TRUE(frame->Guest().IsOpen());
    HWND guest = frame->Guest().Window();
    ASSERT_TRUE(guest);
    EXPECT_EQ(Log().window, guest);
    HWND container = GetParent(guest);
    EXPECT_EQ(kGuestHost, GetDlgCtrlID(container));
    EXPECT_TRUE(GetWindowLongW(guest, GWL_STYLE) & WS_CHILD);
    RECT r;
    // A client rectangle starts at 0,0, so right and bottom are the width and height that the
    // guest must be told in its Resize call.
    GetClientRect(container, &r);
    // Guards the indexes below. The guest must be initialized before it is shown, and shown before
    // it is given its size.
    ASSERT_GE(Log().calls.size(), 3u);
    EXPECT_EQ(L"Initialize", Log().calls[0]);
    EXPECT_EQ(L"Show embedded", Log().calls[1]);
    EXPECT_EQ(L"Resize " + std::to_wstring(r.right) + L" " + std::to_wstring(r.bottom), Log().calls[2]);
    EXPECT_EQ(L"Test guest", WindowText(GetDlgItem(frame->Hwnd(), kGuestCaption)));

    // The frame grows: the guest is resized to its view's new size.
    SetWindowPos(frame->Hwnd(), nullptr, 0, 0, 1100, 760, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(container, &r);
    EXPECT_EQ(L"Resize " + std::to_wstring(r.right) + L" " + std::to_wstring(r.bottom), Log().calls.back());
}

// Opened by a command or handed to the view manager, a guest is whole in the area the frame
// gives it: one that keeps its layout gets an area of its design size, one that lays itself
// out is given the area as it is.
TEST_F(ShellTest, GivesTheGuestAnAreaItLiesWhollyIn)
{
    // 380 dialog units of the system font: wider than the area beside the full tree even in a
    // frame that fills the screen, narrower than the screen less the counter.
    const struct {
        const char* name;
        short width;
        // 0 makes the test guest keep its design layout; 1 makes it lay itself out in whatever
        // area it gets.
        long guestFlag;
        bool throughViewManager;
        bool maximized;
        // Whether the frame's rectangle must be the same after opening. False demands a change:
        // the guest of width 380 that keeps its layout does not fit beside the tree at the normal
        // size, while a frame filling the screen has to make room inside itself.
        bool frameKeepsItsSize;
    } cases[] = {
        {"fits the area", 200, 0, false, false, true},
        {"keeps a layout wider than the area", 380, 0, false, false, false},
        {"keeps a wider layout, shown by the view manager", 380, 0, true, false, false},
        {"keeps a wider layout, the frame filling the screen", 380, 0, false, true, true},
        {"lays itself out", 380, 1, false, false, true},
    };
    _IViewManagerPtr views(CLSID_ViewManager, nullptr, CLSCTX_ALL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Run again for each case, to release the guest, restore the frame's size and empty the
        // log. The width and flag are therefore set after it.
        SetUp();
        Log().width = c.width;
        Log().guestFlag = c.guestFlag;
        ShowWindow(frame->Hwnd(), c.maximized ? SW_MAXIMIZE : SW_RESTORE);
        PumpUntilIdle(*frame);
        RECT before, after;
        // Measured once the maximizing or restoring has settled, so that a difference afterwards
        // can only come from showing the guest.
        GetWindowRect(frame->Hwnd(), &before);
        if (c.throughViewManager) {
            // The temporary pointer is gone after this statement and the frame shows the dialog
            // only later, from its message loop, hence the pumping before the guest is looked at.
            views->ShowView(_IDialogPtr(CLSID_TestGuest, nullptr, CLSCTX_ALL));
            PumpUntilIdle(*frame);
        } else {
            frame->OpenDialog(CLSID_TestGuest, false);
        }
        PumpUntilIdle(*frame);
        ASSERT_TRUE(frame->Guest().IsOpen());
        EXPECT_EQ("", GuestWindowsOutOfReach(*frame));
        GetWindowRect(frame->Hwnd(), &after);
        EXPECT_EQ(c.frameKeepsItsSize, EqualRect(&before, &after) != FALSE);
        frame->Guest().Release();
    }
    // The frame is shared, so it must not stay maximized for the next test.
    ShowWindow(frame->Hwnd(), SW_RESTORE);
}

TEST_F(ShellTest, ForwardsKeyDownsToTheGuestAndLetsItsEditTakeTheText)
{
    frame->OpenDialog(CLSID_TestGuest, false);
    HWND edit = GetDlgItem(frame->Guest().Window(), 100);
    ASSERT_TRUE(edit);
    SetForegroundWindow(frame->Hwnd());
    SetFocus(edit);
    TypeKeys(L"ab");
    ASSERT_TRUE(PumpUntilIdle(*frame));
    // 65 and 66 are the virtual key codes of A and B, which do not depend on upper or lower case.
    // The edit still receives "ab", so forwarding a key to the guest does not take it from the
    // focused control.
    EXPECT_TRUE(Log().Has(L"KeyDown 65 1"));
    EXPECT_TRUE(Log().Has(L"KeyDown 66 1"));
    EXPECT_EQ(L"ab", WindowText(edit));
    // Two keys typed add exactly two: key-ups and the character messages that follow are not
    // counted.
    EXPECT_EQ(forwardedBefore + 2, frame->ForwardedKeys());

    // Tab moves among the guest's controls; Enter goes to the guest alone: no dialog manager
    // turns it into the default button's OK behind the guest's back.
    TypeKeys(L"{TAB}");
    PumpUntilIdle(*frame);
    EXPECT_EQ(GetDlgItem(frame->Guest().Window(), IDOK), GetFocus());
    SetFocus(edit);
    TypeKeys(L"{ENTER}");
    PumpUntilIdle(*frame);
    EXPECT_TRUE(Log().Has(L"KeyDown 9 1"));
    EXPECT_TRUE(Log().Has(L"KeyDown 13 1"));
    EXPECT_FALSE(Log().Has(L"OK"));
    EXPECT_TRUE(frame->Guest().IsOpen());
    // Tab and Enter are forwarded and counted as well, which makes 2 + 2 = 4, although Tab also
    // moved the focus and Enter went no further than the guest.
    EXPECT_EQ(forwardedBefore + 4, frame->ForwardedKeys());

    // Keys outside the guest stay the host's.
    SetFocus(GetDlgItem(frame->Hwnd(), kScanner));
    TypeKeys(L"1");
    PumpUntilIdle(*frame);
    EXPECT_EQ(forwardedBefore + 4, frame->ForwardedKeys());
    EXPECT_EQ(L"1", WindowText(GetDlgItem(frame->Hwnd(), kScanner)));
}

TEST_F(ShellTest, ClosesTheGuestWhenItPostsHostedEnd)
{
    frame->OpenDialog(CLSID_TestGuest, false);
    // Kept in a variable because the slot no longer has this window once the guest is closed, and
    // the test still asks whether it exists.
    HWND guest = frame->Guest().Window();
    // The click is sent and handled at once, but the guest only posts its end. It therefore stays
    // open until the queue is pumped, so that it is not destroyed inside its own button handler.
    SendMessageW(GetDlgItem(guest, IDOK), BM_CLICK, 0, 0);  // the guest posts WM_USER+1
    EXPECT_TRUE(frame->Guest().IsOpen());
    PumpUntilIdle(*frame);
    EXPECT_FALSE(frame->Guest().IsOpen());
    EXPECT_FALSE(IsWindow(guest));
    EXPECT_EQ(0, Log().liveObjects);
    EXPECT_EQ(L"", WindowText(GetDlgItem(frame->Hwnd(), kGuestCaption)));
}

TEST_F(ShellTest, EscapeForwardedToTheGuestEndsItThroughItsOwnCancel)
{
    frame->OpenDialog(CLSID_TestGuest, false);
    SetForegroundWindow(frame->Hwnd());
    SetFocus(GetDlgItem(frame->Guest().Window(), 100));
    TypeKeys(L"{ESC}");
    PumpUntilIdle(*frame);
    // The frame does not close the guest on Escape itself: the key reaches the guest, whose Cancel
    // then ends it.
    EXPECT_TRUE(Log().Has(L"KeyDown 27 1"));
    EXPECT_TRUE(Log().Has(L"Cancel"));
    EXPECT_FALSE(frame->Guest().IsOpen());
}

TEST_F(ShellTest, CloseViewAsksTheGuestToClose)
{
    frame->OpenDialog(CLSID_TestGuest, false);
    SendMessageW(GetDlgItem(frame->Hwnd(), kCloseView), BM_CLICK, 0, 0);
    PumpUntilIdle(*frame);
    // The button goes through the guest's own Close, unlike Guest().Release(), which the fixture
    // uses to drop it.
    EXPECT_TRUE(Log().Has(L"Close"));
    EXPECT_FALSE(frame->Guest().IsOpen());
}

TEST_F(ShellTest, IncomingCallReachesTheGuestWhoseCaptionChangeTheFrameShows)
{
    frame->OpenDialog(CLSID_TestGuest, false);
    // The caller has to be filled in first, as the button rings in whatever the field holds. The
    // guest adds three spaces and this name to its caption, and the frame repeats the result in
    // its caption line and, after "PosShell - ", in its title.
    SetWindowTextW(GetDlgItem(frame->Hwnd(), kCaller), L"\x039c\x03b1\x03c1\x03af\x03b1");
    SendMessageW(GetDlgItem(frame->Hwnd(), kIncomingCall), BM_CLICK, 0, 0);
    PumpUntilIdle(*frame);
    EXPECT_EQ(L"Test guest   \x039c\x03b1\x03c1\x03af\x03b1", WindowText(GetDlgItem(frame->Hwnd(), kGuestCaption)));
    EXPECT_EQ(L"PosShell - Test guest   \x039c\x03b1\x03c1\x03af\x03b1", WindowText(frame->Hwnd()));
    SendMessageW(GetDlgItem(frame->Hwnd(), kHangUp), BM_CLICK, 0, 0);
    PumpUntilIdle(*frame);
    EXPECT_EQ(L"Test guest", WindowText(GetDlgItem(frame->Hwnd(), kGuestCaption)));
    // Closing the guest ends its subscription: a later call reaches nobody.
    frame->Guest().Release();
    // The return value is the number of subscribers reached, so 0 shows that releasing the guest
    // also ended its subscription. The hang-up after it leaves no call in progress for later
    // tests.
    EXPECT_EQ(0, frame->RingIn(L"nobody"));
    frame->HangUp();
}

TEST_F(ShellTest, ShowsADialogHandedToTheViewManager)
{
    _IViewManagerPtr views(CLSID_ViewManager, nullptr, CLSCTX_ALL);
    {
        // The block drops the test's own reference before the frame gets round to showing the
        // dialog, so the view manager must have kept one of its own.
        _IDialogPtr dialog(CLSID_TestGuest, nullptr, CLSCTX_ALL);
        views->ShowView(dialog);
    }
    EXPECT_FALSE(frame->Guest().IsOpen());  // later, not inside the module's call
    PumpUntilIdle(*frame);
    ASSERT_TRUE(frame->Guest().IsOpen());
    EXPECT_TRUE(Log().Has(L"Show embedded"));
}

TEST_F(ShellTest, ScriptRunsAModalGuestInsideItsModalLoop)
{
    int rc = RunScript(L"expect-modal 0\n"
                       L"open " + GuestClsid() + L" modal\n"
                       L"wait\n"
                       L"expect-modal 1\n"
                       L"press Cancel\n"
                       L"wait\n"
                       L"expect-modal 0\n");
    EXPECT_EQ(0, rc) << std::string(failure.begin(), failure.end());
    EXPECT_EQ(1, Log().modalStateDuringRun);
    EXPECT_TRUE(Log().Has(L"Show modal"));
    EXPECT_TRUE(Log().Has(L"Cancel"));
    EXPECT_FALSE(frame->Guest().IsOpen());
}

TEST_F(ShellTest, OpensNoCommandDuringAModalRunAndAFailureThereEndsTheRunCleanly)
{
    // The second open must be refused while the first guest runs modally. As the failure stops the
    // script, "press Cancel" is never reached, and the modal run has to be ended without it, or
    // the host's loop would not return.
    int rc = RunScript(L"open " + GuestClsid() + L" modal\n"
                       L"wait\n"
                       L"open " + GuestClsid() + L"\n"
                       L"press Cancel\n");
    EXPECT_EQ(1, rc);
    EXPECT_EQ(L"line 3: A modal dialog is running; no command opens until it ends", failure);
    EXPECT_FALSE(Log().Has(L"Show embedded"));
    EXPECT_FALSE(Log().Has(L"Cancel"));  // nothing after the failure ran
    EXPECT_EQ(0, frame->ModalState());   // the modal run ended and put the state back
}

TEST_F(ShellTest, ScriptFailsOnAMissingControlAndRunsNothingAfter)
{
    int rc = RunScript(L"open " + GuestClsid() + L"\n"
                       L"press 999\n"
                       L"press OK\n");
    EXPECT_EQ(1, rc);
    // The message names the places searched: the guest dialog first, then the shell's frame.
    EXPECT_EQ(L"line 2: no control with id 999 in the guest dialog, the shell's frame", failure);
    EXPECT_FALSE(Log().Has(L"OK"));
    // One line for the open, one for the failed press and one for the summary; the "press OK"
    // after the failure gets none.
    ASSERT_EQ(3u, report.size());
    EXPECT_EQ(0u, report[0].find(L"line 1: open"));
    EXPECT_EQ(L"line 2: press \"999\" -> FAILED: no control with id 999 in the guest dialog, the shell's frame",
              report[1]);
    EXPECT_EQ(L"script failed at " + failure, report[2]);
}

TEST_F(ShellTest, ScriptDrivesTheGuestAndTheCounter)
{
    // Left in the working folder (the test's build folder under ctest) for people to look at.
    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring png = std::wstring(folder) + L"\\posshell-guest.png";
    // A picture left by an earlier run would satisfy the check at the end, so it is removed first.
    DeleteFileW(png.c_str());
    _ICustomerDisplayPtr pole(CLSID_CustomerDisplay, nullptr, CLSCTX_ALL);
    // The pole shows 40 characters as two lines of 20. The word has 6 letters and is followed by
    // 17 spaces: 14 of them fill up the first line, and the other 3 open the second line before
    // "12,50", which is then padded to 20.
    pole->ShowText(L"\x03a3\x03a5\x039d\x039f\x039b\x039f                 12,50");
    // The keys type 12, remove the 2 and add 5, leaving 15 in the guest's edit. The last line
    // would fail if it ran, as there is no such control, so an exit code of 0 also proves that
    // quit stops the script.
    int rc = RunScript(L"open " + GuestClsid() + L" embedded\n"
                       L"expect-text 1010 \"\x03a3\x03a5\x039d\x039f\x039b\x039f              \"\n"
                       L"expect-text 1011 \"   12,50            \"\n"
                       L"expect-caption \"Test guest\"\n"
                       L"focus 100\n"
                       L"keys \"12{BACKSPACE}5\"\n"
                       L"expect-text 100 15\n"
                       L"weight 1,250\n"
                       L"expect-text 1012 \"Scale: 1,250 kg\"\n"
                       L"call \"\x039c\x03b1\x03c1\x03af\x03b1\"\n"
                       L"hangup\n"
                       L"screenshot \"" + png + L"\"\n"
                       L"press OK\n"
                       L"wait\n"
                       L"expect-guest none\n"
                       L"quit\n"
                       L"press nothing-after-quit\n");
    // Done before the checks, so that the text does not stay on the display for later tests
    // whatever the result.
    pole->Clear();
    EXPECT_EQ(0, rc) << std::string(failure.begin(), failure.end());
    std::ifstream file(std::string(png.begin(), png.end()).c_str(), std::ios::binary);
    char signature[4] = {};
    file.read(signature, 4);
    // The length is given so that exactly the four bytes read are compared. If the file is
    // missing, the signature stays all zeros and the check fails.
    EXPECT_EQ(std::string("\x89PNG", 4), std::string(signature, 4));
}

TEST_F(ShellTest, ScriptResizesTheFrameAndTheGuestFollows)
{
    EXPECT_EQ(0, RunScript(L"open " + GuestClsid() + L" embedded\nresize 900 640\n"))
        << std::string(failure.begin(), failure.end());
    RECT r;
    GetWindowRect(frame->Hwnd(), &r);
    // The script's numbers are the frame's outer size, borders and title included; the guest is
    // told the smaller client size of its container.
    EXPECT_EQ(900, r.right - r.left);
    EXPECT_EQ(640, r.bottom - r.top);
    ASSERT_TRUE(frame->Guest().Window());
    GetClientRect(GetParent(frame->Guest().Window()), &r);
    EXPECT_EQ(L"Resize " + std::to_wstring(r.right) + L" " + std::to_wstring(r.bottom), Log().calls.back());

    // The words pass the parser, which RunScript expects to succeed. Whether they are numbers is
    // found out only when the action runs, hence exit code 1 with a line number.
    EXPECT_EQ(1, RunScript(L"resize wide 640\n"));
    EXPECT_EQ(L"line 1: resize takes a width and a height in pixels, not \"wide\" \"640\"", failure);
}

TEST_F(ShellTest, ScriptReadsAndChecksTheRowsOfAList)
{
    // A two-column report list in the frame, as a guest's list control shows its rows.
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 200, 100,
                                frame->Hwnd(), reinterpret_cast<HMENU>(1099), nullptr, nullptr);
    ASSERT_TRUE(list != nullptr);
    const wchar_t* titles[] = {L"Name", L"Amount"};
    for (int c = 0; c < 2; ++c) {
        LVCOLUMNW column = {LVCF_TEXT | LVCF_WIDTH, 0, 90, const_cast<LPWSTR>(titles[c])};
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    const wchar_t* cells[2][2] = {{L"\x03a4\x03c5\x03c1\x03af", L"3,50"}, {L"Coffee", L"1,20"}};
    for (int r = 0; r < 2; ++r) {
        LVITEMW item = {LVIF_TEXT, r, 0};
        item.pszText = const_cast<LPWSTR>(cells[r][0]);
        // The row has to exist before its second column can be set: inserting fills column 0, and
        // the same item structure is then reused with iSubItem 1.
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        item.iSubItem = 1;
        item.pszText = const_cast<LPWSTR>(cells[r][1]);
        SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(0, RunScript(L"show 1099\n"
                           L"expect-rows 1099 2\n"
                           L"expect-cell 1099 1 1 \"\x03a4\x03c5\x03c1\x03af\"\n"
                           L"expect-cell 1099 2 2 1,20\n"
                           L"select 1099 Coffee\n"));
    // Entry 0 is the report of the show action itself; the rows it printed follow, numbered from
    // 1.
    ASSERT_GE(report.size(), 3u);
    EXPECT_EQ(L"    1: \x03a4\x03c5\x03c1\x03af | 3,50", report[1]);
    EXPECT_EQ(L"    2: Coffee | 1,20", report[2]);
    // The control counts from 0, so index 1 is the row that the script calls 2, the one with
    // Coffee.
    EXPECT_EQ(1, static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));

    struct Case {
        const wchar_t* script;
        const wchar_t* failure;
    } cases[] = {
        {L"expect-rows 1099 3", L"line 1: the list \"1099\" has 2 row(s), not 3"},
        {L"expect-cell 1099 3 1 x", L"line 1: there is no row 3 (the list has 2)"},
        {L"expect-cell 1099 1 3 x", L"line 1: there is no column 3 (the list has 2)"},
        {L"expect-cell 1099 0 1 x", L"line 1: not a row number (1, 2, ...): \"0\""},
        {L"expect-cell 1099 2 1 Tea", L"line 1: row 2, column 1 of \"1099\" shows \"Coffee\", not \"Tea\""},
        {L"expect-rows 1013 0", L"line 1: the control \"1013\" shows no list"},
        {L"select 1099 Tea", L"line 1: the control \"1099\" shows no item \"Tea\""},
    };
    // A row number of 0 is refused as no number at all, while 3 is a number beyond the two rows;
    // the messages keep the two apart. Control 1013 is the scanner field, an edit, so it has no
    // rows to count.
    for (const Case& c : cases) {
        EXPECT_EQ(1, RunScript(c.script)) << std::string(c.script, c.script + wcslen(c.script));
        EXPECT_EQ(c.failure, failure);
    }
    // The frame outlives this test, so a list left here would still answer to its id in later
    // ones.
    DestroyWindow(list);
}

TEST_F(ShellTest, ScriptSelectsATreeItemAtAnyDepth)
{
    HWND tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, frame->Hwnd(),
                                reinterpret_cast<HMENU>(1098), nullptr, nullptr);
    ASSERT_TRUE(tree != nullptr);
    // Returns the new item's handle, which serves as the parent of the next level; TVI_LAST keeps
    // siblings in the order they are added.
    auto add = [tree](HTREEITEM parent, const wchar_t* text) {
        TVINSERTSTRUCTW insert = {};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<LPWSTR>(text);
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    };
    HTREEITEM root = add(TVI_ROOT, L"Categories");
    add(root, L"Coffee");
    HTREEITEM bakery = add(root, L"Bakery");
    // Third level, below a branch that is never expanded, so the search has to descend through all
    // children and not just through the items on view.
    HTREEITEM pies = add(bakery, L"Pies");
    EXPECT_EQ(0, RunScript(L"select 1098 Pies\n"));
    EXPECT_EQ(pies, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
    EXPECT_EQ(1, RunScript(L"select 1098 Tea\n"));
    EXPECT_EQ(L"line 1: the control \"1098\" shows no item \"Tea\"", failure);
    DestroyWindow(tree);
}

TEST(ScriptParse, RejectsWhatItCannotRun)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* error;
    } cases[] = {
        {L"open\n", L"line 1: open takes 1 to 2 argument(s), not 0"},
        {L"# comment\n\nfly away\n", L"line 3: unknown action \"fly\""},
        {L"press \"OK\n", L"line 1: a quote is not closed"},
        {L"wait now\n", L"line 1: wait takes 0 argument(s), not 1"},
    };
    for (const Case& c : cases) {
        std::vector<ScriptAction> actions;
        std::wstring error;
        EXPECT_FALSE(ParseScript(c.text, actions, error));
        EXPECT_EQ(c.error, error);
    }
    std::vector<ScriptAction> actions;
    std::wstring error;
    ASSERT_TRUE(ParseScript(L"press \"Say \"\"hi\"\"\"  # the button\r\nquit", actions, error));
    ASSERT_EQ(2u, actions.size());
    EXPECT_EQ(L"Say \"hi\"", actions[0].args[0]);
    EXPECT_EQ(2, actions[1].line);
}
