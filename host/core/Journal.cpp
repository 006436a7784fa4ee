/*
 * Appends lines about host calls to the file named by an environment variable. Call, Failure and
 * Note first ask Enabled, then build their line and pass it to AppendLine, which opens, writes and
 * closes the file for each line. Exceptions end inside these methods, so journaling cannot change
 * the result of the call being noted.
 */
#include "Journal.h"
#include <cstdio>

namespace host {

namespace {

bool JournalPath(std::wstring& path)
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", buf, MAX_PATH);
    // 0 means unset or empty. A value too long for the buffer returns the size it needs, so buf
    // must not be used then.
    if (n == 0 || n >= MAX_PATH)
        return false;
    path.assign(buf, n);
    return true;
}

void AppendLine(const std::wstring& line)
{
    std::wstring path;
    if (!JournalPath(path))
        return;
    // The first call only measures the UTF-8 length; the second fills the buffer.
    int len = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                  nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &bytes[0], len,
                        nullptr, nullptr);
    bytes += "\r\n";
    // Shared append so that several processes of one test can write to the same file.
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    // The line and its line break go out in one write, so lines of different processes do not get
    // mixed.
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace

bool Journal::Enabled()
{
    // Asked on every host call, so only the variable's presence is read here.
    return GetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", nullptr, 0) != 0;
}

void Journal::Call(const wchar_t* where, HRESULT hr) noexcept
{
    try {
        if (!Enabled())
            return;
        wchar_t code[16];
        swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
        AppendLine(std::wstring(where ? where : L"?") + L" -> " + code);
    } catch (...) {
        // The journal never changes what a call does.
    }
}

void Journal::Failure(const wchar_t* where, HRESULT hr, const wchar_t* text) noexcept
{
    try {
        if (!Enabled())
            return;
        wchar_t code[16];
        swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
        AppendLine(std::wstring(where ? where : L"?") + L" -> " + code + L" " + (text ? text : L""));
    } catch (...) {
    }
}

void Journal::Note(const std::wstring& text) noexcept
{
    try {
        // The two blanks set a note apart from the call lines.
        if (Enabled())
            AppendLine(L"  " + text);
    } catch (...) {
    }
}

} // namespace host
