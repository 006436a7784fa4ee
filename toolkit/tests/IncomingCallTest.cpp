// The incoming-call caption: subscription for the window's life, the flashing captions around
// the dialog, their restoration at the call's end, and the telephone command. The ISDN
// component is a shared test double whose cookies come back once freed.
#include "ComDoubles.h"
#include "DialogTestIds.h"
#include "DialogTestSupport.h"

namespace {

class IncomingCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        isdn = new FakeIsdn;
        registration = new ClassRegistration(CLSID_ISDNComponent, static_cast<IConnectionPointContainer*>(isdn));
        ASSERT_HRESULT_SUCCEEDED(registration->Result());
    }
    void TearDown() override
    {
        delete registration;
        isdn->Release();
        PumpAll();
    }
    // A dialog owned by a COM object, as the module's dialogs are; the test keeps one
    // reference to the owner.
    TestOwner* NewOwner(TestDlg*& dlg)
    {
        dlg = new TestDlg(IDD_BASIC);
        return new TestOwner(dlg);
    }
    void Tick(CBasicDlg* dlg) { ::SendMessageA(dlg->m_hWnd, WM_TIMER, CALL_FLASH_TIMER, 0); }

    FakeIsdn* isdn = nullptr;
    ClassRegistration* registration = nullptr;
};

CString TextOf(HWND hWnd)
{
    CString text;
    CWnd::FromHandle(hWnd)->GetWindowText(text);
    return text;
}

TEST_F(IncomingCallTest, ModalStyleDialogFlashesAndRestoresEveryCaption)
{
    HostFrame owner("Owner");
    TestDlg* dlg;
    TestOwner* com = NewOwner(dlg);
    ASSERT_TRUE(dlg->Create(IDD_BASIC, CWnd::FromHandle(owner.frame)));
    ASSERT_EQ(1u, isdn->connections.size());

    isdn->RingIn(L"abc");
    EXPECT_STREQ("Sales   abc", TextOf(owner.frame));
    EXPECT_TRUE(dlg->KillTimer(CALL_FLASH_TIMER));    // the flash timer was running
    dlg->SetTimer(CALL_FLASH_TIMER, 1000);
    Tick(dlg);
    EXPECT_STREQ("Sales", TextOf(dlg->m_hWnd));
    Tick(dlg);
    EXPECT_STREQ("Sales   abc", TextOf(dlg->m_hWnd));

    // A second call while the caption shows the first: the texts of before the first stay.
    isdn->RingIn(L"def");
    EXPECT_STREQ("Sales   def", TextOf(owner.frame));
    Tick(dlg);
    EXPECT_STREQ("Sales", TextOf(dlg->m_hWnd));
    Tick(dlg);
    EXPECT_STREQ("Sales   def", TextOf(dlg->m_hWnd));

    isdn->HangUp();
    EXPECT_STREQ("Owner", TextOf(owner.frame));
    EXPECT_STREQ("Sales", TextOf(dlg->m_hWnd));
    EXPECT_FALSE(dlg->KillTimer(CALL_FLASH_TIMER));   // stopped at the call's end
    dlg->DestroyWindow();
    com->Release();
}

TEST_F(IncomingCallTest, EmbeddedDialogReportsEachTickToTheHost)
{
    HostFrame host;
    TestDlg* dlg;
    TestOwner* com = NewOwner(dlg);
    ASSERT_NE(0, dlg->CreateHosted(host.Container()));
    HostLoop loop;
    loop.Pump();
    loop.seen.clear();

    isdn->RingIn(L"abc");
    EXPECT_STREQ("Sales   abc", TextOf(host.container));
    EXPECT_STREQ("Sales   abc", TextOf(host.frame));
    Tick(dlg);
    EXPECT_STREQ(L"Sales", static_cast<const wchar_t*>(dlg->GetCaption()));
    EXPECT_STREQ("Sales", TextOf(host.container));
    Tick(dlg);
    EXPECT_STREQ(L"Sales   abc", static_cast<const wchar_t*>(dlg->GetCaption()));
    loop.Pump();
    EXPECT_EQ(2u, loop.Count(WM_HOSTED_CAPTION));
    for (const SeenMessage& m : loop.seen)
        EXPECT_EQ(host.container, m.hWnd);

    loop.seen.clear();
    isdn->HangUp();
    EXPECT_STREQ("", TextOf(host.container));
    EXPECT_STREQ("Frame", TextOf(host.frame));
    EXPECT_STREQ(L"Sales", static_cast<const wchar_t*>(dlg->GetCaption()));
    loop.Pump();
    EXPECT_EQ(1u, loop.Count(WM_HOSTED_CAPTION));   // the host reads the caption again
    com->Release();
    ::DestroyWindow(host.container);
}

