// The script parser: lines into words, words into actions checked against the runner's verbs.
#include "ScriptParser.h"
#include "ScriptRunner.h"
#include <cwctype>

namespace shell {

namespace {

// Turns script text into a list of actions, stopping at the first line that is wrong. ParseScript
// cuts the text at line feeds, has SplitLine break each line into words, and checks the first word
// and the number of the others against the table behind ScriptRunner::FindVerb. Lines without
// words yield no action but still count, so error messages and actions carry the line number an
// editor shows.
bool SplitLine(const std::wstring& line, std::vector<std::wstring>& words)
{
    size_t i = 0;
    while (i < line.size()) {
        wchar_t c = line[i];
        if (c == L' ' || c == L'\t' || c == L'\r') {
            ++i;
            continue;
        }
        // Reached only between words, so a#b stays one word and a # inside quotes is text.
        if (c == L'#')
            break;
        std::wstring word;
        if (c == L'"') {
            ++i;
            for (;;) {
                if (i >= line.size())
                    return false;  // no closing quote
                if (line[i] == L'"') {
                    // A doubled quote stands for one quote: "a""b" gives a"b.
                    if (i + 1 < line.size() && line[i + 1] == L'"') {
                        word += L'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += line[i++];
            }
        } else {
            while (i < line.size() && line[i] != L' ' && line[i] != L'\t' && line[i] != L'\r')
                word += line[i++];
        }
        // An empty pair of quotes gets here too and counts as an argument, so a script can expect
        // an empty text.
        words.push_back(word);
    }
    return true;
}

} // namespace

std::wstring Quoted(const std::wstring& word)
{
    return L"\"" + word + L"\"";
}

bool IsNumber(const std::wstring& word)
{
    if (word.empty())
        return false;
    for (wchar_t c : word)
        if (!iswdigit(c))
            return false;
    return true;
}

bool ParseScript(const std::wstring& text, std::vector<ScriptAction>& actions, std::wstring& error)
{
    actions.clear();
    size_t start = 0;
    int line = 0;
    // On the last line end is text.size(), so start becomes size + 1 and the loop ends. A text
    // that ends in a line feed gets one more, empty line.
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        ++line;
        std::vector<std::wstring> words;
        if (!SplitLine(text.substr(start, end - start), words)) {
            error = L"line " + std::to_wstring(line) + L": a quote is not closed";
            return false;
        }
        if (!words.empty()) {
            const ScriptRunner::Verb* verb = ScriptRunner::FindVerb(words[0]);
            if (!verb) {
                error = L"line " + std::to_wstring(line) + L": unknown action " + Quoted(words[0]);
                return false;
            }
            size_t n = words.size() - 1;
            if (n < verb->minArgs || n > verb->maxArgs) {
                error = L"line " + std::to_wstring(line) + L": " + words[0] + L" takes " +
                        std::to_wstring(verb->minArgs) +
                        (verb->maxArgs != verb->minArgs ? L" to " + std::to_wstring(verb->maxArgs) : L"") +
                        L" argument(s), not " + std::to_wstring(n);
                return false;
            }
            ScriptAction a;
            a.line = line;
            a.verb = words[0];
            a.args.assign(words.begin() + 1, words.end());
            actions.push_back(a);
        }
        start = end + 1;
    }
    return true;
}

} // namespace shell
