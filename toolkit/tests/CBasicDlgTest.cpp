// The dialog base as the host uses it: embedded in a host window and driven by a host loop
// that never calls the module's pre-translation, modal through the framework's loop with the
// view manager told, full-screen, through the view manager, and its view calls.
#include "ComDoubles.h"
#include "DialogTestIds.h"
#include "DialogTestSupport.h"
#include "WindowPng.h"
#include <AlignButton.h>

namespace {

// Runs a real dialog window against in-process COM doubles and checks focus, messages, styles and
// modal state. SetUp registers a FakeViewManager under CLSID_ViewManager, so a creation of that
// class in this process reaches the double, and its fields show what the dialog told it. Tests of
// the embedded dialog call CreateHosted and then pump a HostLoop by hand, reading the messages it
// has seen. Tests of the modal dialog act from inside the run through onRun and steps, and keep
// what they find in locals, because the window is gone once DoModal returns.
class CBasicDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        views = new FakeViewManager;
        viewsRegistration = new ClassRegistration(CLSID_ViewManager, static_cast<_IViewManager*>(views));
        // A fatal failure here makes googletest skip the test body but still run TearDown, which
        // can cope because both pointers are already set.
        ASSERT_HRESULT_SUCCEEDED(viewsRegistration->Result());
    }
    void TearDown() override
    {
        // The registration goes before the Release: its factory keeps a bare pointer to the
        // double, so a creation after the Release could reach a deleted object.
        delete viewsRegistration;
        views->Release();
        PumpAll();
    }
    FakeViewManager* views = nullptr;
    ClassRegistration* viewsRegistration = nullptr;
};

// GetDlgItem looks only at direct children of the dialog, so the edit inside a combo box can't be
// had this way.
HWND Item(CBasicDlg& dlg, int id) { return ::GetDlgItem(dlg.m_hWnd, id); }

TEST_F(CBasicDlgTest, EmbeddedCreationPatchesTheTemplateAndReportsItsCaption)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC);
    // Starting from -1 shows that GetClientSize writes both outputs even without a window, and
    // writes 0 instead of leaving them alone.
    long cx = -1, cy = -1;
    dlg.GetClientSize(&cx, &cy);
    EXPECT_EQ(0, cx);
    EXPECT_EQ(0, cy);
    // Without a window the caption is a single space, not an empty string.
    EXPECT_STREQ(L" ", static_cast<const wchar_t*>(dlg.GetCaption()));

    ASSERT_NE(0, dlg.CreateHosted(host.Container()));
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(dlg.m_hWnd, GWL_STYLE));
    // Comparing the masked value with the whole mask demands all three bits; the next check
    // demands that none of its bits is set. WS_CAPTION contains WS_BORDER, so that one rules out a
    // plain border too.
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | DS_CONTROL), style & (WS_CHILD | WS_VISIBLE | DS_CONTROL));
    EXPECT_EQ(0u, style & (WS_POPUP | WS_CAPTION | DS_MODALFRAME));
    EXPECT_EQ(host.container, ::GetParent(dlg.m_hWnd));
    EXPECT_STREQ(L"Sales", static_cast<const wchar_t*>(dlg.GetCaption()));
    dlg.GetClientSize(&cx, &cy);
    RECT client;
    ::GetClientRect(dlg.m_hWnd, &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, cx);
    EXPECT_EQ(client.bottom, cy);
    // Without this the two comparisons above would also pass for a window of no size.
    EXPECT_GT(cx, 0);

    // The size given to Resize has to come back unchanged as the client size, so a frame that took
    // some of the 500 by 300 would show here.
    dlg.Resize(500, 300);
    dlg.GetClientSize(&cx, &cy);
    EXPECT_EQ(500, cx);
    EXPECT_EQ(300, cy);
    ::UpdateWindow(host.frame);
    WriteWindowPng(host.frame, "toolkit-embedded.png");
}

