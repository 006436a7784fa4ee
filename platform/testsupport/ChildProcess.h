// Running another program from a test and collecting what it prints: the one way the tests
// start child processes (a tool of the build, or the test program itself with a filter).
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// How long a child may run before it is taken to hang (well within the test runner's limit
// for a whole test program), and the exit code it is then ended with.
constexpr DWORD kChildLimitMs = 150000;
constexpr UINT kHungChildExitCode = 0xDEAD;
constexpr int kStartAttempts = 3;

struct ChildResult {
    DWORD exitCode;      // (DWORD)-1 when the program could not be started
    std::string output;  // the bytes it wrote to its standard output (and error, when merged)
};

// A child started and left running, so that several run at once: Wait collects what it
// printed and its exit code. environment holds variables set for the child alone, on top of
// this process's environment; the child's standard error goes to its standard output with
// mergeErrors, else to this process's. A child not waited for is waited for by the destructor.
class RunningChild {
public:
    RunningChild(const std::wstring& commandLine,
                 const std::vector<std::pair<std::wstring, std::wstring>>& environment = {},
                 bool mergeErrors = false);
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    bool Started() const { return m_process != nullptr; }
    // The process handle (null when it did not start), to wait on beside other objects.
    HANDLE Process() const { return m_process; }
    // Waits at most limitMs, then ends the child as hung (exit code kHungChildExitCode).
    ChildResult Wait(DWORD limitMs = kChildLimitMs);

private:
    HANDLE m_process = nullptr;
    HANDLE m_output = nullptr;
    bool m_waited = false;
    std::string m_startFailures;  // one line per failed start, for Wait's output
};

// Runs commandLine (the program's path quoted by the caller) and waits for it.
ChildResult RunChild(const std::wstring& commandLine,
                     const std::vector<std::pair<std::wstring, std::wstring>>& environment = {},
                     bool mergeErrors = false);

// The same with narrow texts, in the ANSI code page as command lines are: a program (quoted
// here) with its arguments, and the variables set for it alone.
typedef std::vector<std::pair<std::string, std::string>> NarrowEnvironment;
ChildResult RunProgram(const std::string& program, const std::string& arguments,
                       const NarrowEnvironment& environment = {});
// This test program again with a GoogleTest filter, as a test that needs a process of its own
// starts its child part.
ChildResult RunSelf(const std::string& filter, const NarrowEnvironment& environment = {});
// RunSelf for a child that runs one test, checked to have run it and passed.
void ExpectChildPassesOneTest(const std::string& filter, const NarrowEnvironment& environment = {});

// The full path of a program in the folder of the running test program.
std::wstring BesideThisProgram(const wchar_t* name);

} // namespace testsupport
