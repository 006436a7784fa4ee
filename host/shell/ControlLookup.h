// How a script finds the window it names: the controls of the active modal dialog, the guest
// and the frame, by id or by caption, and the texts it reads from them.
#pragma once
#include <windows.h>
#include <string>

namespace shell {

class ShellFrame;

// The controls a script names: a number is a control id, anything else a caption (without
// its & marks). Looked for in the active modal dialog, then the guest, then the frame;
// NULL when none has it, with `lookedIn` naming the places searched.
HWND FindControl(ShellFrame& frame, const std::wstring& name, std::wstring& lookedIn);

// The active top-level window of the thread other than the frame: a dialog in its modal run.
// NULL when there is none.
HWND ModalWindow(ShellFrame& frame);

// The window's text as GetWindowText gives it.
std::wstring WindowText(HWND hwnd);

} // namespace shell
