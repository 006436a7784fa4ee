// Text helpers for the SQL the persistence framework builds by concatenation: placeholder
// substitution, the rewrite every generated DDL statement goes through, and string literals.
#pragma once
#include "HostInterfaces.h"

// Replaces every occurrence of find, left to right, without searching the inserted text again.
// Returns 1 when find does not occur (text unchanged), 0 when it was replaced.
long ReplaceAllText(CString& text, const char* find, const char* replacement);

// Replaces the first occurrence only. Returns 1 when replaced, 0 when not found.
long ReplaceFirstText(CString& text, const char* find, const char* replacement);

// The DDL rewrite: lower case, then "varchar" -> "nchar", then "text" -> "ntext".
CString RewriteDdl(const char* statement);

// 8-bit text of a BSTR string in the ANSI code page; an empty or NULL string gives "".
CString Narrow(const _bstr_t& text);

// The BSTR string of 8-bit text in the ANSI code page.
_bstr_t Bstr(const CString& text);

// A string literal for SQL text: the value between single quotes, its own quotes doubled.
CString SqlLiteral(const char* value);
