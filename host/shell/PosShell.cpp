// PosShell: the host as a person meets it. Without arguments it shows the frame and runs the
// host's loop; with --script FILE it runs the script's actions in the frame and reports each
// outcome on standard output (UTF-8), ending with exit code 0 (all passed), 1 (an action
// failed) or 2 (the command line or the script could not be read).
#include "HostLoop.h"
#include "ScriptRunner.h"
#include "ShellError.h"
#include "ShellFrame.h"
#include <objbase.h>
#include <string>

namespace {

void Out(const std::wstring& line)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!out || out == INVALID_HANDLE_VALUE)
        return;
    std::wstring text = line + L"\n";
    int len = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], len, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The script file as text: UTF-8 (with or without its mark), else the ANSI code page.
bool ReadScript(const std::wstring& path, std::wstring& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got)
        bytes.append(buffer, got);
    CloseHandle(file);
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    UINT cp = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0) ||
                      bytes.empty()
                  ? CP_UTF8
                  : CP_ACP;
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    text.assign(static_cast<size_t>(n), L'\0');
    if (n)
        MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
    return true;
}

int Run(int argc, wchar_t** argv, int show)
{
    std::wstring script;
    if (argc == 3 && std::wstring(argv[1]) == L"--script") {
        script = argv[2];
    } else if (argc != 1) {
        Out(L"usage: PosShell [--script FILE]");
        return 2;
    }
    std::vector<shell::ScriptAction> actions;
    if (!script.empty()) {
        std::wstring text, error;
        if (!ReadScript(script, text)) {
            Out(L"PosShell: the script " + script + L" cannot be read");
            return 2;
        }
        if (!shell::ParseScript(text, actions, error)) {
            Out(L"PosShell: " + script + L": " + error);
            return 2;
        }
        Out(L"PosShell script " + script);
    }
    shell::ShellFrame frame;
    try {
        // A host's frame fills the screen, as the till's screens expect.
        frame.Create(show == SW_SHOWNORMAL || show == SW_SHOWDEFAULT ? SW_SHOWMAXIMIZED : show);
    } catch (const shell::ShellError& e) {
        Out(L"PosShell: " + e.text);
        return 2;
    }
    int rc;
    if (script.empty()) {
        rc = shell::RunHostLoop(frame);
    } else {
        shell::ScriptRunner runner(frame, actions, &Out);
        runner.Start();
        shell::RunHostLoop(frame);
        rc = runner.Finished() ? runner.ExitCode() : 1;
    }
    frame.Destroy();
    return rc;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int show)
{
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    int rc;
    try {
        int argc = 0;
        wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
        rc = argv ? Run(argc, argv, show) : 2;
        LocalFree(argv);
    } catch (...) {
        Out(L"PosShell: unexpected failure");
        rc = 2;
    }
    OleUninitialize();
    return rc;
}
