// Key input for scripts and tests: text and named keys typed into the focused window through
// SendInput, as a person's keyboard would.
#pragma once
#include <string>

namespace shell {

// Types `keys` into the focused window with SendInput: plain characters, and {ENTER}, {TAB},
// {ESC}, {BACKSPACE}, {DELETE}, {SPACE}, {UP}, {DOWN}, {LEFT}, {RIGHT}, {HOME}, {END},
// {F1}..{F12}. Raises ShellError on an unknown {NAME}.
void TypeKeys(const std::wstring& keys);

} // namespace shell
