// PosShell.exe in script mode as the main job runs it: the report on standard output and the
// exit code.
#include <ChildProcess.h>
#include <TextConversion.h>
#include <windows.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs PosShell.exe on the script; returns its exit code and its standard output and error
// (UTF-8 decoded).
DWORD RunShell(const std::wstring& script, std::wstring& output)
{
    // Both paths are quoted, so that spaces in the build folder or the temporary folder do not
    // split them into several arguments.
    const testsupport::ChildResult run = testsupport::RunChild(
        L"\"" + testsupport::BesideThisProgram(L"PosShell.exe") + L"\" --script \"" + script + L"\"", {}, true);
    output = testsupport::Wide(run.output, CP_UTF8);
    return run.exitCode;
}

// Writes the bytes as they are, with neither a byte order mark nor a final null. The file name is
// fixed and an existing file is replaced, so only one of these tests can use it at a time; each
// deletes it when done.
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
    DWORD code = RunShell(script, output);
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
    // The script has no quit: reaching its end also ends the program, with exit code 0. The weight
    // is typed with a point and shown with a comma and three decimals, so 0.5 becomes "0,500".
    std::wstring script = WriteScript("press \"Open modal\"\nwait\nweight 0.5\nexpect-text 1012 \"Scale: 0,500 kg\"\n");
    std::wstring output;
    DWORD code = RunShell(script, output);
    EXPECT_EQ(0u, code) << std::string(output.begin(), output.end());
    EXPECT_NE(std::wstring::npos, output.find(L"script passed\n"));
    DeleteFileW(script.c_str());
}

TEST(PosShellProgram, RejectsAScriptItCannotParse)
{
    std::wstring script = WriteScript("open\n");
    std::wstring output;
    // Exit code 2 sets a script that cannot be parsed apart from one that ran and failed, which
    // gives 1. The message counts arguments without the action's own name.
    EXPECT_EQ(2u, RunShell(script, output));
    EXPECT_NE(std::wstring::npos, output.find(L"line 1: open takes 1 to 2 argument(s), not 0"));
    DeleteFileW(script.c_str());
}