TEST_F(CBasicDlgTest, CreatingTwiceKeepsOneWindow)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC);
    ASSERT_NE(0, dlg.CreateHosted(host.Container()));
    HWND first = dlg.m_hWnd;
    // The second call reports success with 1 but must do nothing: same handle, and still one child
    // in the container.
    EXPECT_EQ(1, dlg.CreateHosted(host.Container()));
    EXPECT_EQ(first, dlg.m_hWnd);
    EXPECT_EQ(1, host.ContainerChildren());
}

TEST_F(CBasicDlgTest, MissingTemplateCreatesNothing)
{
    HostFrame host;
    TestDlg dlg(IDD_MISSING_TEMPLATE);
    // Failure is reported by the return value 0 alone, and no half-made window may stay behind in
    // the container.
    EXPECT_EQ(0, dlg.CreateHosted(host.Container()));
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ(0, host.ContainerChildren());
}

// Walks the focus through the dialog one Enter at a time. From the combo box on, each step starts
// at the control where the last one left the focus, so the blocks can't be reordered.
TEST_F(CBasicDlgTest, EnterActsAsTabThroughForwardedKeys)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC);
    ASSERT_NE(0, dlg.CreateHosted(host.Container()));
    HostLoop loop;

    // An edit: the focus moves on.
    ::SetFocus(Item(dlg, IDC_EDIT1));
    EXPECT_EQ(0, dlg.ForwardKeyDown(VK_RETURN, 1, 0x1C));
    EXPECT_EQ(Item(dlg, IDC_EDIT2), ::GetFocus());

    // The edit of a combo box: on to the dialog's item after the combo box.
    HWND comboEdit = ::GetWindow(Item(dlg, IDC_COMBO), GW_CHILD);
    // The focus of an editable combo box sits in its inner edit, a grandchild of the dialog. Enter
    // has to step past the whole combo box, not to a sibling inside it.
    ASSERT_NE(nullptr, comboEdit);
    ::SetFocus(comboEdit);
    dlg.ForwardKeyDown(VK_RETURN, 1, 0x1C);
    EXPECT_EQ(Item(dlg, IDC_ACT), ::GetFocus());

    // A push button: exactly one WM_COMMAND with its id, and the focus moves on.
    dlg.ForwardKeyDown(VK_RETURN, 1, 0x1C);
    // The focus is checked before pumping because it moves during the call itself; the command is
    // counted after pumping because it may still be in the queue.
    EXPECT_EQ(Item(dlg, IDOK), ::GetFocus());
    loop.Pump();
    EXPECT_EQ(1, dlg.actCount);

    // OK: the host is told with WM_HOSTED_END after the command; the window stays.
    loop.seen.clear();
    dlg.ForwardKeyDown(VK_RETURN, 1, 0x1C);
    loop.Pump();
    // The list is compared whole, so both the order and the absence of further messages count.
    // Clearing it first keeps the IDC_ACT step out of it.
    const std::vector<SeenMessage> expected = {
        { dlg.m_hWnd, WM_COMMAND, IDOK },
        { host.container, WM_HOSTED_END, 0 },
    };
    EXPECT_EQ(expected, loop.seen);
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    // An embedded dialog has no DoModal to return its result, so the id of the ending button is
    // read from the dialog object.
    EXPECT_EQ(IDOK, dlg.m_hostedResult);
}

// A host may forward keys while one of its own windows has the focus. ForwardKeyDown must then
// neither move that focus nor end the dialog.
TEST_F(CBasicDlgTest, ForwardedKeysLeaveTheHostsWindowsAlone)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC);
    ASSERT_NE(0, dlg.CreateHosted(host.Container()));
    HostLoop loop;
    ::SetFocus(host.hostEdit);
    for (UINT key : { VK_RETURN, VK_ESCAPE }) {
        dlg.ForwardKeyDown(key, 1, 0);
        EXPECT_EQ(host.hostEdit, ::GetFocus());
    }
    loop.Pump();
    EXPECT_TRUE(loop.seen.empty());

    // With the focus inside, Escape ends the embedded dialog like Cancel.
    ::SetFocus(Item(dlg, IDC_EDIT1));
    dlg.ForwardKeyDown(VK_ESCAPE, 1, 0x01);
    loop.Pump();
    EXPECT_EQ(1u, loop.Count(WM_HOSTED_END));
    EXPECT_EQ(IDCANCEL, dlg.m_hostedResult);
}

