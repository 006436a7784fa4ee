// The journal file, looked up once, and the lines appended to it; a failure to write is
// dropped so the journal never changes a call.
#include "Journal.h"
#include <BestEffort.h>
#include <cstdio>

namespace host {

namespace {

// The journal file named by the environment when the process first asks, or an empty name:
// asked on every host call, so it is read once, into a buffer of its own (asking must work
// when no memory is left).
struct JournalFile {
    wchar_t path[MAX_PATH];
    bool on;

    JournalFile() : on(false)
    {
        path[0] = L'\0';
        const DWORD n = GetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", path, MAX_PATH);
        on = n != 0 && n < MAX_PATH;
        if (!on)
            path[0] = L'\0';
    }
};

const JournalFile& TheJournalFile()
{
    static const JournalFile file;
    return file;
}

void AppendLine(const std::wstring& line)
{
    const JournalFile& journal = TheJournalFile();
    if (!journal.on)
        return;
    const wchar_t* path = journal.path;
    int len = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                  nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &bytes[0], len,
                        nullptr, nullptr);
    bytes += "\r\n";
    // Shared append so that several processes of one test can write to the same file.
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace

bool Journal::Enabled()
{
    return TheJournalFile().on;
}

// The journal never changes what a call does: a line it cannot write is left out.
void Journal::Call(const wchar_t* where, HRESULT hr) noexcept
{
    BestEffort(Dropped::Optional, [&] {
        if (!Enabled())
            return;
        wchar_t code[16];
        swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
        AppendLine(std::wstring(where ? where : L"?") + L" -> " + code);
    });
}

void Journal::Failure(const wchar_t* where, HRESULT hr, const wchar_t* text) noexcept
{
    BestEffort(Dropped::Optional, [&] {
        if (!Enabled())
            return;
        wchar_t code[16];
        swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
        AppendLine(std::wstring(where ? where : L"?") + L" -> " + code + L" " + (text ? text : L""));
    });
}

void Journal::Note(const std::wstring& text) noexcept
{
    BestEffort(Dropped::Optional, [&] {
        if (Enabled())
            AppendLine(L"  " + text);
    });
}

} // namespace host
