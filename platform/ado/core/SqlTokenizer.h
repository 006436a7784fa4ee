// Splits SQL text into tokens that keep their place in the text, so that the translator can
// rewrite a few of them and copy everything else through unchanged.
#pragma once
#include <string>
#include <vector>

namespace adosqlite {

enum class TokenKind {
    Space,      // blanks, tabs, line breaks and comments
    Word,       // keyword or bare identifier
    Quoted,     // identifier in [..], ".." or `..`
    String,     // '..' literal, and the server's E'..' (backslash escapes) and $tag$..$tag$
    Number,
    Punct,      // one character: ( ) , ; . = and the rest
};

struct SqlToken {
    TokenKind kind;
    size_t pos;
    size_t len;
};

class SqlTokenizer {
public:
    static std::vector<SqlToken> Tokenize(const std::string& text);
};

// Helpers over a token of a text.
std::string TokenText(const std::string& text, const SqlToken& t);
// A word token equal to the keyword, ASCII case ignored.
bool IsKeyword(const std::string& text, const SqlToken& t, const char* keyword);
bool IsPunct(const std::string& text, const SqlToken& t, char c);
// The name an identifier token stands for: quotes removed, doubled quotes undone.
std::string IdentifierName(const std::string& text, const SqlToken& t);
// A name as a double-quoted identifier.
std::string QuoteIdentifier(const std::string& name);
bool EqualsNoCase(const std::string& a, const std::string& b);

} // namespace adosqlite