TEST_F(IncomingCallTest, NullCallerTextIsEmpty)
{
    HostFrame owner("Owner");
    TestDlg* dlg;
    TestOwner* com = NewOwner(dlg);
    ASSERT_TRUE(dlg->Create(IDD_BASIC, CWnd::FromHandle(owner.frame)));
    isdn->RingIn(nullptr);
    EXPECT_STREQ("Sales   ", TextOf(owner.frame));
    isdn->HangUp();
    EXPECT_STREQ("Owner", TextOf(owner.frame));
    dlg->DestroyWindow();
    com->Release();
}

TEST_F(IncomingCallTest, EventsWithoutAWindowChangeNothing)
{
    TestDlg* dlg;
    TestOwner* com = NewOwner(dlg);
    dlg->OnIncomingCall(1, _bstr_t(L"abc"), 1, _bstr_t(), _bstr_t());
    dlg->OnCallEnded(1, _bstr_t(L"abc"), 1, _bstr_t(), _bstr_t());
    EXPECT_TRUE(dlg->m_callCaption.IsEmpty());
    EXPECT_EQ(0, isdn->advises);
    com->Release();
}

TEST_F(IncomingCallTest, RefusedCloseKeepsTheCallDisplay)
{
    HostFrame host;
    TestDlg* dlg;
    TestOwner* com = NewOwner(dlg);
    ASSERT_NE(0, dlg->CreateHosted(host.Container()));
    // An embedded dialog answers WM_CLOSE as Cancel: it tells the host and stays.
    ::SendMessageA(dlg->m_hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(::IsWindow(dlg->m_hWnd));
    EXPECT_EQ(1u, isdn->connections.size());
    isdn->RingIn(L"abc");
    EXPECT_STREQ("Sales   abc", TextOf(host.container));
    isdn->HangUp();
    com->Release();
    ::DestroyWindow(host.container);
    EXPECT_EQ(0u, isdn->connections.size());
    EXPECT_EQ(1, isdn->unadvises);
}

TEST_F(IncomingCallTest, FailedAdviseOnASharedComponentKeepsTheOtherSubscriber)
{
    HostFrame hostA, hostB;
    TestDlg *a, *b;
    TestOwner* ownerA = NewOwner(a);
    TestOwner* ownerB = NewOwner(b);

    ASSERT_NE(0, a->CreateHosted(hostA.Container()));
    a->DestroyWindow();                 // cookie 1 is free again
    ASSERT_NE(0, b->CreateHosted(hostB.Container()));
    ASSERT_EQ(1u, isdn->connections.size());
    EXPECT_EQ(1u, isdn->connections[0].cookie);   // b got the freed cookie

    isdn->adviseResult = E_FAIL;
    ASSERT_NE(0, a->CreateHosted(hostA.Container()));   // works without call display
    EXPECT_EQ(0u, a->m_isdnCookie);
    a->DestroyWindow();
    EXPECT_EQ(1u, isdn->connections.size());   // b's connection is untouched

    isdn->RingIn(L"abc");
    EXPECT_STREQ("Sales   abc", TextOf(hostB.container));
    isdn->HangUp();
    ownerA->Release();
    ownerB->Release();
    ::DestroyWindow(hostB.container);
}

TEST_F(IncomingCallTest, WindowCreatedAgainSubscribesAgainAndDestructionUnsubscribesOnce)
{
    HostFrame host;
    TestDlg* dlg;
    TestOwner* com = NewOwner(dlg);
    for (int round = 1; round <= 2; ++round) {
        ASSERT_NE(0, dlg->CreateHosted(host.Container()));
        EXPECT_EQ(round, isdn->advises);
        EXPECT_NE(0u, dlg->cookieAtInit);   // subscribed before the dialog's own initialisation
        EXPECT_EQ(1u, isdn->connections.size());
        dlg->DestroyWindow();
        EXPECT_EQ(round, isdn->unadvises);
        EXPECT_EQ(0u, dlg->m_isdnCookie);
        EXPECT_TRUE(dlg->m_isdnComponent == 0);
    }
    com->Release();
}

TEST_F(IncomingCallTest, ShowPhoneCommandAsksTheComponent)
{
    HostFrame host;
    TestDlg* dlg;
    TestOwner* com = NewOwner(dlg);
    ASSERT_NE(0, dlg->CreateHosted(host.Container()));
    dlg->PostMessage(WM_COMMAND, ID_SHOW_PHONE, 0);
    PumpAll();
    EXPECT_EQ(1, isdn->phoneShown);
    dlg->DestroyWindow();
    dlg->OnShowPhone();    // no component held: nothing
    EXPECT_EQ(1, isdn->phoneShown);
    com->Release();
}

} // namespace