TEST_F(CBasicDlgTest, CloseActsAsCancelOnlyWithAWindow)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC);
    HostLoop loop;
    // There is no window yet. A message posted to a null handle goes to the thread's own queue,
    // where this loop could meet it, so an empty list shows that nothing was posted.
    dlg.Close();
    dlg.OnCancel();
    loop.Pump();
    EXPECT_TRUE(loop.seen.empty());

    ASSERT_NE(0, dlg.CreateHosted(host.Container()));
    dlg.Close();
    loop.Pump();
    const std::vector<SeenMessage> expected = {
        { dlg.m_hWnd, WM_COMMAND, IDCANCEL },
        { host.container, WM_HOSTED_END, 0 },
    };
    EXPECT_EQ(expected, loop.seen);
    EXPECT_EQ(IDCANCEL, dlg.m_hostedResult);

    // The object has been embedded and has already ended once; with its window destroyed, a
    // further OnCancel must not tell the container again.
    dlg.DestroyWindow();
    loop.seen.clear();
    dlg.OnCancel();
    loop.Pump();
    EXPECT_TRUE(loop.seen.empty());
}

TEST_F(CBasicDlgTest, ModalRunTellsTheViewManagerAndEndsWithOk)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC, CWnd::FromHandle(host.frame));
    // Neither 0 nor 1, so a run that never reaches onRun fails the check below.
    long stateDuringRun = -1;
    FakeViewManager* v = views;
    dlg.onRun = [&](TestDlg& d) {
        stateDuringRun = v->modalState;
        // Posted, not sent, so that the modal loop itself takes the command from the queue after
        // onRun has returned.
        d.PostMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, stateDuringRun);
    EXPECT_EQ(0, views->modalState);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    // This loop starts after the run and picks up what is still queued: a modal dialog reports
    // through its return value and must not send the embedded dialog's end message.
    HostLoop loop;
    loop.Pump();
    EXPECT_EQ(0u, loop.Count(WM_HOSTED_END));
}

TEST_F(CBasicDlgTest, EnterInTheModalLoopMovesLikeTabAndPressesFrameworkButtons)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC, CWnd::FromHandle(host.frame));
    AlignButton act;
    dlg.exchange = [&](CDataExchange* pDX) {
        // The data exchange can run more than once in a dialog's life, so the button is attached
        // only while it has no window.
        if (!act.m_hWnd)
            DDX_Control(pDX, IDC_ACT, act);
    };
    HWND focusAfterEdit = nullptr, focusAfterButton = nullptr, edit2 = nullptr, ok = nullptr;
    int actsAfterButton = -1;
    // The key is posted because the framework pre-translates only messages taken from the queue; a
    // sent WM_KEYDOWN would go straight to the edit.
    dlg.onRun = [](TestDlg& d) {
        ::SetFocus(Item(d, IDC_EDIT1));
        ::PostMessageA(Item(d, IDC_EDIT1), WM_KEYDOWN, VK_RETURN, 0);
    };
    // Each step reads the outcome of the previous key and sets up the next. The last one has to
    // call EndDialog, or DoModal would not return.
    dlg.steps = {
        [&](TestDlg& d) {
            focusAfterEdit = ::GetFocus();
            edit2 = Item(d, IDC_EDIT2);
            ok = Item(d, IDOK);
            ::SetFocus(Item(d, IDC_ACT));
            ::PostMessageA(Item(d, IDC_ACT), WM_KEYDOWN, VK_RETURN, 0);
        },
        [&](TestDlg&) {},   // the posted command runs
        [&](TestDlg& d) {
            focusAfterButton = ::GetFocus();
            actsAfterButton = d.actCount;
            d.EndDialog(IDOK);
        },
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(edit2, focusAfterEdit);       // Enter in an edit went as Tab
    EXPECT_EQ(1, actsAfterButton);          // exactly one command for the button
    EXPECT_EQ(ok, focusAfterButton);        // and the focus moved on
}

