// COM calls in tests through the holders: a new object by CLSID, and a failing call read back
// as its HRESULT and the description its error information carried.
#pragma once
#include <windows.h>
#include <comdef.h>
#include <string>

namespace testsupport {

// A new object of the class in a holder; raises REGDB_E_CLASSNOTREG as a _com_error when the
// class cannot be made.
template <class Holder>
Holder New(const CLSID& clsid)
{
    Holder h(clsid, nullptr, CLSCTX_ALL);
    if (h == 0)
        throw _com_error(REGDB_E_CLASSNOTREG);
    return h;
}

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
