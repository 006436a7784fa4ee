// A new COM object by CLSID in a test, in the holder the test reads it through.
#pragma once
#include <windows.h>
#include <comdef.h>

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

} // namespace testsupport
