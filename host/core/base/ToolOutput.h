// Output of the host's console tools (hostshow, shopseed): UTF-8 lines on standard output,
// whatever the console's code page.
#pragma once
#include <comdef.h>
#include <string>

namespace tooloutput {

// Writes the line and a line end.
void Out(const std::wstring& line);
// The string's text (empty for a null string).
std::wstring Text(const _bstr_t& b);

} // namespace tooloutput
