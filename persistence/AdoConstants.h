// ADO and OLE DB codes and enumeration values the framework uses (published values).
#pragma once
#include <windows.h>

namespace Ado {

const HRESULT kParamNotOptional = static_cast<HRESULT>(0x80040E10); // a name the database does not know
const HRESULT kErrorsInCommand = static_cast<HRESULT>(0x80040E14);  // also: the table exists
const HRESULT kNoTable = static_cast<HRESULT>(0x80040E37);
const HRESULT kDuplicateTable = static_cast<HRESULT>(0x80040E3F);
const HRESULT kInvalidConnection = static_cast<HRESULT>(0x800A0E7D); // closed or invalid connection

const long adOpenUnspecified = -1;
const long adOpenDynamic = 2;
const long adOpenStatic = 3;
const long adLockUnspecified = -1;
const long adLockOptimistic = 3;
const long adCmdText = 1;
const long adCmdTable = 512;
const long adOptionUnspecified = -1;

} // namespace Ado