// One dialog object is used embedded first and modal afterwards. What it remembers from being
// embedded must not change how the modal run ends.
TEST_F(CBasicDlgTest, ModalRunAfterAnEmbeddedOneEndsWithOk)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC, CWnd::FromHandle(host.frame));
    ASSERT_NE(0, dlg.CreateHosted(host.Container()));
    dlg.DestroyWindow();
    dlg.onRun = [](TestDlg& d) { d.PostMessage(WM_COMMAND, IDOK, 0); };
    EXPECT_EQ(IDOK, dlg.DoModal());
    HostLoop loop;
    loop.Pump();
    EXPECT_EQ(0u, loop.Count(WM_HOSTED_END));

    // A second run on the same object with the other button shows that the result is not left over
    // from the first.
    dlg.onRun = [](TestDlg& d) { d.PostMessage(WM_COMMAND, IDCANCEL, 0); };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

TEST_F(CBasicDlgTest, ExceptionInTheModalRunGivesCancelAndRestoresTheState)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC, CWnd::FromHandle(host.frame));
    dlg.throwOnAppMessage = true;
    dlg.onRun = [](TestDlg& d) { d.PostMessage(WM_APP + 5); };
    views->modalState = 0;
    // The exception thrown inside the loop must not leave DoModal; the caller sees an ordinary
    // cancel.
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(0, views->modalState);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    // A modal run disables its parent window. If the exception path did not enable it again, the
    // host would take no more input.
    EXPECT_TRUE(::IsWindowEnabled(host.frame));
}

TEST_F(CBasicDlgTest, ModalRunWithAFailingViewManagerRaisesBeforeShowing)
{
    // The fixture's registration has to go first, so that the class id is answered by the factory
    // of each case.
    delete viewsRegistration;
    viewsRegistration = nullptr;
    FakeIsdn* notAViewManager = new FakeIsdn;
    // Lives on the stack while COM holds its address, so its cookie is revoked within the round
    // that registered it.
    FailingFactory failing(E_OUTOFMEMORY);
    // Exactly one of object and factory is set in a case. In the first, the object exists but
    // lacks the interface, and E_POINTER is expected; in the second, the factory's own
    // E_OUTOFMEMORY has to come through unchanged.
    struct Case {
        const char* what;
        IUnknown* object;       // registered under the view manager's class id
        IClassFactory* factory;
        HRESULT expected;
    } cases[] = {
        { "object without _IViewManager", static_cast<IConnectionPointContainer*>(notAViewManager), nullptr, E_POINTER },
        { "creation fails", nullptr, &failing, E_OUTOFMEMORY },
    };
    for (const Case& c : cases) {
        // Stays 0 when a ClassRegistration is used, which revokes itself; only the bare factory
        // needs the revoke at the end of the round.
        DWORD cookie = 0;
        if (c.object) {
            viewsRegistration = new ClassRegistration(CLSID_ViewManager, c.object);
        } else {
            ASSERT_HRESULT_SUCCEEDED(::CoRegisterClassObject(CLSID_ViewManager, c.factory,
                                                             CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                                             REGCLS_MULTIPLEUSE, &cookie));
        }
        TestDlg dlg(IDD_BASIC);
        bool shown = false;
        // Should the dialog be shown after all, ending it at once makes the test fail instead of
        // hanging.
        dlg.onRun = [&](TestDlg& d) {
            shown = true;
            d.EndDialog(IDOK);
        };
        HRESULT raised = S_OK;
        try {
            dlg.DoModal();
        } catch (const _com_error& e) {
            raised = e.Error();
        }
        EXPECT_EQ(c.expected, raised) << c.what;
        EXPECT_FALSE(shown) << c.what;
        delete viewsRegistration;
        viewsRegistration = nullptr;
        if (cookie)
            ::CoRevokeClassObject(cookie);
    }
    notAViewManager->Release();
    // Puts back what SetUp made, so that TearDown finds the usual state.
    viewsRegistration = new ClassRegistration(CLSID_ViewManager, static_cast<_IViewManager*>(views));
}

