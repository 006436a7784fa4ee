// The view manager's methods: the modal state, and the queue of dialogs waiting for the view
// window, which is told of each by a posted message.
#include "ViewManager.h"
#include "HostError.h"

using namespace host;

namespace {

// The message the view window receives when a dialog waits in the queue.
UINT ViewPendingMessage()
{
    // Windows gives the same number to every program that registers this text, so the view window
    // can recognise the message by registering it too. The static keeps it to one registration per
    // process.
    static const UINT message = RegisterWindowMessageW(L"VistrelViewPending");
    return message;
}

HWND WindowOf(long handle)
{
    // Window handles have 32 significant bits and are sign-extended on 64-bit Windows, so -2
    // becomes 0xFFFFFFFFFFFFFFFE; GetViewWindow cuts it back.
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(handle));
}

} // namespace

void ViewManager::FinalRelease()
{
    // The queue holds raw pointers with one reference each; those nobody took are released here.
    for (_IDialog* dialog : m_pending)
        dialog->Release();
    m_pending.clear();
}

STDMETHODIMP ViewManager::ShowView(_IDialog* dialog)
{
    return ComCall(L"ViewManager::ShowView", IID__IViewManager, [&] {
        if (!dialog)
            Fail(E_POINTER, L"No dialog to show");
        // Checked again on each call, because the window may have been destroyed since
        // SetViewWindow.
        if (!m_viewWindow || !IsWindow(m_viewWindow))
            Fail(E_FAIL, L"The host has no view window to show the dialog in");
        // Queued before the message is posted, so the window finds the dialog when it responds.
        // AddRef follows push_back, so a failed insertion leaks no reference.
        m_pending.push_back(dialog);
        dialog->AddRef();
        if (!PostMessageW(m_viewWindow, ViewPendingMessage(), 0, 0)) {
            // The entry just added is the last one, so this and the Release undo both steps.
            m_pending.pop_back();
            dialog->Release();
            Fail(HRESULT_FROM_WIN32(GetLastError()), L"The host's view window cannot be told of the dialog");
        }
    });
}

STDMETHODIMP ViewManager::GetModalState(long* modal)
{
    return ComCall(L"ViewManager::GetModalState", IID__IViewManager, [&] {
        CheckOut(modal);
        *modal = m_modal;
    });
}

STDMETHODIMP ViewManager::SetModalState(long modal)
{
    return ComCall(L"ViewManager::SetModalState", IID__IViewManager, [&] {
        m_modal = modal;
        Journal::Note(L"ViewManager modal state " + std::to_wstring(modal));
    });
}

STDMETHODIMP ViewManager::SetViewWindow(long window)
{
    return ComCall(L"ViewManager::SetViewWindow", IID__IViewHost, [&] {
        HWND hwnd = WindowOf(window);
        // Null is accepted and clears the window; ShowView then fails until another is set.
        if (hwnd && !IsWindow(hwnd))
            Fail(E_INVALIDARG, L"The view window does not exist");
        m_viewWindow = hwnd;
    });
}

STDMETHODIMP ViewManager::GetViewWindow(long* window)
{
    return ComCall(L"ViewManager::GetViewWindow", IID__IViewHost, [&] {
        CheckOut(window);
        *window = static_cast<long>(reinterpret_cast<LONG_PTR>(m_viewWindow));
    });
}

STDMETHODIMP ViewManager::TakeView(_IDialog** dialog)
{
    return ComCall(L"ViewManager::TakeView", IID__IViewHost, [&] {
        CheckOut(dialog);
        *dialog = nullptr;
        // An empty queue gives success and a null dialog; otherwise the oldest comes first.
        if (!m_pending.empty()) {
            *dialog = m_pending.front();  // the queue's reference goes to the caller
            m_pending.pop_front();
        }
    });
}

STDMETHODIMP ViewManager::GetPendingCount(long* count)
{
    return ComCall(L"ViewManager::GetPendingCount", IID__IViewHost, [&] {
        // Counts dialogs not yet taken: after two ShowView calls and one TakeView it gives 1.
        CheckOut(count);
        *count = static_cast<long>(m_pending.size());
    });
}
