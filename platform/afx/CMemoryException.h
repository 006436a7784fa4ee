// Raised when the framework cannot allocate what a caller asked for (a BSTR, for one).
#pragma once

#include "CException.h"

class CMemoryException : public CException {
};
