// Running another program from a test and collecting what it prints: the one way the tests
// start child processes (a tool of the build, or the test program itself with a filter).
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ChildResult {
    DWORD exitCode;      // (DWORD)-1 when the program could not be started
    std::string output;  // the bytes it wrote to its standard output (and error, when merged)
};

// Runs commandLine (the program's path quoted by the caller) and waits for it. environment
// holds variables set for the child alone, on top of this process's environment; the child's
// standard error goes to its standard output with mergeErrors, else to this process's.
ChildResult RunChild(const std::wstring& commandLine,
                     const std::vector<std::pair<std::wstring, std::wstring>>& environment = {},
                     bool mergeErrors = false);

// The full path of a program in the folder of the running test program.
std::wstring BesideThisProgram(const wchar_t* name);

} // namespace testsupport
