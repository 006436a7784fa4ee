// Small fixtures shared by the window tests: a top-level owner window and a pump that runs
// the thread's pending messages.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

// A plain top-level window of this program, made without the framework.
class TopWindow {
public:
    explicit TopWindow(LPCSTR caption = "owner", DWORD style = WS_OVERLAPPEDWINDOW)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "AfxTestTop";
        ::RegisterClassA(&wc);
        hWnd = ::CreateWindowExA(0, "AfxTestTop", caption, style, 20, 20, 600, 400, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    }
    ~TopWindow()
    {
        if (::IsWindow(hWnd))
            ::DestroyWindow(hWnd);
    }
    TopWindow(const TopWindow&) = delete;
    TopWindow& operator=(const TopWindow&) = delete;
    HWND hWnd;
};

inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Runs fn on each tick of a thread timer while a modal loop runs; a tick comes only when no
// posted message is waiting, so each step sees the effects of the previous one.
class ModalDriver {
public:
    typedef bool (*Step)(int n);    // false: no more steps
    explicit ModalDriver(Step step) : m_timer(0)
    {
        s_step = step;
        s_n = 0;
        m_timer = ::SetTimer(nullptr, 0, 10, &ModalDriver::Tick);
    }
    ~ModalDriver() { ::KillTimer(nullptr, m_timer); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_step && !s_step(s_n++))
            s_step = nullptr;
    }
    UINT_PTR m_timer;
    static inline Step s_step = nullptr;
    static inline int s_n = 0;
};
