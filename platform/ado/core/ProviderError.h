// A database error as the provider reports it: the OLE DB code that callers test, the text,
// and the engine's own code. SQLite's errors are sorted into the codes that SQL Server and
// Access providers give for the same situations.
#pragma once
#include "ResultCodes.h"
#include <string>

namespace adosqlite {

struct ProviderError {
    HRESULT number = E_FAIL;
    std::wstring description;
    std::wstring sqlState;
    long nativeError = 0;   // SQLite's extended result code, or the ODBC driver's native code
};

// code: SQLite's extended result code; message: its UTF-8 message.
ProviderError MapSqliteError(int code, const char* message);

// A server's error as ODBC reports it: the five-character SQLSTATE decides the code.
ProviderError MapSqlState(const std::wstring& sqlState, const std::wstring& message, long nativeError);
// True for the SQLSTATEs of a connection that is gone (class 08, 57P01..57P03: the server
// shut down or is starting, and 25P03: it ended a session left idle inside a transaction).
bool IsConnectionLost(const std::wstring& sqlState);
// The refusal of a command text that goes on after its first statement.
ProviderError TextAfterStatement();
// An error of the provider itself, with no engine code.
ProviderError PlainError(HRESULT number, const wchar_t* text, const wchar_t* sqlState = L"HY000");

} // namespace adosqlite
