// Text helpers for the framework's SQL: substitution and the DDL rewrite.
#include "PersistenceSqlText.h"
#include <cstring>
#include <string>

namespace {

// One pass over text; with all set, every occurrence is replaced, else only the first.
long Substitute(CString& text, const char* find, const char* replacement, bool all)
{
    const size_t findLen = std::strlen(find);
    // An empty find matches everywhere without advancing the search, which would never end with
    // all set, so it counts as not found.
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
        // Goes on behind the match in the source, so inserted text is not searched: "a" to "aa"
        // turns "aba" into "aabaa".
        rest = hit + findLen;
        hit = all ? std::strstr(rest, find) : nullptr;
    }
    out.append(rest);
    // Assigned last, because source and rest point into text's own buffer until here.
    text = out.c_str();
    return 1;
}

} // namespace

long ReplaceAllText(CString& text, const char* find, const char* replacement)
{
    // Inverts Substitute's result: 0 means replaced here, while ReplaceFirstText passes the 1
    // through.
    return Substitute(text, find, replacement, true) ? 0 : 1;
}

long ReplaceFirstText(CString& text, const char* find, const char* replacement)
{
    return Substitute(text, find, replacement, false);
}

namespace {

// A character that may be part of a name: ASCII letters, digits and "_", and every byte of
// the code page's own letters.
bool IsNameChar(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would fail the first test without
    // the cast.
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x80 || u == '_' || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Replaces word where it stands as a whole word, never inside a longer name.
void ReplaceWord(std::string& text, const char* word, const char* replacement)
{
    const size_t length = std::strlen(word);
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + length)) {
        const bool starts = at == 0 || !IsNameChar(text[at - 1]);
        const bool ends = at + length == text.size() || !IsNameChar(text[at + length]);
        // Leaves from where it is, so the skipped name is copied with the next piece: in "context
        // text" the match at 3 is passed over and the one at 8 replaced, giving "context ntext".
        if (!starts || !ends)
            continue;
        out.append(text, from, at - from);
        out += replacement;
        from = at + length;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
}

} // namespace

// Lower-casing comes first because ReplaceWord compares case; names and literals in the statement
// are lowered too. "nvarchar" and "ntext" stay, since the n before the match makes it part of a
// longer name.
CString RewriteDdl(const char* statement)
{
    CString lower(statement);
    lower.MakeLower();
    std::string text(static_cast<const char*>(lower));
    ReplaceWord(text, "varchar", "nchar");
    ReplaceWord(text, "text", "ntext");
    return CString(text.c_str());
}

int FindOutsideQuotes(const char* text, const char* word, int from)
{
    const size_t length = std::strlen(word);
    char quote = 0;
    // Scans from the start even when from is larger, since the text before from decides whether
    // from lies inside a literal.
    for (size_t i = 0; text[i]; ++i) {
        const char c = text[i];
        if (quote) {
            // A doubled quote inside a literal is part of it; the closing one ends it.
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[') {
            // quote holds the character that ends the literal, so an apostrophe inside [...] opens
            // nothing.
            quote = ']';
        } else if (static_cast<int>(i) >= from && std::strncmp(text + i, word, length) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ReplaceOutsideQuotes(CString& text, const char* word, const char* replacement)
{
    const int length = static_cast<int>(std::strlen(word));
    const int replacementLength = static_cast<int>(std::strlen(replacement));
    // Each search resumes behind the inserted text, so a replacement that contains word is not
    // replaced again.
    for (int at = FindOutsideQuotes(text, word); at >= 0;
         at = FindOutsideQuotes(text, word, at + replacementLength))
        text = text.Left(at) + replacement + text.Mid(at + length);
}

namespace {

[[noreturn]] void RaiseInvalidArgument(const std::wstring& description)
{
    IErrorInfo* info = nullptr;
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
        if (FAILED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))))
            info = nullptr;
        create->Release();
    }
    // The false hands info's reference over to _com_error; a null info gives the error without a
    // description.
    throw _com_error(E_INVALIDARG, info, false);
}

} // namespace

void RequirePlainName(const _bstr_t& name, const wchar_t* what)
{
    // An empty _bstr_t can convert to a null pointer, which the wstring below must not receive.
    const wchar_t* text = name.length() ? static_cast<const wchar_t*>(name) : L"";
    if (IsPlainSqlName(text, name.length()))
        return;
    RaiseInvalidArgument(std::wstring(L"\"") + text + L"\" is not a valid " + what +
                         L" name (a letter or _, then letters, digits or _, at most 64)");
}

void RefuseInexactStatement()
{
    RaiseInvalidArgument(L"A text holds a character that the system's code page lacks: the statement was refused");
}

bool NarrowStatement(const _bstr_t& text, CString& narrow)
{
    std::string exact;
    if (!NarrowExactly(text.length() ? static_cast<const wchar_t*>(text) : L"", text.length(), exact))
        return false;
    narrow = exact.c_str();
    return true;
}

CString NarrowStatement(const _bstr_t& text)
{
    CString narrow;
    if (!NarrowStatement(text, narrow))
        RefuseInexactStatement();
    return narrow;
}

// Uses _bstr_t's own conversion, which does not report a character the code page lacks; statements
// go through NarrowStatement.
CString Narrow(const _bstr_t& text)
{
    const char* narrow = text.length() ? static_cast<const char*>(text) : nullptr;
    return CString(narrow ? narrow : "");
}

_bstr_t Bstr(const CString& text)
{
    return _bstr_t(static_cast<const char*>(text));
}
