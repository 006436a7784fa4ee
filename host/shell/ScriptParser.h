// The script language's text: a script split into actions, one a line, and the two small
// rules about words the runner shares (how a word is quoted back, what counts as a number).
#pragma once
#include <string>
#include <vector>

namespace shell {

struct ScriptAction {
    int line = 0;
    std::wstring verb;
    std::vector<std::wstring> args;
};

// Splits a script into actions: words separated by blanks, "..." for a word with blanks (""
// inside for a quote), # to the end of the line is a comment. Unknown verbs and wrong
// argument counts are errors (false, `error` says where).
bool ParseScript(const std::wstring& text, std::vector<ScriptAction>& actions, std::wstring& error);

// A word as reports show it: in double quotes.
std::wstring Quoted(const std::wstring& word);

// True for a word of decimal digits only (a control id, a position, a size).
bool IsNumber(const std::wstring& word);

} // namespace shell
