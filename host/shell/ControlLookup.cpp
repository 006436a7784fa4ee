// The control lookup: a depth-first search of each window the script may mean, by id or by
// caption, visible controls only.
#include "ControlLookup.h"
#include "ScriptParser.h"
#include "ShellFrame.h"

namespace shell {

namespace {

// Drops each & and keeps the character after it unread, so "&Save" gives "Save" and "A && B" gives
// "A & B". A lone & at the end stays.
std::wstring WithoutMnemonics(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

struct Search {
    bool byId;
    int id;
    std::wstring caption;
    HWND found;
};

// Called from EnumChildWindows: nothing may leave it as an exception (the texts allocate).
BOOL CALLBACK MatchChild(HWND child, LPARAM param)
{
    try {
        Search& s = *reinterpret_cast<Search*>(param);
        bool match = s.byId ? GetDlgCtrlID(child) == s.id : WithoutMnemonics(WindowText(child)) == s.caption;
        // A hidden match does not end the search: a later visible control with the same id or
        // caption can still be found.
        if (match && IsWindowVisible(child)) {
            s.found = child;
            return FALSE;
        }
        return TRUE;
    } catch (...) {
        // Ends the enumeration with found still null, so the failure reads as no match in this
        // window.
        return FALSE;
    }
}

// The search is taken by value, so a result never carries over to the caller's next window. The
// scope window itself is not compared, only its descendants.
HWND FindIn(HWND scope, Search s)
{
    if (!scope)
        return nullptr;
    s.found = nullptr;
    EnumChildWindows(scope, &MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

} // namespace

std::wstring WindowText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    // One character more than the length, for the null that GetWindowTextW writes; the resize then
    // cuts the text to what was really copied.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, &text[0], n + 1)));
    return text;
}

HWND ModalWindow(ShellFrame& frame)
{
    HWND active = GetActiveWindow();
    if (active && active != frame.Hwnd() && IsWindowVisible(active) &&
        GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId())
        return active;
    return nullptr;
}

HWND FindControl(ShellFrame& frame, const std::wstring& name, std::wstring& lookedIn)
{
    // A numeric name is matched by id alone, so "12" never finds a control captioned 12. A caption
    // name is compared as given; only the window's text loses its & marks.
    Search s{IsNumber(name), IsNumber(name) ? _wtoi(name.c_str()) : 0, name, nullptr};
    struct Scope {
        HWND hwnd;
        std::wstring what;
    } scopes[] = {
        {ModalWindow(frame), L"the modal dialog"},
        {frame.Guest().Window(), L"the guest dialog"},
        {frame.Hwnd(), L"the shell's frame"},
    };
    lookedIn.clear();
    for (const Scope& scope : scopes) {
        if (!scope.hwnd)
            continue;
        if (HWND found = FindIn(scope.hwnd, s))
            return found;
        // Added only after a search without a match, so on success it holds just the places tried
        // before.
        lookedIn += (lookedIn.empty() ? L"" : L", ") + scope.what;
    }
    return nullptr;
}

} // namespace shell
