// Test entry point: every test runs on an OLE-initialised single-threaded apartment thread,
// like the host's user-interface thread that the modules live on.
#include <windows.h>
#include <ole2.h>
#include <comdef.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

namespace {

// A failed call of a test's own that no test caught reaches GoogleTest as a std::exception, so
// that the failure says what failed (HRESULT and the callee's description), not only that
// something was thrown. Tests that catch _com_error still catch it.
class DescribedComError : public _com_error, public std::exception {
public:
    DescribedComError(HRESULT hr, IErrorInfo* info) : _com_error(hr, info, false)
    {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
        m_text = std::string("COM error ") + code;
        _bstr_t description = Description();
        if (description.length() > 0) {
            const int n = WideCharToMultiByte(CP_UTF8, 0, description, -1, nullptr, 0, nullptr, nullptr);
            std::string utf8(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
            if (n > 1)
                WideCharToMultiByte(CP_UTF8, 0, description, -1, &utf8[0], n, nullptr, nullptr);
            m_text += ": " + utf8;
        }
    }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

void WINAPI RaiseDescribed(HRESULT hr, IErrorInfo* info)
{
    throw DescribedComError(hr, info);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    _set_com_error_handler(RaiseDescribed);
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return rc;
}
