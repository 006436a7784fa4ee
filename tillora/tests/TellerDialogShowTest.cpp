// The two teller lists as the host shows them: created by CLSID and shown embedded in a host
// window (the shell's guest slot), modally during a modal run, and handed to the host's view
// manager; their templates' controls and stored list properties; the window going with the
// object. Real windows under Xvfb.
#include "DialogClassIds.h"
#include "WindowPng.h"
#include "TilloraTestSupport.h"
#include <Callisk_ptr.h>
#include <GuestSlot.h>
#include <Vistrel_ptr.h>
#include <gtest/gtest.h>
#include <cstring>

using namespace tillora_test;

namespace {

struct ListDialog {
    const char* name;
    const CLSID* clsid;
    UINT templateId;
    const wchar_t* caption;
    int listId;
};

const ListDialog kLists[] = {
    {"tellers-list", &CLSID__TellersListDlg, 207, L"Χειριστές", 205},
    {"teller-orders", &CLSID__TellerOrdersDlg, 320, L"Συνολικές παραγγελίες", 353},
};

HRESULT CanUnloadNow()
{
    auto fn = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(Export("DllCanUnloadNow")));
    return fn ? fn() : E_NOTIMPL;
}

// A host frame with a container window for the guest.
struct HostWindow {
    HostWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"TilloraTestHost";
        ::RegisterClassW(&wc);
        frame = ::CreateWindowExW(0, wc.lpszClassName, L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                  0, 0, 1000, 700, nullptr, nullptr, wc.hInstance, nullptr);
        container = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 980,
                                      640, frame, nullptr, wc.hInstance, nullptr);
    }
    ~HostWindow() { ::DestroyWindow(frame); }
    // Handles what is queued; answers how many WM_HOSTED_END reached the container.
    int Pump()
    {
        int ends = 0;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == container && msg.message == shell::WM_HOSTED_END)
                ++ends;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        return ends;
    }
    int Children() const
    {
        int n = 0;
        for (HWND h = ::GetWindow(container, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            ++n;
        return n;
    }
    HWND frame;
    HWND container;
};

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = {0};
    ::GetClassNameW(hwnd, name, 64);
    return name;
}

TEST(TellerDialogs, EmbeddedInAHostWindow)
{
    for (const ListDialog& d : kLists) {
        SCOPED_TRACE(d.name);
        HostWindow host;
        shell::GuestSlot slot(host.container);
        {
            _IDialogPtr dialog(*d.clsid);
            slot.Open(dialog, nullptr);
        }
        HWND window = slot.Window();
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(host.container, ::GetParent(window));
        EXPECT_TRUE(::GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
        EXPECT_EQ(d.caption, slot.Caption());
        RECT container, client;
        ::GetClientRect(host.container, &container);
        ::GetClientRect(window, &client);
        EXPECT_EQ(container.right, client.right);

        // The host's object list, made from the template with its stored properties.
        HWND list = ::GetDlgItem(window, d.listId);
        ASSERT_NE(nullptr, list);
        EXPECT_TRUE(::IsWindowVisible(list));
        if (d.templateId == 320) {
            for (int picker : {382, 244})
                EXPECT_EQ(L"SysDateTimePick32", ClassOf(::GetDlgItem(window, picker))) << picker;
            EXPECT_EQ(0, ::SendMessageW(::GetDlgItem(window, 378), CB_GETCOUNT, 0, 0));
            HWND cityTax = ::GetDlgItem(window, 227);
            ::SendMessageW(cityTax, BM_CLICK, 0, 0);
            EXPECT_EQ(BST_CHECKED, ::SendMessageW(cityTax, BM_GETCHECK, 0, 0));
            ::SendMessageW(::GetDlgItem(window, 383), BM_CLICK, 0, 0);
        }
        // The keys have no action: the dialog stays and tells its host nothing.
        ::SendMessageW(::GetDlgItem(window, 210), BM_CLICK, 0, 0);
        EXPECT_EQ(0, host.Pump());
        EXPECT_TRUE(::IsWindow(window));
        ::UpdateWindow(host.frame);
        WriteWindowPng(host.frame, (std::string("tillora-") + d.name + ".png").c_str());

        // Closing through the view: the host is told, and decides when the window goes.
        slot.Close();
        EXPECT_EQ(1, host.Pump());
        EXPECT_TRUE(::IsWindow(window));
        slot.Release();
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(0, host.Children());
        EXPECT_EQ(S_OK, CanUnloadNow());
    }
}

// Without the call subscription nothing but the host holds the object: its last release
// destroys the window, which leaves its host.
TEST(TellerDialogs, ReleasingTheObjectDestroysItsWindow)
{
    FailingClass noCalls(CLSID_ISDNComponent, E_FAIL);
    for (const ListDialog& d : kLists) {
        SCOPED_TRACE(d.name);
        HostWindow host;
        _IDialogPtr dialog(*d.clsid);
        EXPECT_EQ(0, dialog->Show(nullptr, static_cast<long>(reinterpret_cast<LONG_PTR>(host.container)), 0));
        HWND window = ::GetWindow(host.container, GW_CHILD);
        ASSERT_NE(nullptr, window);
        // A second Show keeps the one window.
        EXPECT_EQ(0, dialog->Show(nullptr, static_cast<long>(reinterpret_cast<LONG_PTR>(host.container)), 0));
        EXPECT_EQ(1, host.Children());
        dialog = _IDialogPtr();
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(0, host.Children());
        EXPECT_EQ(S_OK, CanUnloadNow());
    }
}

// During a modal run of the host the list runs modally; the view's Close ends it.
struct ModalProbe {
    static ModalProbe* current;
    const wchar_t* caption = nullptr;
    _IGuestView* view = nullptr;
    HWND seen = nullptr;
    BOOL visible = FALSE;
    LONG cx = 0;
    UINT_PTR timer = 0;

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalProbe* p = current;
        HWND hwnd = ::FindWindowW(nullptr, p->caption);
        if (!hwnd)
            return;
        ::KillTimer(nullptr, p->timer);
        p->seen = hwnd;
        p->visible = ::IsWindowVisible(hwnd);
        long cx = 0, cy = 0;
        p->view->GetClientSize(&cx, &cy);
        p->cx = cx;
        p->view->Close();
    }
};
ModalProbe* ModalProbe::current = nullptr;