TEST_F(CBasicDlgTest, FullScreenCoversTheDesktopWithTheCaptionAboveIt)
{
    TestDlg dlg(IDD_BASIC);
    RECT window = {}, desktop = {};
    POINT clientOrigin = { -1, -1 };
    int captionHeight = 0;
    // The positions are taken inside the run, while the window exists, and compared after it.
    dlg.onRun = [&](TestDlg& d) {
        ::GetWindowRect(d.m_hWnd, &window);
        clientOrigin = { 0, 0 };
        ::ClientToScreen(d.m_hWnd, &clientOrigin);
        // Measured, not assumed, because the height of the caption and frame depends on the
        // system's theme and settings.
        captionHeight = clientOrigin.y - window.top;
        WriteWindowPng(d.m_hWnd, "toolkit-fullscreen.png");
        d.EndDialog(IDOK);
    };
    dlg.DoModalFullScreen();
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    EXPECT_GT(captionHeight, 0);
    EXPECT_EQ(0, window.left);
    // The caption lies above the screen's edge: if it takes 31 pixels, the window's top is -31 and
    // the client area starts at y 0.
    EXPECT_EQ(-captionHeight, window.top);
    EXPECT_EQ(desktop.right, window.right);
    EXPECT_EQ(desktop.bottom, window.bottom);
    EXPECT_EQ(0, clientOrigin.y);
    EXPECT_EQ(0, views->modalState);
}

TEST_F(CBasicDlgTest, ShowThroughHostHandsTheOwnerToTheViewManagerOrRunsModally)
{
    // Made with new because the owner deletes the dialog in its destructor; the Release at the end
    // disposes of both.
    TestDlg* dlg = new TestDlg(IDD_BASIC);
    TestOwner* owner = new TestOwner(dlg);
    views->modalState = 0;
    dlg->ShowThroughHost();
    ASSERT_EQ(1u, views->shown.size());
    _IDialog* expected = nullptr;
    // Asks for the interface the way COM does, as the view manager must get the owner's _IDialog
    // pointer. The reference is dropped after the comparison.
    owner->QueryInterface(IID__IDialog, reinterpret_cast<void**>(&expected));
    EXPECT_EQ(expected, views->shown[0]);
    expected->Release();
    // The double only records the call, and ShowThroughHost must not create a window of its own on
    // this path.
    EXPECT_EQ(nullptr, dlg->m_hWnd);

    // With a modal state already on, the same call has to run the dialog modally and leave the
    // view manager's list as it was.
    views->modalState = 1;
    bool ran = false;
    dlg->onRun = [&](TestDlg& d) {
        ran = true;
        d.PostMessage(WM_COMMAND, IDOK, 0);
    };
    dlg->ShowThroughHost();
    EXPECT_TRUE(ran);
    EXPECT_EQ(1u, views->shown.size());
    // The run puts back the state it found, here 1, and does not simply clear it to 0.
    EXPECT_EQ(1, views->modalState);
    owner->Release();
}

