// A resource (template, bitmap, window class) could not be found or made.
#pragma once

#include "CException.h"

class CResourceException : public CException {
};

[[noreturn]] inline void AfxThrowResourceException() { throw new CResourceException; }
