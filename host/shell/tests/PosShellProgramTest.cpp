// PosShell.exe in script mode as the main job runs it: the report on standard output and the
// exit code.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>

namespace {

std::wstring Folder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// Runs the program; returns its exit code and its standard output (UTF-8 decoded).
DWORD RunShell(const std::wstring& commandLine, std::wstring& output)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    CreatePipe(&read, &write, &sa, 0);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {sizeof(si)};
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = write;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(read);
        CloseHandle(write);
        return 0xFFFFFFFF;
    }
    CloseHandle(write);
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof(buffer), &got, nullptr) && got)
        bytes.append(buffer, got);
    CloseHandle(read);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    output.assign(static_cast<size_t>(n), L'\0');
    if (n)
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &output[0], n);
    return code;
}

std::wstring WriteScript(const char* text)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring path = std::wstring(temp) + L"posshell-program-test.txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    CloseHandle(file);
    return path;
}

} // namespace

TEST(PosShellProgram, ReportsEachActionAndFailsOnAMissingControl)
{
    std::wstring script = WriteScript("wait\nexpect-guest none\npress \"No such button\"\nquit\n");
    std::wstring output;
    DWORD code = RunShell(L"\"" + Folder() + L"PosShell.exe\" --script \"" + script + L"\"", output);
    EXPECT_EQ(1u, code);
    EXPECT_NE(std::wstring::npos, output.find(L"line 1: wait -> ok\n")) << std::string(output.begin(), output.end());
    EXPECT_NE(std::wstring::npos, output.find(L"line 2: expect-guest \"none\" -> ok\n"));
    EXPECT_NE(std::wstring::npos,
              output.find(L"line 3: press \"No such button\" -> FAILED: no control captioned \"No such button\" in "
                          L"the shell's frame\n"));
    EXPECT_EQ(std::wstring::npos, output.find(L"line 4"));
    DeleteFileW(script.c_str());
}

TEST(PosShellProgram, PassesAScriptThatPressesTheFramesOwnControls)
{
    std::wstring script = WriteScript("press \"Open modal\"\nwait\nweight 0.5\nexpect-text 1012 \"Scale: 0,500 kg\"\n");
    std::wstring output;
    DWORD code = RunShell(L"\"" + Folder() + L"PosShell.exe\" --script \"" + script + L"\"", output);
    EXPECT_EQ(0u, code) << std::string(output.begin(), output.end());
    EXPECT_NE(std::wstring::npos, output.find(L"script passed\n"));
    DeleteFileW(script.c_str());
}

TEST(PosShellProgram, RejectsAScriptItCannotParse)
{
    std::wstring script = WriteScript("open\n");
    std::wstring output;
    EXPECT_EQ(2u, RunShell(L"\"" + Folder() + L"PosShell.exe\" --script \"" + script + L"\"", output));
    EXPECT_NE(std::wstring::npos, output.find(L"line 1: open takes 1 to 2 argument(s), not 0"));
    DeleteFileW(script.c_str());
}
