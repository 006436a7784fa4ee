#include "ScriptRunner.h"
#include "HostLoop.h"
#include "ListReader.h"
#include "Screenshot.h"
#include "ShellError.h"
#include "ShellFrame.h"
#include <cwchar>
#include <cwctype>

namespace shell {

namespace {

struct Verb {
    const wchar_t* name;
    size_t minArgs, maxArgs;
};

const Verb kVerbs[] = {
    {L"open", 1, 2},         {L"close", 0, 0},         {L"scan", 1, 1},        {L"weight", 1, 1},
    {L"press", 1, 1},        {L"focus", 1, 1},         {L"keys", 1, 1},        {L"call", 0, 1},
    {L"hangup", 0, 0},       {L"wait", 0, 0},          {L"screenshot", 1, 1},  {L"expect-caption", 1, 1},
    {L"expect-text", 2, 2},  {L"expect-modal", 1, 1},  {L"expect-guest", 1, 1}, {L"quit", 0, 0},
    {L"show", 1, 1},         {L"expect-rows", 2, 2},   {L"expect-cell", 4, 4}, {L"select", 2, 2},
    {L"resize", 2, 2},
};

const Verb* FindVerb(const std::wstring& name)
{
    for (const Verb& v : kVerbs)
        if (name == v.name)
            return &v;
    return nullptr;
}

bool SplitLine(const std::wstring& line, std::vector<std::wstring>& words)
{
    size_t i = 0;
    while (i < line.size()) {
        wchar_t c = line[i];
        if (c == L' ' || c == L'\t' || c == L'\r') {
            ++i;
            continue;
        }
        if (c == L'#')
            break;
        std::wstring word;
        if (c == L'"') {
            ++i;
            for (;;) {
                if (i >= line.size())
                    return false;  // no closing quote
                if (line[i] == L'"') {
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
        words.push_back(word);
    }
    return true;
}

std::wstring Quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

std::wstring WindowText(HWND hwnd)
{
    int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, &text[0], n + 1)));
    return text;
}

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

bool IsNumber(const std::wstring& text)
{
    if (text.empty())
        return false;
    for (wchar_t c : text)
        if (!iswdigit(c))
            return false;
    return true;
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
        if (match && IsWindowVisible(child)) {
            s.found = child;
            return FALSE;
        }
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

HWND FindIn(HWND scope, Search s)
{
    if (!scope)
        return nullptr;
    s.found = nullptr;
    EnumChildWindows(scope, &MatchChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The active top-level window of the thread other than the frame: a dialog in its modal run.
HWND ModalWindow(ShellFrame& frame)
{
    HWND active = GetActiveWindow();
    if (active && active != frame.Hwnd() && IsWindowVisible(active) &&
        GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId())
        return active;
    return nullptr;
}

void PressKey(std::vector<INPUT>& inputs, WORD vk, bool shift)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    if (shift) {
        in.ki.wVk = VK_SHIFT;
        inputs.push_back(in);
    }
    in.ki.wVk = vk;
    in.ki.dwFlags = 0;
    inputs.push_back(in);
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(in);
    if (shift) {
        in.ki.wVk = VK_SHIFT;
        inputs.push_back(in);
    }
}

WORD NamedKey(const std::wstring& name)
{
    static const struct {
        const wchar_t* name;
        WORD vk;
    } keys[] = {{L"ENTER", VK_RETURN}, {L"TAB", VK_TAB},     {L"ESC", VK_ESCAPE},   {L"BACKSPACE", VK_BACK},
                {L"DELETE", VK_DELETE}, {L"SPACE", VK_SPACE}, {L"UP", VK_UP},        {L"DOWN", VK_DOWN},
                {L"LEFT", VK_LEFT},     {L"RIGHT", VK_RIGHT}, {L"HOME", VK_HOME},    {L"END", VK_END}};
    for (const auto& k : keys)
        if (name == k.name)
            return k.vk;
    if (name.size() >= 2 && name[0] == L'F' && IsNumber(name.substr(1))) {
        int n = _wtoi(name.c_str() + 1);
        if (n >= 1 && n <= 12)
            return static_cast<WORD>(VK_F1 + n - 1);
    }
    return 0;
}

} // namespace

bool ParseScript(const std::wstring& text, std::vector<ScriptAction>& actions, std::wstring& error)
{
    actions.clear();
    size_t start = 0;
    int line = 0;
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
            const Verb* verb = FindVerb(words[0]);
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

HWND FindControl(ShellFrame& frame, const std::wstring& name, std::wstring& lookedIn)
{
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
        lookedIn += (lookedIn.empty() ? L"" : L", ") + scope.what;
    }
    return nullptr;
}

void TypeKeys(const std::wstring& keys)
{
    std::vector<INPUT> inputs;
    for (size_t i = 0; i < keys.size(); ++i) {
        wchar_t c = keys[i];
        if (c == L'{') {
            size_t close = keys.find(L'}', i);
            if (close == std::wstring::npos)
                Fail(L"A key name is not closed with }");
            std::wstring name = keys.substr(i + 1, close - i - 1);
            WORD vk = NamedKey(name);
            if (!vk)
                Fail(L"Unknown key {" + name + L"}");
            PressKey(inputs, vk, false);
            i = close;
            continue;
        }
        SHORT scan = VkKeyScanW(c);
        if (scan != -1 && !(HIBYTE(scan) & ~1)) {
            PressKey(inputs, LOBYTE(scan), (HIBYTE(scan) & 1) != 0);
            continue;
        }
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = c;
        in.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(in);
        in.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    if (!inputs.empty() &&
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        Fail(L"The keys could not be sent");
}

namespace {

HWND NamedControl(ShellFrame& frame, const std::wstring& name)
{
    std::wstring lookedIn;
    HWND control = FindControl(frame, name, lookedIn);
    if (!control)
        Fail(L"no control " + (IsNumber(name) ? L"with id " + name : L"captioned " + Quoted(name)) + L" in " + lookedIn);
    return control;
}

HWND NamedList(ShellFrame& frame, const std::wstring& name)
{
    HWND list = FindListView(NamedControl(frame, name));
    if (!list)
        Fail(L"the control " + Quoted(name) + L" shows no list");
    return list;
}

std::wstring JoinCells(const std::vector<std::wstring>& cells)
{
    std::wstring line;
    for (size_t i = 0; i < cells.size(); ++i)
        line += (i ? L" | " : L"") + cells[i];
    return line;
}

// A 1-based position within count, or a failure naming what was asked.
size_t Position(const std::wstring& text, size_t count, const wchar_t* what)
{
    if (!IsNumber(text) || text.size() > 6 || _wtoi(text.c_str()) < 1)
        Fail(std::wstring(L"not a ") + what + L" number (1, 2, ...): " + Quoted(text));
    size_t n = static_cast<size_t>(_wtoi(text.c_str()));
    if (n > count)
        Fail(std::wstring(L"there is no ") + what + L" " + text + L" (the list has " + std::to_wstring(count) + L")");
    return n - 1;
}

} // namespace

ScriptRunner::ScriptRunner(ShellFrame& frame, std::vector<ScriptAction> actions, Reporter report)
    : m_frame(frame), m_actions(std::move(actions)), m_report(std::move(report))
{
}

void ScriptRunner::Start()
{
    m_frame.RunScript(this);
}

void ScriptRunner::Report(const ScriptAction& action, const std::wstring& outcome)
{
    std::wstring line = L"line " + std::to_wstring(action.line) + L": " + action.verb;
    for (const std::wstring& a : action.args)
        line += L" " + Quoted(a);
    m_report(line + L" -> " + outcome);
}

void ScriptRunner::Failed(const ScriptAction& action, const std::wstring& text)
{
    if (m_failed)
        return;
    m_failed = true;
    m_failure = L"line " + std::to_wstring(action.line) + L": " + text;
    Report(action, L"FAILED: " + text);
    Finish();
}

void ScriptRunner::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_report(m_failed ? L"script failed at " + m_failure : L"script passed");
    PostQuitMessage(ExitCode());
}

void ScriptRunner::Step()
{
    if (m_finished)
        return;
    if (m_next >= m_actions.size()) {
        Finish();
        return;
    }
    const ScriptAction action = m_actions[m_next++];
    try {
        Run(action);
    } catch (const ShellError& e) {
        Failed(action, e.text);
    } catch (const _com_error& e) {
        Failed(action, ComErrorText(e));
    } catch (...) {
        Failed(action, L"unexpected failure");
    }
}

void ScriptRunner::Run(const ScriptAction& a)
{
    const std::wstring& verb = a.verb;
    auto next = [&] {
        if (!m_finished)
            PostMessageW(m_frame.Hwnd(), ShellFrame::ScriptStepMessage(), 0, 0);
    };
    if (verb == L"open") {
        bool modal = a.args.size() > 1 && a.args[1] == L"modal";
        if (a.args.size() > 1 && !modal && a.args[1] != L"embedded")
            Fail(L"open takes \"embedded\" or \"modal\" after the command, not " + Quoted(a.args[1]));
        if (modal) {
            // The next actions run inside the dialog's modal loop; this one ends when Show does.
            Report(a, L"started");
            next();
            m_frame.OpenCommand(a.args[0], true);
            if (!m_finished)
                Report(a, L"ended");
            return;
        }
        m_frame.OpenCommand(a.args[0], false);
        Report(a, m_frame.Guest().IsOpen() ? L"ok, caption " + Quoted(m_frame.Guest().Caption()) : L"ok, no guest");
    } else if (verb == L"close") {
        m_frame.CloseGuest();
        PumpUntilIdle(m_frame);
        Report(a, m_frame.Guest().IsOpen() ? L"ok, the guest is still open" : L"ok");
    } else if (verb == L"scan") {
        Report(a, L"ok, " + std::to_wstring(m_frame.Scan(a.args[0])) + L" listener(s)");
    } else if (verb == L"weight") {
        std::wstring text = a.args[0];
        for (wchar_t& c : text)
            if (c == L',')
                c = L'.';
        wchar_t* end = nullptr;
        double kg = wcstod(text.c_str(), &end);
        if (text.empty() || *end)
            Fail(L"not a weight in kilograms: " + Quoted(a.args[0]));
        m_frame.SetWeight(kg);
        Report(a, L"ok");
    } else if (verb == L"press" || verb == L"focus") {
        HWND control = NamedControl(m_frame, a.args[0]);
        if (!IsWindowEnabled(control))
            Fail(L"the control " + Quoted(a.args[0]) + L" is disabled");
        if (verb == L"focus") {
            SetForegroundWindow(GetAncestor(control, GA_ROOT));
            SetFocus(control);
        } else {
            wchar_t cls[32] = {};
            GetClassNameW(control, cls, 32);
            if (_wcsicmp(cls, L"Button") != 0)
                Fail(L"the control " + Quoted(a.args[0]) + L" is not a button (" + cls + L")");
            // Posted, so that a modal run the click starts lets the script go on inside it.
            PostMessageW(control, BM_CLICK, 0, 0);
        }
        Report(a, L"ok");
    } else if (verb == L"keys") {
        if (!GetFocus())
            Fail(L"no window of the shell has the keyboard focus (use focus first)");
        TypeKeys(a.args[0]);
        PumpUntilIdle(m_frame);
        Report(a, L"ok");
    } else if (verb == L"call") {
        std::wstring caller = a.args.empty() ? L"210 5550100" : a.args[0];
        Report(a, L"ok, " + std::to_wstring(m_frame.RingIn(caller)) + L" subscriber(s)");
    } else if (verb == L"hangup") {
        Report(a, L"ok, " + std::to_wstring(m_frame.HangUp()) + L" subscriber(s)");
    } else if (verb == L"wait") {
        if (!PumpUntilIdle(m_frame))
            Fail(L"the shell did not become idle");
        Report(a, L"ok");
    } else if (verb == L"screenshot") {
        m_frame.RefreshCounter();
        PumpUntilIdle(m_frame);
        HWND modal = ModalWindow(m_frame);
        SaveWindowPng(modal ? modal : m_frame.Hwnd(), a.args[0]);
        Report(a, L"ok");
    } else if (verb == L"expect-caption") {
        std::wstring caption = m_frame.Guest().IsOpen() ? m_frame.Guest().ReadCaption() : L"";
        if (!m_frame.Guest().IsOpen())
            Fail(L"no guest is open");
        if (caption != a.args[0])
            Fail(L"the guest's caption is " + Quoted(caption) + L", not " + Quoted(a.args[0]));
        Report(a, L"ok");
    } else if (verb == L"expect-text") {
        m_frame.RefreshCounter();  // the devices may have changed since the last look
        std::wstring text = WindowText(NamedControl(m_frame, a.args[0]));
        if (text != a.args[1])
            Fail(L"the control " + Quoted(a.args[0]) + L" shows " + Quoted(text) + L", not " + Quoted(a.args[1]));
        Report(a, L"ok");
    } else if (verb == L"expect-modal") {
        long modal = m_frame.ModalState();
        if (std::to_wstring(modal) != a.args[0])
            Fail(L"the host's modal state is " + std::to_wstring(modal) + L", not " + a.args[0]);
        Report(a, L"ok");
    } else if (verb == L"expect-guest") {
        bool open = m_frame.Guest().IsOpen();
        if (a.args[0] != L"open" && a.args[0] != L"none")
            Fail(L"expect-guest takes \"open\" or \"none\"");
        if (open != (a.args[0] == L"open"))
            Fail(open ? L"a guest is open" : L"no guest is open");
        Report(a, L"ok");
    } else if (verb == L"show") {
        // A list's rows go on lines of their own under the action's line.
        m_frame.RefreshCounter();
        PumpUntilIdle(m_frame);
        HWND control = NamedControl(m_frame, a.args[0]);
        HWND list = FindListView(control);
        if (!list) {
            Report(a, L"ok, " + Quoted(WindowText(control)));
        } else {
            auto rows = ListRows(list);
            Report(a, L"ok, " + std::to_wstring(rows.size()) + L" row(s)");
            for (size_t i = 0; i < rows.size(); ++i)
                m_report(L"    " + std::to_wstring(i + 1) + L": " + JoinCells(rows[i]));
        }
    } else if (verb == L"select") {
        HWND control = NamedControl(m_frame, a.args[0]);
        HWND tree = FindTreeView(control);
        HWND list = tree ? nullptr : FindListView(control);
        if (!tree && !list)
            Fail(L"the control " + Quoted(a.args[0]) + L" shows no tree or list");
        if (tree ? !SelectTreeItem(tree, a.args[1]) : !SelectListRow(list, a.args[1]))
            Fail(L"the control " + Quoted(a.args[0]) + L" shows no item " + Quoted(a.args[1]));
        PumpUntilIdle(m_frame);
        Report(a, L"ok");
    } else if (verb == L"resize") {
        // The frame's new size in pixels; the guest follows through _IGuestView::Resize.
        const std::wstring& w = a.args[0];
        const std::wstring& h = a.args[1];
        if (!IsNumber(w) || !IsNumber(h) || w.size() > 5 || h.size() > 5)
            Fail(L"resize takes a width and a height in pixels, not " + Quoted(w) + L" " + Quoted(h));
        SetWindowPos(m_frame.Hwnd(), nullptr, 0, 0, _wtoi(w.c_str()), _wtoi(h.c_str()),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpUntilIdle(m_frame);
        Report(a, L"ok");
    } else if (verb == L"expect-rows") {
        PumpUntilIdle(m_frame);
        size_t rows = ListRows(NamedList(m_frame, a.args[0])).size();
        if (std::to_wstring(rows) != a.args[1])
            Fail(L"the list " + Quoted(a.args[0]) + L" has " + std::to_wstring(rows) + L" row(s), not " + a.args[1]);
        Report(a, L"ok");
    } else if (verb == L"expect-cell") {
        PumpUntilIdle(m_frame);
        auto rows = ListRows(NamedList(m_frame, a.args[0]));
        size_t row = Position(a.args[1], rows.size(), L"row");
        size_t column = Position(a.args[2], rows[row].size(), L"column");
        if (rows[row][column] != a.args[3])
            Fail(L"row " + a.args[1] + L", column " + a.args[2] + L" of " + Quoted(a.args[0]) + L" shows " +
                 Quoted(rows[row][column]) + L", not " + Quoted(a.args[3]));
        Report(a, L"ok");
    } else if (verb == L"quit") {
        Report(a, L"ok");
        Finish();
        return;
    }
    next();
}

} // namespace shell
