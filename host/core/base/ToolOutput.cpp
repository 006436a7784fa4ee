// Writing a console tool's line as UTF-8, and a BSTR's text.
#include "ToolOutput.h"
#include <windows.h>
#include <cstdio>

namespace tooloutput {

void Out(const std::wstring& line)
{
    std::wstring text = line + L"\n";
    int len = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], len, nullptr, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), stdout);
}

std::wstring Text(const _bstr_t& b)
{
    return b.length() ? std::wstring(static_cast<const wchar_t*>(b), b.length()) : std::wstring();
}

} // namespace tooloutput
