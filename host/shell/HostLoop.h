// The shell's message loop, a host's loop: the frame's PreDispatch sees every message first,
// other top-level dialogs of the thread get their dialog navigation, and nothing calls a
// module's own pre-translation.
#pragma once
#include <windows.h>

namespace shell {

class ShellFrame;

// Runs until WM_QUIT; returns its exit code.
int RunHostLoop(ShellFrame& frame);
void DispatchOne(ShellFrame& frame, MSG& msg);
// Handles messages until the queue stays empty for a moment (no input, no posted or sent
// message), at most `rounds` times round; false when it never settled or WM_QUIT came (which
// stays in the queue for the loop that owns it).
bool PumpUntilIdle(ShellFrame& frame, int rounds = 400);

} // namespace shell
