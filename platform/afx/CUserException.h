// Ends an operation the user must correct (a field that failed validation); whoever ran the
// operation catches it silently, the user was already told.
#pragma once

#include "CException.h"

class CUserException : public CException {
};

[[noreturn]] inline void AfxThrowUserException() { throw new CUserException; }
