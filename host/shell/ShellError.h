// A failed shell action, with the text the shell shows or a script reports.
#pragma once
#include <comdef.h>
#include <string>

namespace shell {

struct ShellError {
    std::wstring text;
};

[[noreturn]] inline void Fail(const std::wstring& text)
{
    throw ShellError{text};
}

// The text of a COM failure: its description, else the system's message for the code.
inline std::wstring ComErrorText(const _com_error& e)
{
    _bstr_t d = e.Description();
    wchar_t code[16];
    swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(e.Error()));
    std::wstring text = d.length() ? std::wstring(static_cast<const wchar_t*>(d), d.length()) : L"Failure";
    return text + L" (" + code + L")";
}

} // namespace shell