TEST(TellerDialogs, ModalDuringTheHostsModalRun)
{
    _IViewManagerPtr views(CLSID_ViewManager);
    const long saved = views->GetModalState();
    views->SetModalState(1);
    for (const ListDialog& d : kLists) {
        SCOPED_TRACE(d.name);
        _IDialogPtr dialog(*d.clsid);
        _IGuestViewPtr view = _IGuestViewPtr::QueryFrom(dialog.GetInterfacePtr());
        ModalProbe probe;
        probe.caption = d.caption;
        probe.view = view.GetInterfacePtr();
        ModalProbe::current = &probe;
        probe.timer = ::SetTimer(nullptr, 0, 20, &ModalProbe::Tick);
        EXPECT_EQ(0, dialog->Show(nullptr, 0, 0));
        ::KillTimer(nullptr, probe.timer);
        ModalProbe::current = nullptr;
        ASSERT_NE(nullptr, probe.seen);
        EXPECT_TRUE(probe.visible);
        EXPECT_GT(probe.cx, 0);
        EXPECT_FALSE(::IsWindow(probe.seen));   // the run ended and took its window
        EXPECT_EQ(1, views->GetModalState());
    }
    views->SetModalState(saved);
    EXPECT_EQ(S_OK, CanUnloadNow());
}

// Outside a modal run the list hands itself to the host's view manager, which queues it for
// the window its views live in; the host then shows it embedded.
TEST(TellerDialogs, HandedToTheViewManager)
{
    _IViewManagerPtr views(CLSID_ViewManager);
    _IViewHostPtr viewHost = _IViewHostPtr::QueryFrom(views.GetInterfacePtr());
    const long saved = views->GetModalState();
    views->SetModalState(0);
    HostWindow host;
    viewHost->SetViewWindow(static_cast<long>(reinterpret_cast<LONG_PTR>(host.container)));
    _IDialogPtr dialog(CLSID__TellersListDlg);
    const long before = viewHost->GetPendingCount();
    EXPECT_EQ(0, dialog->Show(nullptr, 0, 0));
    EXPECT_EQ(before + 1, viewHost->GetPendingCount());
    _IDialogPtr taken;
    while (_IDialogPtr next = viewHost->TakeView())
        taken = next;
    ASSERT_TRUE(taken != 0);
    IUnknown* a = nullptr;
    IUnknown* b = nullptr;
    dialog.GetInterfacePtr()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
    taken.GetInterfacePtr()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
    EXPECT_EQ(a, b);
    a->Release();
    b->Release();
    EXPECT_EQ(0, host.Children());
    host.Pump();
    viewHost->SetViewWindow(0);
    views->SetModalState(saved);
}

