// A cashier's hands on the receipt screen in the host's shell frame: what TillDriver does for
// each sale, and what a test that sells in its own process does the same way.
#pragma once
#include <HostLoop.h>
#include <ReceiptResource.h>
#include <ShellFrame.h>

#include <windows.h>

namespace till {

// Handles what the last action left in the queue (repaints, posted notifications) without
// waiting for more: the till works as fast as it can.
inline void Drain(shell::ShellFrame& frame)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        shell::DispatchOne(frame, msg);
}

// Whether the screen shows a receipt open: its total key is enabled until the receipt closes.
inline bool SaleOpen(shell::ShellFrame& frame)
{
    return IsWindowEnabled(GetDlgItem(frame.Guest().Window(), IDC_TOTAL)) != FALSE;
}

// One press of a key of the screen, and what it left in the queue.
inline void Press(shell::ShellFrame& frame, int key)
{
    SendMessageW(GetDlgItem(frame.Guest().Window(), key), BM_CLICK, 0, 0);
    Drain(frame);
}

// One press of OK; true when the screen then shows the receipt closed.
inline bool PressOk(shell::ShellFrame& frame)
{
    Press(frame, IDOK);
    return !SaleOpen(frame);
}

} // namespace till
