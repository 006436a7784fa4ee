// Links between the shop's objects are kept as the IntOID of the linked object in a column.
#pragma once
#include <windows.h>

namespace retail {

// The IntOID of a stored persistent object given by a caller; 0 for none. An object that is
// not persistent or not stored yet fails with E_INVALIDARG.
long StoredIdOf(IUnknown* object, const wchar_t* what);

} // namespace retail