// An incoming call reaches the embedded list through its object's _ISDNEvents: the caption the
// host reads names the caller while the call lasts.
TEST(TellerDialogs, AnIncomingCallShowsInTheHostsCaption)
{
    HostWindow host;
    shell::GuestSlot slot(host.container);
    slot.Open(_IDialogPtr(CLSID__TellersListDlg), nullptr);
    _ISDNLinePtr line(CLSID_ISDNComponent);
    EXPECT_EQ(1, line->RingIn(_bstr_t(L"Πελάτης 7"), _bstr_t(L"2101234567")));
    // The caption flashes between the dialog's own text and the call's, a step per tick.
    std::wstring during;
    for (int tick = 0; tick < 2; ++tick) {
        ::SendMessageW(slot.Window(), WM_TIMER, 1, 0);
        host.Pump();
        during += slot.ReadCaption() + L"|";
    }
    EXPECT_NE(std::wstring::npos, during.find(L"Χειριστές   Πελάτης 7|")) << during;
    EXPECT_EQ(1, line->HangUp());
    host.Pump();
    EXPECT_EQ(L"Χειριστές", slot.ReadCaption());
    slot.Release();
    EXPECT_EQ(0, line->GetSubscriberCount());
}

// A view manager that cannot show the list fails Show with its error, not S_OK.
TEST(TellerDialogs, AFailingViewManagerFailsShow)
{
    _IViewManagerPtr views(CLSID_ViewManager);
    _IViewHostPtr viewHost = _IViewHostPtr::QueryFrom(views.GetInterfacePtr());
    const long saved = views->GetModalState();
    views->SetModalState(0);
    viewHost->SetViewWindow(0);   // no window for views: ShowView fails
    _IDialogPtr dialog(CLSID__TellerOrdersDlg);
    long result = 7;
    EXPECT_EQ(E_FAIL, dialog.GetInterfacePtr()->Show(nullptr, 0, 0, &result));
    EXPECT_EQ(0, result);
    views->SetModalState(saved);
}

// The list controls' stored properties, as the template's dialog-init data carries them.
struct Stream {
    const BYTE* p;
    size_t left;
    DWORD Dword()
    {
        DWORD v = 0;
        if (left >= 4) {
            std::memcpy(&v, p, 4);
            p += 4;
            left -= 4;
        }
        return v;
    }
    std::wstring String()
    {
        WORD type = 0;
        if (left >= 2) {
            std::memcpy(&type, p, 2);
            p += 2;
            left -= 2;
        }
        EXPECT_EQ(VT_BSTR, type);
        const DWORD bytes = Dword();
        if (bytes == 0 || bytes > left)
            return bytes == 0 ? L"" : L"<short>";
        std::wstring text(reinterpret_cast<const wchar_t*>(p), bytes / 2 - 1);
        p += bytes;
        left -= bytes;
        return text;
    }
};

TEST(TellerDialogs, StoredListProperties)
{
    struct Expected {
        UINT templateId;
        WORD control;
        DWORD version, width, height;
        const wchar_t* dataClass;
        const wchar_t* table;
    } expected[] = {
        {207, 205, 0x300, 10795, 5715, L"{C72A13D0-F6C5-47C4-AA60-0B8A18F5B4E9}", L""},
        {320, 353, 0x800, 19288, 8784, L"{00492BF6-CB63-473C-B7FD-12104F6DB6F2}", L"TellersOrdersList"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.templateId);
        HRSRC res = ::FindResourceW(Module(), MAKEINTRESOURCEW(e.templateId), MAKEINTRESOURCEW(240));
        ASSERT_NE(nullptr, res);
        const BYTE* data = static_cast<const BYTE*>(::LockResource(::LoadResource(Module(), res)));
        const DWORD size = ::SizeofResource(Module(), res);
        ASSERT_GE(size, 10u);
        WORD id, message;
        DWORD length;
        std::memcpy(&id, data, 2);
        std::memcpy(&message, data + 2, 2);
        std::memcpy(&length, data + 4, 4);
        EXPECT_EQ(e.control, id);
        EXPECT_EQ(0x0376, message);
        ASSERT_LE(8 + length + 2, size);
        WORD end;
        std::memcpy(&end, data + 8 + length, 2);
        EXPECT_EQ(0, end);
        Stream s = {data + 8, length};
        EXPECT_EQ(0u, s.Dword());
        EXPECT_EQ(e.version, s.Dword());
        EXPECT_EQ(e.width, s.Dword());
        EXPECT_EQ(e.height, s.Dword());
        EXPECT_EQ(e.dataClass, s.String());
        EXPECT_EQ(e.table, s.String());
        EXPECT_EQ(0u, s.left);
    }
}

} // namespace
