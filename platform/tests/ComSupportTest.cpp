// The COM support routines: text conversion through the ANSI code page and raising errors
// with or without the callee's error info.
#include <comdef.h>
#include "ChildProcess.h"
#include <gtest/gtest.h>
#include <cstdlib>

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

namespace {

// A callee that declares error info for its interface, and the info it sets.
struct Callee : ISupportErrorInfo {
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override
    {
        *out = (riid == IID_IUnknown || riid == IID_ISupportErrorInfo) ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }
};

void FailWithInfo(const wchar_t* text)
{
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(S_OK, CreateErrorInfo(&create));
    create->SetDescription(const_cast<LPOLESTR>(text));
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    SetErrorInfo(0, info);
    info->Release();
    create->Release();
    Callee callee;
    _com_issue_errorex(DISP_E_TYPEMISMATCH, &callee, IID_IUnknown);
}

} // namespace

// The child part of the test below: a failure no test catches.
TEST(UncaughtComError, Child)
{
    if (!std::getenv("COM_SUPPORT_TEST_UNCAUGHT"))
        GTEST_SKIP() << "run by ComSupport.AnUncaughtFailureIsReportedWithItsCodeAndDescription";
    FailWithInfo(L"Η τιμή δεν είναι αριθμός");
}

TEST(ComSupport, ACaughtFailureCarriesTheCalleesDescription)
{
    try {
        FailWithInfo(L"no such product");
        FAIL() << "nothing raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(DISP_E_TYPEMISMATCH, e.Error());
        EXPECT_STREQ(L"no such product", static_cast<const wchar_t*>(e.Description()));
    }
}

// The test programs' main reports a failed call that reached GoogleTest with what failed, in
// UTF-8 as the rest of the log.
TEST(ComSupport, AnUncaughtFailureIsReportedWithItsCodeAndDescription)
{
    const testsupport::ChildResult child =
        testsupport::RunSelf("UncaughtComError.*", {{"COM_SUPPORT_TEST_UNCAUGHT", "1"}});
    EXPECT_NE(0u, child.exitCode) << child.output;
    EXPECT_NE(std::string::npos, child.output.find(u8"COM error 0x80020005: Η τιμή δεν είναι αριθμός"))
        << child.output;
}
