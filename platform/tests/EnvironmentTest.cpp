// Fails loudly when the machine is not the platform the modules assume: a Greek ANSI code
// page, Greek number formats, a display for windows.
#include <windows.h>
#include <gtest/gtest.h>

TEST(Environment, AnsiCodePageIsGreek)
{
    EXPECT_EQ(1253u, GetACP()) << "run under LC_ALL=el_GR.UTF-8";
}

TEST(Environment, MonetaryDecimalSeparatorIsComma)
{
    char sep[8] = {};
    ASSERT_GT(GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SMONDECIMALSEP, sep, sizeof sep), 0);
    EXPECT_STREQ(",", sep);
}

TEST(Environment, WindowCanBeCreated)
{
    HWND wnd = CreateWindowExA(0, "STATIC", "probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, wnd) << "no X display? error " << GetLastError();
    EXPECT_TRUE(DestroyWindow(wnd));
}