// A dialog that no COM object owns has nothing to hand to the host: the show fails as a COM
// error and the view manager gets nothing.
TEST_F(CBasicDlgTest, ShowThroughHostWithoutAnOwnerRaises)
{
    TestDlg dlg(IDD_BASIC);
    views->modalState = 0;
    HRESULT raised = S_OK;
    try {
        dlg.ShowThroughHost();
    } catch (const _com_error& e) {
        raised = e.Error();
    }
    // No TestOwner has set this dialog's handler, so there is no _IDialog to pass on, and no
    // window may appear instead.
    EXPECT_EQ(E_UNEXPECTED, raised);
    EXPECT_TRUE(views->shown.empty());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST_F(CBasicDlgTest, FocusedEditIsGreenTheOthersWhite)
{
    HostFrame host;
    TestDlg dlg(IDD_BASIC);
    ASSERT_NE(0, dlg.CreateHosted(host.Container()));
    ::SetFocus(Item(dlg, IDC_EDIT1));
    ::RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    auto pixel = [&](int id) {
        HWND edit = Item(dlg, id);
        RECT r;
        ::GetClientRect(edit, &r);
        HDC dc = ::GetDC(edit);
        // Samples the background near the right edge at half height, beyond short text: a client
        // area of 100 by 20 is read at 97,10. The forced redraw above makes sure the colours are
        // already painted.
        COLORREF c = ::GetPixel(dc, r.right - 3, r.bottom / 2);
        ::ReleaseDC(edit, dc);
        return c;
    };
    EXPECT_EQ(RGB(151, 241, 124), pixel(IDC_EDIT1));
    EXPECT_EQ(RGB(255, 255, 255), pixel(IDC_EDIT2));
    WriteWindowPng(dlg.m_hWnd, "toolkit-focus-colour.png");
}

TEST_F(CBasicDlgTest, DeletingTheDialogDestroysItsWindowWhileItIsWhole)
{
    // The dialog's own WM_DESTROY work (unsubscribing) needs its parts still there.
    FakeIsdn* isdn = new FakeIsdn;
    {
        ClassRegistration reg(CLSID_ISDNComponent, static_cast<IConnectionPointContainer*>(isdn));
        HostFrame host;
        TestDlg* dlg = new TestDlg(IDD_BASIC);
        TestOwner* owner = new TestOwner(dlg);
        ASSERT_NE(0, dlg->CreateHosted(host.Container()));
        // Creating the window subscribes the owner to the call events, which is what the deletion
        // has to undo.
        EXPECT_EQ(1u, isdn->connections.size());
        HWND window = dlg->m_hWnd;
        // Without this the owner's destructor would delete the dialog a second time.
        owner->Forget();
        delete dlg;
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(0u, isdn->connections.size());
        // Exactly one Unadvise: destroying the window and destroying the object must not both
        // unsubscribe.
        EXPECT_EQ(1, isdn->unadvises);
        owner->Release();
    }
    EXPECT_EQ(0, TestOwner::Live());
    isdn->Release();
}

TEST_F(CBasicDlgTest, UnsubscribingTheOwnersLastReferenceEndsCleanly)
{
    FakeIsdn* isdn = new FakeIsdn;
    {
        ClassRegistration reg(CLSID_ISDNComponent, static_cast<IConnectionPointContainer*>(isdn));
        HostFrame host;
        TestDlg* dlg = new TestDlg(IDD_BASIC);
        TestOwner* owner = new TestOwner(dlg);
        ASSERT_NE(0, dlg->CreateHosted(host.Container()));
        // Copied now because dlg is deleted during DestroyWindow below and can't be read
        // afterwards.
        HWND window = dlg->m_hWnd;
        owner->Release();   // the host lets go: only the connection holds the owner now
        EXPECT_EQ(1, TestOwner::Live());
        ::DestroyWindow(window);   // the host destroys the guest's window
        EXPECT_FALSE(::IsWindow(window));
        // WM_DESTROY leads to Unadvise, which releases the last reference; the owner's destructor
        // then deletes the dialog while its own window is still being destroyed. Neither pointer
        // may be used from here on.
        EXPECT_EQ(0u, isdn->connections.size());
        EXPECT_EQ(0, TestOwner::Live());   // owner and dialog are gone
    }
    isdn->Release();
}

} // namespace
