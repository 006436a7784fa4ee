// SQL text built by the host components from values that come from outside: literals are
// always produced here, never pasted. Text literals double their quotes and refuse embedded
// NULs; numbers are written in the C locale whatever the user's locale is (the shop runs
// with a Greek "," decimal separator); dates use the one text form the database keeps.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>

namespace host {

// The SQL dialect of a registered database; the database key names it.
enum class Dialect { Access, SqlServer };

// 'text' with every ' doubled. An embedded NUL fails: it would cut the statement short.
std::wstring QuoteText(const std::wstring& text);

// A column or table name that can stand in SQL unquoted: a letter or "_", then letters,
// digits or "_", at most 64 characters, ASCII only.
bool IsPlainIdentifier(const std::wstring& name);
void RequireIdentifier(const std::wstring& name);

// The SQL literal for a VARIANT value: NULL for VT_EMPTY/VT_NULL, quoted text for strings
// (the empty string stays ''), decimal numbers, booleans as the dialect's true/false,
// dates as quoted date text. Other types fail with DISP_E_TYPEMISMATCH.
std::wstring SqlLiteral(const VARIANT& value, Dialect dialect);

// The date text form stored and compared by the database: 'YYYY-MM-DD HH:MM:SS'.
std::wstring DateText(int year, int month, int day, int hour, int minute, int second);
std::wstring DateText(DATE date);

// Upper-case ASCII letters only (SQL keywords and type names).
std::wstring UpperAscii(std::wstring text);
std::wstring LowerAscii(std::wstring text);
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

} // namespace host
