// Sorting SQLite's errors into OLE DB codes. SQLite reports most statement errors as plain
// SQLITE_ERROR, so the message decides which of them the caller sees.
#include "ProviderError.h"
#include "Utf8.h"
#include <sqlite3.h>
#include <cstring>

namespace adosqlite {

namespace {

bool StartsWith(const char* s, const char* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

bool Contains(const char* s, const char* part)
{
    return std::strstr(s, part) != nullptr;
}

} // namespace

ProviderError MapSqliteError(int code, const char* message)
{
    ProviderError e;
    const char* msg = message ? message : "";
    e.description = FromUtf8(msg);
    e.nativeError = code;
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        e.number = kIntegrityViolation;
        e.sqlState = L"23000";
        return e;
    case SQLITE_MISMATCH:
        e.number = kCannotConvert;
        e.sqlState = L"22018";
        return e;
    case SQLITE_ERROR:
        break;
    default:
        // Busy, I/O, full disk, damaged file: nothing the statement text can fix.
        e.number = E_FAIL;
        e.sqlState = L"HY000";
        return e;
    }
    if (StartsWith(msg, "no such table")) {
        e.number = kNoSuchTable;
        e.sqlState = L"42S02";
    } else if (StartsWith(msg, "no such column") || Contains(msg, " has no column named ")) {
        e.number = kUnknownName;
        e.sqlState = L"42S22";
    } else if (Contains(msg, "already exists")) {
        e.number = kErrorsInCommand;
        e.sqlState = L"42S01";
    } else if (StartsWith(msg, "duplicate column name")) {
        e.number = kErrorsInCommand;
        e.sqlState = L"42S21";
    } else {
        // Syntax errors and every other fault of the statement itself.
        e.number = kErrorsInCommand;
        e.sqlState = L"42000";
    }
    return e;
}

ProviderError MapSqlState(const std::wstring& sqlState, const std::wstring& message, long nativeError)
{
    ProviderError e;
    e.description = message;
    e.sqlState = sqlState;
    e.nativeError = nativeError;
    const std::wstring cls = sqlState.substr(0, 2);
    if (sqlState == L"42P01" || sqlState == L"42S02") {
        e.number = kNoSuchTable;
    } else if (sqlState == L"42703" || sqlState == L"42S22") {
        e.number = kUnknownName;
    } else if (cls == L"23") {
        e.number = kIntegrityViolation;
    } else if (sqlState == L"22P02" || sqlState == L"22018" || sqlState == L"22003" || sqlState == L"22007"
               || sqlState == L"22008" || sqlState == L"22001" || sqlState == L"42804") {
        // A value the column's type cannot take (text longer than its column among them): the
        // file side's type mismatch.
        e.number = kCannotConvert;
    } else if (cls == L"42" || sqlState == L"0A000") {
        // Syntax, an object that exists already (42P07, 42701, 42710) and every other fault
        // of the statement itself.
        e.number = kErrorsInCommand;
    } else {
        // Connection, server, lock and resource failures: nothing the statement can fix.
        e.number = E_FAIL;
    }
    return e;
}

bool IsConnectionLost(const std::wstring& sqlState)
{
    return sqlState.compare(0, 2, L"08") == 0 || sqlState == L"57P01" || sqlState == L"57P02"
        || sqlState == L"57P03" || sqlState == L"25P03";
}

ProviderError TextAfterStatement()
{
    return PlainError(kErrorsInCommand, L"Characters found after the end of the statement.");
}

ProviderError PlainError(HRESULT number, const wchar_t* text, const wchar_t* sqlState)
{
    ProviderError e;
    e.number = number;
    e.description = text;
    e.sqlState = sqlState;
    return e;
}

} // namespace adosqlite
