// Tokenizer for the SQL dialects that reach the provider. It only has to find the tokens the
// translator looks at; SQLite itself judges whether the statement is valid.
#include "SqlTokenizer.h"

namespace adosqlite {

namespace {

// Cuts SQL text into tokens in one pass from left to right. Tokenize picks a kind from the
// character at its position and what follows it, lets a small scanner or a search find the token's
// end, and goes on from there. The tokens lie end to end and cover the text, blanks and comments
// included, so a caller can copy what it does not change. A token holds just offsets, so the
// helpers at the end must get the same text the token was cut from.
bool IsWordStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// Digits and '$' may continue a word but not start one: a$b is one word, and its '$' is not taken
// for a dollar quote.
bool IsWordPart(unsigned char c)
{
    return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// End of a quoted run starting at pos (the opening character); doubled closers stay inside.
size_t QuotedEnd(const std::string& s, size_t pos, char closer, bool doubling)
{
    size_t i = pos + 1;
    while (i < s.size()) {
        if (s[i] == closer) {
            // With doubling, 'it''s' is one run: the pair in the middle is stepped over and the
            // scan ends at the last quote.
            if (doubling && i + 1 < s.size() && s[i + 1] == closer) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed run takes the rest of the text.
    return s.size();
}

// End of an E'..' literal starting at pos (its quote): a backslash escapes the next character.
size_t EscapedEnd(const std::string& s, size_t pos)
{
    for (size_t i = pos + 1; i < s.size(); ++i) {
        if (s[i] == '\\') {
            ++i;
        } else if (s[i] == '\'') {
            if (i + 1 >= s.size() || s[i + 1] != '\'')
                return i + 1;
            ++i;
        }
    }
    return s.size();
}

// The length of a dollar quote's delimiter at pos ($$ or $tag$), 0 when none starts there.
size_t DollarTagLength(const std::string& s, size_t pos)
{
    size_t i = pos + 1;
    // A tag cannot begin with a digit, so $1 gives 0 and its '$' becomes a plain punctuation
    // token.
    if (i < s.size() && IsWordStart(static_cast<unsigned char>(s[i])))
        while (i < s.size() && IsWordPart(static_cast<unsigned char>(s[i])) && s[i] != '$')
            ++i;
    return i < s.size() && s[i] == '$' ? i + 1 - pos : 0;
}

} // namespace

std::vector<SqlToken> SqlTokenizer::Tokenize(const std::string& s)
{
    std::vector<SqlToken> out;
    out.reserve(s.size() / 3 + 4);
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The default is a token of one character, so the loop moves on even over characters it
        // has no rule for.
        size_t end = i + 1;
        TokenKind kind = TokenKind::Punct;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            kind = TokenKind::Space;
            while (end < n && (s[end] == ' ' || s[end] == '\t' || s[end] == '\r' || s[end] == '\n'
                               || s[end] == '\f' || s[end] == '\v'))
                ++end;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            kind = TokenKind::Space;
            end = s.find('\n', i);
            end = end == std::string::npos ? n : end + 1;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            kind = TokenKind::Space;
            end = s.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
        } else if (c == '\'') {
            kind = TokenKind::String;
            end = QuotedEnd(s, i, '\'', true);
        } else if ((c == 'E' || c == 'e') && i + 1 < n && s[i + 1] == '\'') {
            // The server's literal with backslash escapes: \' does not end it.
            kind = TokenKind::String;
            // The E belongs to the token, but the scan starts at the quote after it. This branch
            // has to stand before the one for words, which would take the E by itself.
            end = EscapedEnd(s, i + 1);
        } else if (c == '$' && DollarTagLength(s, i) > 0) {
            // The server's dollar-quoted literal, up to the same delimiter.
            const std::string tag = s.substr(i, DollarTagLength(s, i));
            kind = TokenKind::String;
            end = s.find(tag, i + tag.size());
            end = end == std::string::npos ? n : end + tag.size();
        } else if (c == '"') {
            kind = TokenKind::Quoted;
            end = QuotedEnd(s, i, '"', true);
        } else if (c == '`') {
            kind = TokenKind::Quoted;
            end = QuotedEnd(s, i, '`', true);
        } else if (c == '[') {
            kind = TokenKind::Quoted;
            end = QuotedEnd(s, i, ']', false);
        } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(static_cast<unsigned char>(s[i + 1])))) {
            kind = TokenKind::Number;
            // A sign belongs to the number right after an e or E: 1e-5 is one token, 1-5 is three.
            while (end < n && (IsWordPart(static_cast<unsigned char>(s[end])) || s[end] == '.'
                               || ((s[end] == '+' || s[end] == '-')
                                   && (s[end - 1] == 'e' || s[end - 1] == 'E'))))
                ++end;
        } else if (IsWordStart(c)) {
            kind = TokenKind::Word;
            while (end < n && IsWordPart(static_cast<unsigned char>(s[end])))
                ++end;
        }
        out.push_back(SqlToken{kind, i, end - i});
        i = end;
    }
    return out;
}

std::string TokenText(const std::string& text, const SqlToken& t)
{
    return text.substr(t.pos, t.len);
}

bool IsKeyword(const std::string& text, const SqlToken& t, const char* keyword)
{
    // A quoted name is not a keyword, whatever it spells. The keyword must be given in capitals,
    // since just the text's letters are folded.
    if (t.kind != TokenKind::Word)
        return false;
    size_t i = 0;
    for (; keyword[i]; ++i) {
        if (i >= t.len)
            return false;
        char a = text[t.pos + i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 'a' + 'A');
        if (a != keyword[i])
            return false;
    }
    // The token must end where the keyword does, or TOP would match TOPIC.
    return i == t.len;
}

bool IsPunct(const std::string& text, const SqlToken& t, char c)
{
    return t.kind == TokenKind::Punct && text[t.pos] == c;
}

std::string IdentifierName(const std::string& text, const SqlToken& t)
{
    if (t.kind != TokenKind::Quoted || t.len < 2)
        return TokenText(text, t);
    const char open = text[t.pos];
    const char close = open == '[' ? ']' : open;
    std::string name;
    // When the closing quote is missing, the name runs to the token's end.
    const size_t last = text[t.pos + t.len - 1] == close ? t.pos + t.len - 1 : t.pos + t.len;
    for (size_t i = t.pos + 1; i < last; ++i) {
        name += text[i];
        // Of a doubled quote one is kept: "a""b" gives a"b. Brackets have no such pairs.
        if (open != '[' && text[i] == close && i + 1 < last && text[i + 1] == close)
            ++i;
    }
    return name;
}

std::string QuoteIdentifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
    return out;
}

// Folds ASCII letters alone; the bytes of other UTF-8 characters must match exactly.
bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace adosqlite
