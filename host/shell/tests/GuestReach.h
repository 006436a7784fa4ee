// Whether the guest the shell shows embedded is within a person's reach: each of its windows
// whole inside the guest area, clear of the counter on the frame's right, and on the screen.
#pragma once
#include <ShellFrame.h>
#include <string>

namespace shelltest {

// The embedded guest's visible windows (its own and every descendant) that lie outside the
// guest area, under the counter or off the screen, one line each with id, class and
// rectangle; empty when the guest is whole. A frame with no guest gives "no guest".
std::string GuestWindowsOutOfReach(shell::ShellFrame& frame);

} // namespace shelltest
