// The COM support routines: text conversion through the ANSI code page and raising errors
// with or without the callee's error info.
#include <comdef.h>
#include <gtest/gtest.h>

TEST(ComSupport, GreekTextRoundTripsThroughBstr)
{
    const char* greek = "\xC5\xED\xE7\xEC\xDD\xF1\xF9\xF3\xE7"; // "Ενημέρωση" in code page 1253
    _bstr_t b(greek);
    EXPECT_EQ(0x0395, static_cast<const wchar_t*>(b)[0]);
    EXPECT_STREQ(greek, static_cast<const char*>(b));
}

TEST(ComSupport, NullTextConvertsToNull)
{
    EXPECT_EQ(nullptr, _com_util::ConvertStringToBSTR(nullptr));
    EXPECT_EQ(nullptr, _com_util::ConvertBSTRToString(nullptr));
}

TEST(ComSupport, IssueErrorRaisesTheHresult)
{
    try {
        _com_issue_errorex(E_ACCESSDENIED, nullptr, IID_IUnknown);
        FAIL() << "nothing raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(E_ACCESSDENIED, e.Error());
        EXPECT_EQ(nullptr, e.ErrorInfo());
    }
}
