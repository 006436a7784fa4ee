// Test-only call journal of the host components. Off unless the environment variable
// PARVANEL_HOST_JOURNAL names a file when the process makes its first host call (the switch
// is read once: looking it up on every call cost more than many calls themselves); then every
// COM method of the host components appends one UTF-8 line "<Class>::<Method> -> <HRESULT>"
// (a failure followed by its text) and the notes a method adds to it, so that a test can see
// which calls a module made, also across processes. Normal behaviour never depends on it.
#pragma once
#include <windows.h>
#include <string>

namespace host {

class Journal {
public:
    static bool Enabled();
    // These never throw: they run in ComCall's handlers and after its guard.
    static void Call(const wchar_t* where, HRESULT hr) noexcept;
    // A failed call, with the description its error info carries.
    static void Failure(const wchar_t* where, HRESULT hr, const wchar_t* text) noexcept;
    static void Note(const std::wstring& text) noexcept;
};

} // namespace host
