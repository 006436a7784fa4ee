// Runs the body of a COM method so that no C++ exception leaves it: the frames above are
// Wine's, and DWARF unwinding cannot pass them.
#pragma once
#include <windows.h>
#include <new>

template <class Body>
HRESULT ComGuard(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
