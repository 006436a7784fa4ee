// Registry script reader: words, then a recursive descent over keys and blocks.
#include "RegScriptParser.h"


namespace {

// Turns the script text into a tree of keys and values in one forward pass. Parse reads each root
// and hands its block to ParseBody, which calls itself for nested blocks and ParseValue for the
// data after an equals sign. They all draw tokens from Read, which moves m_pos forward and expands
// the placeholders of each word; Peek holds back one token for the next Read. A false result from
// any of them travels up and ends the parse.
bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

// Accepts decimal digits, or hex digits after 0x, and leaves out untouched on failure. "0x1F"
// gives 1, then 1 * 16 + 15 = 31. A lone "0x" is too short for the hex branch and fails as decimal
// at the x.
bool ParseNumber(const std::wstring& text, DWORD& out)
{
    size_t i = 0;
    unsigned base = 10;
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        i = 2;
    }
    if (i >= text.size())
        return false;
    unsigned long long value = 0;
    for (; i < text.size(); ++i) {
        wchar_t c = text[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return false;
        value = value * base + digit;
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit accumulator cannot wrap however long the text is.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    out = static_cast<DWORD>(value);
    return true;
}

}  // namespace

// Both arguments are kept by reference, so they must outlive the parser. The position is set only
// here, which makes one object good for one pass over the script.
RegScriptParser::RegScriptParser(const std::wstring& script, const Replacements& replacements)
    : m_script(script), m_replacements(replacements), m_pos(0), m_hasPeeked(false)
{
}

// Keywords match in any letter case, but a quoted word is not a keyword, so 'val' or 'NoRemove' in
// quotes can serve as a key name.
bool RegScriptParser::IsKeyword(const Token& tok, const wchar_t* word)
{
    return tok.kind == TokWord && !tok.quoted && lstrcmpiW(tok.text.c_str(), word) == 0;
}

HKEY RegScriptParser::RootKey(const std::wstring& name)
{
    static const struct {
        const wchar_t* name;
        HKEY key;
    } roots[] = {
        {L"HKCR", HKEY_CLASSES_ROOT},  {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {L"HKCU", HKEY_CURRENT_USER},  {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKLM", HKEY_LOCAL_MACHINE}, {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKU", HKEY_USERS},          {L"HKEY_USERS", HKEY_USERS},
    };
    for (const auto& r : roots)
        if (lstrcmpiW(name.c_str(), r.name) == 0)
            return r.key;
    return NULL;
}

// Builds the result beside the input and swaps it in only on success. The scan runs over the
// original text, so a percent sign inside a replacement is not expanded again. With NAME mapped to
// x, "a%NAME%b" becomes "axb" and "5%%" becomes "5%"; an unpaired percent sign fails.
bool RegScriptParser::Expand(std::wstring& text) const
{
    size_t at = text.find(L'%');
    if (at == std::wstring::npos)
        return true;
    std::wstring out(text, 0, at);
    while (at < text.size()) {
        if (text[at] != L'%') {
            out += text[at++];
            continue;
        }
        size_t end = text.find(L'%', at + 1);
        if (end == std::wstring::npos)
            return false;
        if (end == at + 1) {
            out += L'%';  // %% stands for one percent sign
        } else {
            std::wstring name(text, at + 1, end - at - 1);
            bool found = false;
            for (const auto& r : m_replacements) {
                if (lstrcmpiW(r.first.c_str(), name.c_str()) == 0) {
                    out += r.second;
                    found = true;
                    break;
                }
            }
            if (!found)
                return false;  // a misspelt name must not end up in the registry
        }
        at = end + 1;
    }
    text.swap(out);
    return true;
}

bool RegScriptParser::Read(Token& tok)
{
    if (m_hasPeeked) {
        m_hasPeeked = false;
        tok = std::move(m_peeked);
        return true;
    }
    tok = Token();
    const size_t n = m_script.size();
    while (m_pos < n && IsSpace(m_script[m_pos]))
        ++m_pos;
    // A zero character counts as the end of the script, even when the string goes on after it.
    if (m_pos >= n || m_script[m_pos] == 0) {
        tok.kind = TokEnd;
        return true;
    }
    wchar_t c = m_script[m_pos];
    if (c == L'=') {
        ++m_pos;
        tok.kind = TokEquals;
        return true;
    }
    if (c == L'}') {
        ++m_pos;
        tok.kind = TokClose;
        return true;
    }
    // A brace opens a block only when white space or the end follows. "{guid}" therefore falls
    // through to the bare-word branch, which does not stop at braces, and is read whole as a key
    // name.
    if (c == L'{' && (m_pos + 1 >= n || IsSpace(m_script[m_pos + 1]))) {
        ++m_pos;
        tok.kind = TokOpen;
        return true;
    }
    tok.kind = TokWord;
    if (c == L'\'') {
        tok.quoted = true;
        for (++m_pos;; ++m_pos) {
            if (m_pos >= n || m_script[m_pos] == 0)
                return false;  // unterminated
            if (m_script[m_pos] == L'\'') {
                // A doubled quote stands for one quote: 'It''s' yields It's. The step here skips
                // the first of the pair and the loop header skips the second.
                if (m_pos + 1 < n && m_script[m_pos + 1] == L'\'') {
                    tok.text += L'\'';
                    ++m_pos;
                    continue;
                }
                ++m_pos;
                break;
            }
            tok.text += m_script[m_pos];
        }
    } else {
        size_t start = m_pos;
        // The first character is none of the stop characters, as they were handled above, so the
        // word has at least one character and the scan moves on.
        while (m_pos < n && m_script[m_pos] != 0 && !IsSpace(m_script[m_pos]) &&
               m_script[m_pos] != L'=' && m_script[m_pos] != L'\'')
            ++m_pos;
        tok.text.assign(m_script, start, m_pos - start);
    }
    return Expand(tok.text);
}

bool RegScriptParser::Peek(Token& tok)
{
    if (!m_hasPeeked) {
        if (!Read(m_peeked))
            return false;
        // Set only after a successful read, so a failed one does not leave a broken token for Read
        // to hand out.
        m_hasPeeked = true;
    }
    tok = m_peeked;
    return true;
}

bool RegScriptParser::ParseValue(RegScriptValue& value)
{
    Token type, data;
    if (!Read(type) || type.kind != TokWord || type.quoted || !Read(data) || data.kind != TokWord)
        return false;
    if (lstrcmpiW(type.text.c_str(), L"s") == 0) {
        // Text must be quoted, while a number may be written either way.
        if (!data.quoted)
            return false;
        value.type = REG_SZ;
        value.text = data.text;
        return true;
    }
    if (lstrcmpiW(type.text.c_str(), L"d") == 0) {
        value.type = REG_DWORD;
        return ParseNumber(data.text, value.number);
    }
    return false;
}

bool RegScriptParser::ParseBody(RegScriptKey& parent)
{
    for (;;) {
        Token tok;
        if (!Read(tok))
            return false;
        if (tok.kind == TokClose)
            return true;
        if (tok.kind != TokWord)
            return false;  // end of script inside a block, or a stray '=' or '{'

        if (IsKeyword(tok, L"val")) {
            Token name, eq;
            RegScriptValue value;
            if (!Read(name) || name.kind != TokWord || !Read(eq) || eq.kind != TokEquals ||
                !ParseValue(value))
                return false;
            parent.values.emplace_back(name.text, value);
            continue;
        }

        RegScriptKey key;
        // The flags may come in either order and be repeated. The first word that is not a flag
        // becomes the key's name, so a flag with no word after it is an error.
        for (;;) {
            if (IsKeyword(tok, L"NoRemove"))
                key.noRemove = true;
            else if (IsKeyword(tok, L"ForceRemove"))
                key.forceRemove = true;
            else
                break;
            if (!Read(tok) || tok.kind != TokWord)
                return false;
        }
        if (tok.text.empty())
            return false;
        key.name = tok.text;

        // What follows the name is looked at without being consumed, because it may belong to the
        // parent: in "A B }" the word B starts a sibling and the brace closes the enclosing block.
        // Only an equals sign or an opening brace is taken for this key.
        Token next;
        if (!Peek(next))
            return false;
        if (next.kind == TokEquals) {
            Read(next);
            if (!ParseValue(key.defaultValue))
                return false;
            key.hasDefault = true;
            if (!Peek(next))
                return false;
        }
        if (next.kind == TokOpen) {
            Read(next);
            if (!ParseBody(key))
                return false;
        }
        parent.subkeys.push_back(std::move(key));
    }
}

// Roots are appended as they are completed, so after a failure the list may already hold the
// earlier ones; use it only on S_OK.
HRESULT RegScriptParser::Parse(std::vector<RegScriptRoot>& roots)
{
    const HRESULT bad = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    for (;;) {
        Token tok;
        if (!Read(tok))
            return bad;
        if (tok.kind == TokEnd)
            return S_OK;
        // A root is never removed; the flag is accepted and has nothing to do.
        while (IsKeyword(tok, L"NoRemove"))
            if (!Read(tok))
                return bad;
        if (tok.kind != TokWord)
            return bad;
        RegScriptRoot root;
        root.hkey = RootKey(tok.text);
        Token open;
        // A root needs a known name and a block of its own; unlike a key inside a block, it cannot
        // take a default value.
        if (!root.hkey || !Read(open) || open.kind != TokOpen || !ParseBody(root.body))
            return bad;
        roots.push_back(std::move(root));
    }
}
