// Text helpers for the SQL the persistence framework builds by concatenation: placeholder
// substitution and the rewrite every generated DDL statement goes through. String literals
// come from QuoteSqlText (SqlLiteral.h).
#pragma once
#include "HostInterfaces.h"
#include "SqlLiteral.h"

// Replaces every occurrence of find, left to right, without searching the inserted text again.
// Returns 1 when find does not occur (text unchanged), 0 when it was replaced.
long ReplaceAllText(CString& text, const char* find, const char* replacement);

// Replaces the first occurrence only. Returns 1 when replaced, 0 when not found.
long ReplaceFirstText(CString& text, const char* find, const char* replacement);

// The DDL rewrite: lower case, then the type names "varchar" -> "nchar" and "text" -> "ntext",
// as whole words only: a name that holds them ("Context") stays as it is.
CString RewriteDdl(const char* statement);

// The position of the first occurrence of word at or after from that stands outside quoted
// literals ('...', "..." and [...]), or -1: what a value holds never counts as a keyword.
int FindOutsideQuotes(const char* text, const char* word, int from = 0);

// Replaces every occurrence of word outside quoted literals.
void ReplaceOutsideQuotes(CString& text, const char* word, const char* replacement);

// Raises E_INVALIDARG, with a description naming it, unless name is a plain SQL name (see
// IsPlainSqlName): names of the class definition go into CREATE, ALTER and INSERT as they are.
void RequirePlainName(const _bstr_t& name, const wchar_t* what);

// 8-bit text of a BSTR string in the ANSI code page; an empty or NULL string gives "".
CString Narrow(const _bstr_t& text);

// A statement's text for the engine, in the ANSI code page: false (narrow untouched) when a
// character has no form of its own there (NarrowExactly), for the statement is then refused,
// never changed: best fit would store another text, or make a look-alike a quote after quoting.
bool NarrowStatement(const _bstr_t& text, CString& narrow);
// The same, raising RefuseInexactStatement's error for such a text.
CString NarrowStatement(const _bstr_t& text);
// Raises E_INVALIDARG saying that the statement holds a character the code page lacks.
[[noreturn]] void RefuseInexactStatement();

// The BSTR string of 8-bit text in the ANSI code page.
_bstr_t Bstr(const CString& text);
