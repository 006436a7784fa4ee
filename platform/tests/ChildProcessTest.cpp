// The tests' child processes: a child that hangs is ended within the given limit, with what it
// printed before kept, so that a hang fails its test instead of outliving the test program.
#include "ChildProcess.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>

using namespace testsupport;

// The child part: prints, then never ends. Runs only when started by the test below.
TEST(HangingChild, PrintsThenHangs)
{
    if (!std::getenv("CHILD_PROCESS_TEST_HANG"))
        GTEST_SKIP() << "run by ChildProcess.AHungChildIsEndedWithWhatItPrinted";
    std::printf("before the hang\n");
    std::fflush(stdout);
    Sleep(INFINITE);
}

TEST(ChildProcess, AHungChildIsEndedWithWhatItPrinted)
{
    RunningChild child(BesideThisProgram(L"platform_tests.exe") + L" --gtest_filter=HangingChild.*",
                       {{L"CHILD_PROCESS_TEST_HANG", L"1"}});
    ASSERT_TRUE(child.Started());
    const ChildResult result = child.Wait(3000);
    EXPECT_EQ(kHungChildExitCode, result.exitCode);
    EXPECT_NE(std::string::npos, result.output.find("before the hang")) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("was ended")) << result.output;
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child.Process(), 0));
}

TEST(ChildProcess, AChildThatEndsGivesItsExitCodeAndOutput)
{
    const ChildResult result = RunSelf("HangingChild.*");
    EXPECT_EQ(0u, result.exitCode) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("[  SKIPPED ] 1 test")) << result.output;
}

TEST(ChildProcess, AProgramThatCannotStartSaysWhy)
{
    const ChildResult result = RunChild(L"\"" + BesideThisProgram(L"no_such_program.exe") + L"\"");
    EXPECT_EQ(static_cast<DWORD>(-1), result.exitCode);
    EXPECT_NE(std::string::npos, result.output.find("could not be started (attempt 1, error 2)")) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("attempt 2")) << "a missing program is not tried again";
}
