// A database value as the VARIANT a Field's Value gives: integers VT_I4 (VT_I8 beyond 32 bits),
// reals VT_R8, text VT_BSTR, NULL VT_NULL, binary data a VT_ARRAY of VT_UI1.
#pragma once
#include "ResultSet.h"
#include <windows.h>
#include <oleauto.h>

namespace adosqlite {

// The current row's value in `column`; `out` must be empty (VT_EMPTY). Returns E_OUTOFMEMORY
// when the value cannot be allocated.
HRESULT CellToVariant(const ResultSet& rows, size_t column, VARIANT* out);

} // namespace adosqlite
