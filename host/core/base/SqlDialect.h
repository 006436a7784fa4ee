// What differs between the two kinds of database the shop can register ("ACCESS" and
// "MSSQL"): the database key, the DDL type texts and the rewrite of "#" date literals.
#pragma once
#include "SqlText.h"
#include <string>

namespace host {

// The registered type text ("ACCESS", "MSSQL", any letter case) as its dialect; other
// texts fail with E_INVALIDARG.
Dialect DialectOfType(const std::wstring& type);
// The key of a database of that dialect: "ACCESS" or "MSSQL".
std::wstring DatabaseKey(Dialect dialect);
// The dialect a key names; an unknown key fails with E_INVALIDARG.
Dialect DialectOfKey(const std::wstring& key);

// The DDL type text for the dialect. "COUNTER" asks for an auto-number column. A text that
// is not of the form NAME or NAME(n) or NAME(n,m) fails, so nothing but a type can reach
// the DDL through it.
std::wstring TranslateType(Dialect dialect, const std::wstring& typeText);

// Rewrites every #date# literal outside quotes and [names] into the quoted date text the
// database compares ('YYYY-MM-DD HH:MM:SS'). Quoted text is left as it is; the result has
// no "#" outside quotes, so translating it again changes nothing. A "#" that does not
// start a valid date literal fails with E_INVALIDARG.
std::wstring TranslateQuery(Dialect dialect, const std::wstring& text);

} // namespace host
