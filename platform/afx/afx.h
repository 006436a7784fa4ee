// The framework's core without windows: module state, strings, exceptions and files.
// The modules' text is 8-bit (code page 1253); a wide-character build is not supported.
#pragma once

#ifdef UNICODE
#error "The framework's strings are 8-bit: build without UNICODE"
#endif

#include <windows.h>
#include <ole2.h>

#include "CObject.h"
#include "CString.h"
#include "CException.h"
#include "CMemoryException.h"
#include "CFileException.h"
#include "CFile.h"
#include "CStdioFile.h"
#include "AfxModuleState.h"
