// Test-only call journal of the host components. Off unless the environment variable
// PARVANEL_HOST_JOURNAL names a file; then every COM method of the host components appends
// one UTF-8 line "<Class>::<Method> -> <HRESULT>" (a failure followed by its text) (and the notes a method adds) to it, so
// that a test can see which calls a module made, also across processes. Normal behaviour
// never depends on it.
#pragma once
#include <windows.h>
#include <string>

namespace host {

class Journal {
public:
    static bool Enabled();
    static void Call(const wchar_t* where, HRESULT hr);
    // A failed call, with the description its error info carries.
    static void Failure(const wchar_t* where, HRESULT hr, const std::wstring& text);
    static void Note(const std::wstring& text);
};

} // namespace host
