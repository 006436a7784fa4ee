// The host side of the dialog tests: a frame with a container window (where embedded dialogs
// live) and an edit of its own, the host's message loop (which never calls a module's
// pre-translation and takes the host protocol messages out with PeekMessage), and a dialog
// derived from CBasicDlg as the module's dialogs are.
#pragma once

#include <CBasicDlg.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

class HostFrame {
public:
    HostFrame(LPCSTR caption = "Frame")
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "ToolkitTestFrame";
        ::RegisterClassA(&wc);
        frame = ::CreateWindowExA(0, "ToolkitTestFrame", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                  10, 10, 700, 500, nullptr, nullptr, wc.hInstance, nullptr);
        container = ::CreateWindowExA(0, "ToolkitTestFrame", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 40,
                                      600, 400, frame, nullptr, wc.hInstance, nullptr);
        hostEdit = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 5, 200, 24,
                                     frame, nullptr, wc.hInstance, nullptr);
    }
    ~HostFrame()
    {
        if (::IsWindow(frame))
            ::DestroyWindow(frame);
    }
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;

    CWnd* Container() const { return CWnd::FromHandle(container); }
    int ContainerChildren() const
    {
        int n = 0;
        for (HWND h = ::GetWindow(container, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            ++n;
        return n;
    }

    HWND frame;
    HWND container;
    HWND hostEdit;
};

// One message the host loop saw: window, message, wParam.
struct SeenMessage {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    bool operator==(const SeenMessage& o) const { return hWnd == o.hWnd && message == o.message && wParam == o.wParam; }
};

inline std::ostream& operator<<(std::ostream& os, const SeenMessage& m)
{
    return os << "{" << static_cast<const void*>(m.hWnd) << ", 0x" << std::hex << m.message << std::dec << ", "
              << m.wParam << "}";
}

class HostLoop {
public:
    // Handles what is queued; the host protocol messages are taken out and kept.
    void Pump()
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_HOSTED_END || msg.message == WM_HOSTED_CAPTION || msg.message == WM_COMMAND) {
                seen.push_back({ msg.hwnd, msg.message, msg.wParam });
                if (msg.message != WM_COMMAND) {
                    EXPECT_EQ(0u, msg.wParam);
                    EXPECT_EQ(0, msg.lParam);
                    continue;
                }
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (const SeenMessage& m : seen)
            n += m.message == message;
        return n;
    }
    std::vector<SeenMessage> seen;
};

// Handles what is queued, as a loop without dialog navigation does.
inline void PumpAll()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// A module dialog: runs `onRun` once its window is up (through a posted message, so a
// modal run is in its loop), ends a modal run that does not end by itself after a while
// with 99, and counts the Act button.
class TestDlg : public CBasicDlg {
public:
    explicit TestDlg(UINT id, CWnd* parent = nullptr) : CBasicDlg(id, parent) {}

    std::function<void(TestDlg&)> onRun;
    // Further steps, one per posted message, each after what the previous one posted.
    std::vector<std::function<void(TestDlg&)>> steps;
    DWORD cookieAtInit = 0;
    std::function<void(CDataExchange*)> exchange;
    int actCount = 0;
    bool throwOnAppMessage = false;

    BOOL OnInitDialog() override
    {
        cookieAtInit = m_isdnCookie;
        BOOL result = CBasicDlg::OnInitDialog();
        if (onRun)
            PostMessage(WM_APP);
        return result;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (exchange)
            exchange(pDX);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (throwOnAppMessage && pMsg->message == WM_APP + 5)
            throw 5;
        return CBasicDlg::PreTranslateMessage(pMsg);
    }
    LRESULT OnRun(WPARAM, LPARAM)
    {
        std::function<void(TestDlg&)> f = onRun;
        onRun = nullptr;
        if (f)
            SetTimer(kGuardTimer, 3000);
        else if (!steps.empty()) {
            f = steps.front();
            steps.erase(steps.begin());
        }
        if (f)
            f(*this);
        if (!steps.empty() && m_hWnd)
            PostMessage(WM_APP);
        return 0;
    }
    void OnTimer(UINT_PTR id)
    {
        if (id == kGuardTimer) {
            KillTimer(kGuardTimer);
            EndDialog(99);
            return;
        }
        CBasicDlg::OnTimer(id);
    }
    void OnAct() { ++actCount; }

    enum { kGuardTimer = 77 };

protected:
    DECLARE_MESSAGE_MAP()
};
