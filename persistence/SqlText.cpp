// Text helpers for the framework's SQL: substitution, the DDL rewrite and literals.
#include "SqlText.h"
#include <cstring>
#include <string>

namespace {

// One pass over text; with all set, every occurrence is replaced, else only the first.
long Substitute(CString& text, const char* find, const char* replacement, bool all)
{
    const size_t findLen = std::strlen(find);
    // An empty find would match at the same place forever, since rest would never move on.
    if (findLen == 0)
        return 0;
    const char* source = text;
    const char* hit = std::strstr(source, find);
    if (!hit)
        return 0;
    std::string out;
    const char* rest = source;
    while (hit) {
        out.append(rest, hit - rest);
        out.append(replacement);
        rest = hit + findLen;
        hit = all ? std::strstr(rest, find) : nullptr;
    }
    out.append(rest);
    // Assigned only at the end, because source, rest and hit point into the buffer of text itself.
    text = out.c_str();
    return 1;
}

} // namespace

long ReplaceAllText(CString& text, const char* find, const char* replacement)
{
    // Substitute gives 1 for a replacement; callers of this function get the reverse, unlike those
    // of ReplaceFirstText.
    return Substitute(text, find, replacement, true) ? 0 : 1;
}

long ReplaceFirstText(CString& text, const char* find, const char* replacement)
{
    return Substitute(text, find, replacement, false);
}

CString RewriteDdl(const char* statement)
{
    CString text(statement);
    // The searches below are case-sensitive, so VARCHAR is found only once lowered. Names and
    // quoted values are lowered too: "Name VARCHAR(50)" becomes "name nchar(50)".
    text.MakeLower();
    ReplaceAllText(text, "varchar", "nchar");
    ReplaceAllText(text, "text", "ntext");
    return text;
}

CString Narrow(const _bstr_t& text)
{
    const char* narrow = text.length() ? static_cast<const char*>(text) : nullptr;
    return CString(narrow ? narrow : "");
}

_bstr_t Bstr(const CString& text)
{
    return _bstr_t(static_cast<const char*>(text));
}

CString SqlLiteral(const char* value)
{
    std::string out("'");
    // O'Neil becomes 'O''Neil' and an empty value ''; value must not be null, as it is read at
    // once.
    for (const char* p = value; *p; ++p) {
        if (*p == '\'')
            out += '\'';
        out += *p;
    }
    out += '\'';
    return CString(out.c_str());
}
