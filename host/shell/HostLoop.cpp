// The shell's loop, one message at a time, and pumping until the queue stays empty, which
// scripts and tests wait on instead of sleeping.
#include "HostLoop.h"
#include "ShellFrame.h"

namespace shell {

void DispatchOne(ShellFrame& frame, MSG& msg)
{
    if (frame.PreDispatch(msg))
        return;
    HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && root != frame.Hwnd() && IsDialogMessageW(root, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int RunHostLoop(ShellFrame& frame)
{
    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return 1;
        DispatchOne(frame, msg);
    }
    return static_cast<int>(msg.wParam);
}

bool PumpUntilIdle(ShellFrame& frame, int rounds)
{
    // How long an empty queue must stay empty: long enough for a message that the last one
    // caused (a repaint, a posted notification) to arrive.
    const DWORD settle = 30;
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            DispatchOne(frame, msg);
        }
        if (MsgWaitForMultipleObjectsEx(0, nullptr, settle, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_TIMEOUT)
            return true;
    }
    return false;
}

} // namespace shell
