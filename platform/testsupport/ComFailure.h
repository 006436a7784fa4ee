// A failing COM call read back in a test, from the _com_error the holders raise: its HRESULT
// and the description its error information carried.
#pragma once
#include <windows.h>
#include <comdef.h>
#include <string>

namespace testsupport {

// The HRESULT of a failing call (S_OK when it did not fail), with the description its error
// information carried.
struct Failure {
    HRESULT hr = S_OK;
    std::wstring text;
};

template <class Call>
Failure FailureOf(Call&& call)
{
    Failure f;
    try {
        call();
    } catch (const _com_error& e) {
        f.hr = e.Error();
        const _bstr_t d = e.Description();
        if (d.length())
            f.text = static_cast<const wchar_t*>(d);
    }
    return f;
}

} // namespace testsupport
