// The last provider error of an ADO connection: databases report what went wrong through
// the connection's Errors collection, whose last item is the one that counts.
#pragma once
#include "HostInterfaces.h"

// True with the error's Number (and Description when asked) when the connection holds
// provider errors; false when it holds none or there is no connection.
bool ReadLastProviderError(_ConnectionPtr& connection, long* number, _bstr_t* description);
