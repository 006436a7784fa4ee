// The keyboard hook with real key presses (SendInput): Ctrl+T on a registered, visible,
// enabled dialog asks the ISDN component for its telephone; the hook lives while dialogs
// are registered and hands every key on.
#include "ComDoubles.h"
#include "DialogTestIds.h"
#include "DialogTestSupport.h"
#include <KeyboardHook.h>

namespace {

void Keys(std::initializer_list<std::pair<WORD, bool>> keys)   // key, down
{
    std::vector<INPUT> inputs;
    for (const auto& k : keys) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k.first;
        in.ki.dwFlags = k.second ? 0 : KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    ASSERT_EQ(inputs.size(), ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)));
}

// Handles input until the queue has been empty for a moment: injected keys arrive
// asynchronously from the display.
void PumpInput()
{
    for (int round = 0; round < 50; ++round) {
        PumpAll();
        if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_TIMEOUT)
            return;
    }
}

// Counts the keys that reach a hook installed before the dialogs' one (so later in the chain).
struct ChainWatcher {
    ChainWatcher() { hook = ::SetWindowsHookExA(WH_KEYBOARD, &Proc, nullptr, ::GetCurrentThreadId()); }
    ~ChainWatcher() { ::UnhookWindowsHookEx(hook); }
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && wParam == 'T' && !(lParam & 0x80000000))
            ++tDowns;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook;
    static inline int tDowns = 0;
};

class KeyboardHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        isdn = new FakeIsdn;
        registration = new ClassRegistration(CLSID_ISDNComponent, static_cast<IConnectionPointContainer*>(isdn));
        dlg = new TestDlg(IDD_BASIC);
        owner = new TestOwner(dlg);
        ASSERT_TRUE(dlg->Create(IDD_BASIC));
        dlg->ShowWindow(SW_SHOW);
        dlg->SetForegroundWindow();
        ::SetFocus(::GetDlgItem(dlg->m_hWnd, IDC_EDIT1));
        PumpInput();
    }
    void TearDown() override
    {
        if (dlg && dlg->m_hWnd)
            dlg->DestroyWindow();   // ends the subscription, which holds the owner
        if (owner)
            owner->Release();
        delete registration;
        isdn->Release();
        PumpAll();
    }
    FakeIsdn* isdn = nullptr;
    ClassRegistration* registration = nullptr;
    TestDlg* dlg = nullptr;
    TestOwner* owner = nullptr;
};

TEST_F(KeyboardHookTest, CtrlTAsksForThePhoneOnce)
{
    ChainWatcher watcher;
    ChainWatcher::tDowns = 0;
    AddHookedDialog(dlg);
    ASSERT_NE(nullptr, KeyboardHookHandle());
    Keys({ { VK_CONTROL, true }, { 'T', true }, { 'T', false }, { VK_CONTROL, false } });
    PumpInput();
    EXPECT_EQ(1, isdn->phoneShown);
    EXPECT_EQ(1, ChainWatcher::tDowns);     // the key went on down the chain

    // T alone, and T after Ctrl was let go, do nothing.
    Keys({ { 'T', true }, { 'T', false }, { VK_CONTROL, true }, { VK_CONTROL, false }, { 'T', true }, { 'T', false } });
    PumpInput();
    EXPECT_EQ(1, isdn->phoneShown);
    EXPECT_EQ(3, ChainWatcher::tDowns);
    RemoveHookedDialog(dlg);
    EXPECT_EQ(nullptr, KeyboardHookHandle());
}

TEST_F(KeyboardHookTest, HiddenOrDisabledDialogIgnoresKeysButCtrlCountsAsTheKeyboardHasIt)
{
    AddHookedDialog(dlg);
    dlg->EnableWindow(FALSE);
    Keys({ { VK_CONTROL, true }, { 'T', true }, { 'T', false } });
    PumpInput();
    EXPECT_EQ(0, isdn->phoneShown);
    // Ctrl went down while the dialog could not see it; it is still held at the next T.
    dlg->EnableWindow(TRUE);
    ::SetFocus(::GetDlgItem(dlg->m_hWnd, IDC_EDIT1));
    Keys({ { 'T', true }, { 'T', false }, { VK_CONTROL, false } });
    PumpInput();
    EXPECT_EQ(1, isdn->phoneShown);

    dlg->ShowWindow(SW_HIDE);
    Keys({ { VK_CONTROL, true }, { 'T', true }, { 'T', false }, { VK_CONTROL, false } });
    PumpInput();
    EXPECT_EQ(1, isdn->phoneShown);
    RemoveHookedDialog(dlg);
}

TEST_F(KeyboardHookTest, DeletedDialogLeavesTheSetAndTheLastOneTakesTheHook)
{
    AddHookedDialog(dlg);
    AddHookedDialog(dlg);   // once only
    owner->Forget();
    delete dlg;             // with its window, still registered
    dlg = nullptr;
    EXPECT_EQ(nullptr, KeyboardHookHandle());
    Keys({ { VK_CONTROL, true }, { 'T', true }, { 'T', false }, { VK_CONTROL, false } });
    PumpInput();
    EXPECT_EQ(0, isdn->phoneShown);
}

} // namespace
