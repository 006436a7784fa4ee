// The tests' one converter between 8-bit text and UTF-16: the ANSI code page (1253 here)
// unless told otherwise, UTF-8 for what programs print and files hold.
#pragma once
#include <windows.h>
#include <string>

namespace testsupport {

std::wstring Wide(const std::string& text, UINT codePage = CP_ACP);
std::string Narrow(const std::wstring& text, UINT codePage = CP_ACP);
// UTF-8 text (a program's output, a file) as lines ending in LF: console programs end theirs
// with CR LF, the tests compare lines by LF.
std::wstring LinesFromUtf8(const std::string& bytes);

} // namespace testsupport
