// A dialog derived from CBasicDlg in the host shell's guest slot: shown embedded in the
// shell's container through _IDialog::Show, sized, asked for its caption, handed keys and
// closed through _IGuestView, with the shell's notifications read from the queue.
#include "ComDoubles.h"
#include "DialogTestIds.h"
#include "DialogTestSupport.h"
#include <GuestSlot.h>

namespace {

TEST(HostShellTest, GuestSlotShowsDrivesAndClosesTheDialog)
{
    FakeIsdn* isdn = new FakeIsdn;
    ClassRegistration reg(CLSID_ISDNComponent, static_cast<IConnectionPointContainer*>(isdn));
    HostFrame host;
    TestDlg* dlg = new TestDlg(IDD_BASIC);
    TestOwner* owner = new TestOwner(dlg);
    {
        shell::GuestSlot slot(host.container);
        _IDialogPtr dialog(static_cast<_IDialog*>(owner), true);
        slot.Open(dialog, nullptr);
        ASSERT_EQ(dlg->m_hWnd, slot.Window());
        EXPECT_EQ(L"Sales", slot.Caption());
        RECT container, window;
        ::GetClientRect(host.container, &container);
        ::GetWindowRect(dlg->m_hWnd, &window);
        EXPECT_EQ(container.right, window.right - window.left);
        EXPECT_EQ(container.bottom, window.bottom - window.top);

        ::SetFocus(::GetDlgItem(dlg->m_hWnd, IDC_EDIT1));
        EXPECT_TRUE(slot.KeyDown(VK_RETURN, 0x001C0001));
        EXPECT_EQ(::GetDlgItem(dlg->m_hWnd, IDC_EDIT2), ::GetFocus());

        isdn->RingIn(L"abc");
        ::SendMessageA(dlg->m_hWnd, WM_TIMER, CALL_FLASH_TIMER, 0);
        HostLoop loop;
        loop.Pump();
        EXPECT_EQ(1u, loop.Count(WM_HOSTED_CAPTION));
        EXPECT_EQ(L"Sales", slot.ReadCaption());
        isdn->HangUp();

        loop.seen.clear();
        slot.Close();
        loop.Pump();
        EXPECT_EQ(1u, loop.Count(WM_HOSTED_END));
        EXPECT_TRUE(::IsWindow(dlg->m_hWnd));    // the host decides when it goes
        owner->Release();   // the slot holds its own references
    }
    EXPECT_EQ(0u, isdn->connections.size());
    EXPECT_EQ(0, host.ContainerChildren());
    isdn->Release();
}

} // namespace
