// The view manager as dialogs and the shell use it: one modal state for the process, and
// ShowView handing the dialog to the host's view window.
#include "TestGuest.h"
#include <Vistrel_ptr.h>
#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// Works from its destructor, so a test that leaves early through an ASSERT still hands state 0 to
// the next one.
struct ModalStateReset {
    ~ModalStateReset() { _IViewManagerPtr(CLSID_ViewManager, nullptr, CLSCTX_ALL)->SetModalState(0); }
};

// Windows gives the same number for the same string, so the text has to match the one the sender
// registers.
UINT PendingMessage()
{
    return RegisterWindowMessageW(L"VistrelViewPending");
}

} // namespace

TEST(ViewManager, ModalStateIsSharedByEveryCreation)
{
    ModalStateReset reset;
    _IViewManagerPtr first(CLSID_ViewManager, nullptr, CLSCTX_ALL);
    ASSERT_TRUE(first != 0);
    EXPECT_EQ(0, first->GetModalState());
    // A dialog's modal run: save, set 1, run, put back.
    _IViewManagerPtr during(CLSID_ViewManager, nullptr, CLSCTX_ALL);
    long saved = during->GetModalState();
    during->SetModalState(1);
    // A third creation, made after the change, must see the state as well as the one made before
    // it.
    EXPECT_EQ(1, _IViewManagerPtr(CLSID_ViewManager, nullptr, CLSCTX_ALL)->GetModalState());
    EXPECT_EQ(1, first->GetModalState());
    during->SetModalState(saved);
    EXPECT_EQ(0, first->GetModalState());
}

TEST(ViewManager, ShowViewWithoutAViewWindowFailsWithAReason)
{
    _IViewManagerPtr views(CLSID_ViewManager, nullptr, CLSCTX_ALL);
    // The view window outlasts a single pointer to the manager, so the test clears it instead of
    // relying on what ran earlier.
    _IViewHostPtr::QueryFrom(views.GetInterfacePtr())->SetViewWindow(0);
    TestGuestRegistration registration;
    _IDialogPtr dialog(CLSID_TestGuest, nullptr, CLSCTX_ALL);
    HRESULT hr = S_OK;
    std::wstring text;
    try {
        // The wrapper turns a failed HRESULT into _com_error, which carries the error text checked
        // below.
        views->ShowView(dialog);
    } catch (const _com_error& e) {
        hr = e.Error();
        _bstr_t d = e.Description();
        text = d.length() ? static_cast<const wchar_t*>(d) : L"";
    }
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_NE(std::wstring::npos, text.find(L"view window"));
}

TEST(ViewManager, ShowViewQueuesTheDialogAndTellsTheViewWindow)
{
    // Never shown; it only gives the manager a handle whose message queue the test can read.
    HWND window = CreateWindowExW(0, L"STATIC", L"views", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    _IViewManagerPtr views(CLSID_ViewManager, nullptr, CLSCTX_ALL);
    _IViewHostPtr host = _IViewHostPtr::QueryFrom(views.GetInterfacePtr());
    host->SetViewWindow(static_cast<long>(reinterpret_cast<LONG_PTR>(window)));
    EXPECT_EQ(static_cast<long>(reinterpret_cast<LONG_PTR>(window)), host->GetViewWindow());
    {
        // The scope ends the test's own references before the live objects are counted.
        TestGuestRegistration registration;
        _IDialogPtr dialog(CLSID_TestGuest, nullptr, CLSCTX_ALL);
        views->ShowView(dialog);
        // Showing the same dialog twice makes two entries, so TakeView must give it twice and then
        // null.
        views->ShowView(dialog);
        EXPECT_EQ(2, host->GetPendingCount());
        MSG msg;
        ASSERT_TRUE(PeekMessageW(&msg, window, PendingMessage(), PendingMessage(), PM_REMOVE));
        _IDialogPtr taken(host->TakeView());
        EXPECT_EQ(static_cast<IUnknown*>(dialog.GetInterfacePtr()), static_cast<IUnknown*>(taken.GetInterfacePtr()));
        EXPECT_TRUE(_IDialogPtr(host->TakeView()) != 0);
        EXPECT_TRUE(_IDialogPtr(host->TakeView()) == 0);  // the queue is empty
        // Removes what is still queued for the window, however many messages the two calls posted.
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
        }
    }
    EXPECT_EQ(0, Log().liveObjects);  // the queue's references went with the taken dialogs
    // Taken back before the window is destroyed, so the manager does not keep a dead handle.
    host->SetViewWindow(0);
    DestroyWindow(window);
}
