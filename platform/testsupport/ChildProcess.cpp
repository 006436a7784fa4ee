// Child processes for tests: an environment block of their own, output read through a pipe.
#include "ChildProcess.h"
#include "TextConversion.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cwchar>
#include <map>
#include <thread>

namespace testsupport {

namespace {

// Names compare without case, as the system compares them; the block is sorted by name.
struct NoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const
    {
        return _wcsicmp(a.c_str(), b.c_str()) < 0;
    }
};

std::wstring EnvironmentBlock(const std::vector<std::pair<std::wstring, std::wstring>>& overrides)
{
    std::map<std::wstring, std::wstring, NoCase> variables;
    if (wchar_t* current = GetEnvironmentStringsW()) {
        for (const wchar_t* p = current; *p; p += wcslen(p) + 1) {
            const std::wstring entry(p);
            // Entries such as "=C:=C:\..." keep their leading "=" in the name.
            const size_t equals = entry.find(L'=', 1);
            if (equals != std::wstring::npos)
                variables[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        FreeEnvironmentStringsW(current);
    }
    for (const auto& variable : overrides)
        variables[variable.first] = variable.second;
    std::wstring block;
    for (const auto& variable : variables)
        block += variable.first + L"=" + variable.second + L'\0';
    block += L'\0';
    return block;
}

} // namespace

RunningChild::RunningChild(const std::wstring& commandLine,
                           const std::vector<std::pair<std::wstring, std::wstring>>& environment, bool mergeErrors)
{
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&m_output, &writeEnd, &inherit, 0)) {
        m_output = nullptr;
        return;
    }
    SetHandleInformation(m_output, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = mergeErrors ? writeEnd : GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring block = EnvironmentBlock(environment);
    // Under load Wine now and then fails to start a process that starts the next time: a start
    // is tried again, and the failures are told.
    for (int attempt = 1; attempt <= kStartAttempts && !m_process; ++attempt) {
        PROCESS_INFORMATION pi;
        std::wstring line = commandLine;
        if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, &block[0], nullptr,
                           &si, &pi)) {
            CloseHandle(pi.hThread);
            m_process = pi.hProcess;
        } else {
            const DWORD error = GetLastError();
            const std::string failure = "[the child could not be started (attempt " + std::to_string(attempt) +
                                        ", error " + std::to_string(error) + ")]\n";
            std::fputs(failure.c_str(), stderr);
            m_startFailures += failure;
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                break;  // no program to start
            Sleep(200);
        }
    }
    // The child holds its own end now; ours must go for the reads in Wait to see the end.
    CloseHandle(writeEnd);
}

RunningChild::~RunningChild()
{
    if (!m_waited)
        Wait();
    if (m_process)
        CloseHandle(m_process);
    if (m_output)
        CloseHandle(m_output);
}

// The output is read to its end, on a thread of its own, while the exit is waited for: a child
// that prints more than the pipe holds would otherwise never end. A child still running after
// limitMs is taken to hang and is ended, so that the test fails saying so instead of
// waiting until the test runner ends this program and leaves the hung child behind.
ChildResult RunningChild::Wait(DWORD limitMs)
{
    ChildResult result = {static_cast<DWORD>(-1), m_startFailures};
    m_waited = true;
    if (!m_process)
        return result;
    std::thread reader([&] {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(m_output, buffer, sizeof(buffer), &read, nullptr) && read)
            result.output.append(buffer, read);
    });
    const bool hung = WaitForSingleObject(m_process, limitMs) == WAIT_TIMEOUT;
    if (hung) {
        TerminateProcess(m_process, kHungChildExitCode);
        WaitForSingleObject(m_process, INFINITE);
    }
    reader.join();
    GetExitCodeProcess(m_process, &result.exitCode);
    if (hung)
        result.output += "\n[the child was still running after " + std::to_string(limitMs / 1000) +
                         " s and was ended]\n";
    return result;
}

ChildResult RunChild(const std::wstring& commandLine,
                     const std::vector<std::pair<std::wstring, std::wstring>>& environment, bool mergeErrors)
{
    RunningChild child(commandLine, environment, mergeErrors);
    return child.Wait();
}

ChildResult RunProgram(const std::string& program, const std::string& arguments,
                       const NarrowEnvironment& environment)
{
    std::vector<std::pair<std::wstring, std::wstring>> variables;
    for (const auto& variable : environment)
        variables.emplace_back(Wide(variable.first), Wide(variable.second));
    return RunChild(Wide("\"" + program + "\" " + arguments), variables);
}

ChildResult RunSelf(const std::string& filter, const NarrowEnvironment& environment)
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return RunProgram(self, "--gtest_filter=" + filter, environment);
}

void ExpectChildPassesOneTest(const std::string& filter, const NarrowEnvironment& environment)
{
    const ChildResult child = RunSelf(filter, environment);
    EXPECT_EQ(0u, child.exitCode) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("[  PASSED  ] 1 test")) << child.output;
}

std::wstring BesideThisProgram(const wchar_t* name)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring path = self;
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

} // namespace testsupport
