// The script runner: the table of verbs and the handler of each, stepping on the frame's
// posted messages (the words, the control lookup and the keys are in files of their own).
#include "ScriptRunner.h"
#include "ControlLookup.h"
#include "HostLoop.h"
#include "KeyInput.h"
#include "ListReader.h"
#include "Screenshot.h"
#include "ShellError.h"
#include "ShellFrame.h"
#include <cwchar>

namespace shell {

namespace {

// Runs a parsed script against the live frame, one action for each call of Step, and ends the
// message loop with the result. Step takes the next action, Run finds its handler through
// FindVerb, and PostNext queues a message to the frame for the step after it. A handler returns
// true to have that message posted, and false when it has posted it itself or has finished the
// script. Checks raise their errors through Fail; Step catches them and Failed turns the first
// into the script's outcome. Finish writes the verdict and posts the quit message.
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

// A named control that takes input: press and focus refuse a disabled one.
HWND EnabledControl(ShellFrame& frame, const std::wstring& name)
{
    HWND control = NamedControl(frame, name);
    if (!IsWindowEnabled(control))
        Fail(L"the control " + Quoted(name) + L" is disabled");
    return control;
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
    // The limit of six digits keeps _wtoi in range, and 0 is refused because positions start at 1.
    // For a list of 5, "3" gives index 2 and "6" fails below.
    if (!IsNumber(text) || text.size() > 6 || _wtoi(text.c_str()) < 1)
        Fail(std::wstring(L"not a ") + what + L" number (1, 2, ...): " + Quoted(text));
    size_t n = static_cast<size_t>(_wtoi(text.c_str()));
    if (n > count)
        Fail(std::wstring(L"there is no ") + what + L" " + text + L" (the list has " + std::to_wstring(count) + L")");
    return n - 1;
}

} // namespace

// One table serves both sides: ParseScript checks the argument counts with it and Run takes the
// handler from it. Handlers read their required arguments without testing for them, so the minimum
// here must cover what they read. The table is static, so the returned pointer stays good; an
// unknown name gives null.
const ScriptRunner::Verb* ScriptRunner::FindVerb(const std::wstring& name)
{
    static const Verb verbs[] = {
        {L"open", 1, 2, &ScriptRunner::Open},
        {L"close", 0, 0, &ScriptRunner::Close},
        {L"scan", 1, 1, &ScriptRunner::Scan},
        {L"weight", 1, 1, &ScriptRunner::Weight},
        {L"press", 1, 1, &ScriptRunner::Press},
        {L"focus", 1, 1, &ScriptRunner::Focus},
        {L"keys", 1, 1, &ScriptRunner::Keys},
        {L"call", 0, 1, &ScriptRunner::Call},
        {L"hangup", 0, 0, &ScriptRunner::HangUp},
        {L"wait", 0, 0, &ScriptRunner::Wait},
        {L"screenshot", 1, 1, &ScriptRunner::Screenshot},
        {L"expect-caption", 1, 1, &ScriptRunner::ExpectCaption},
        {L"expect-text", 2, 2, &ScriptRunner::ExpectText},
        {L"expect-modal", 1, 1, &ScriptRunner::ExpectModal},
        {L"expect-guest", 1, 1, &ScriptRunner::ExpectGuest},
        {L"quit", 0, 0, &ScriptRunner::Quit},
        {L"show", 1, 1, &ScriptRunner::Show},
        {L"expect-rows", 2, 2, &ScriptRunner::ExpectRows},
        {L"expect-cell", 4, 4, &ScriptRunner::ExpectCell},
        {L"select", 2, 2, &ScriptRunner::Select},
        {L"resize", 2, 2, &ScriptRunner::Resize},
    };
    for (const Verb& v : verbs)
        if (name == v.name)
            return &v;
    return nullptr;
}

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

// Keeps the first failure only. With a modal open, the outer action's Step is still on the stack,
// so it can fail too after an inner action has. m_failed is set before Finish, which reads it to
// choose the closing line.
void ScriptRunner::Failed(const ScriptAction& action, const std::wstring& text)
{
    if (m_failed)
        return;
    m_failed = true;
    m_failure = L"line " + std::to_wstring(action.line) + L": " + text;
    Report(action, L"FAILED: " + text);
    Finish();
}

// Does its work once, so the verdict and the quit message come out once even if another action
// ends later.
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
    // A step message can still be waiting when the script ends; it must not start another action.
    if (m_finished)
        return;
    if (m_next >= m_actions.size()) {
        Finish();
        return;
    }
    // Copied, and m_next moved on, before the action runs: a modal open lets Step be entered again
    // from the dialog's loop. If open is action 0, m_next is already 1, and the inner Step goes on
    // with action 1 instead of opening again.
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
    const Verb* verb = FindVerb(a.verb);  // ParseScript lets no other verb through
    if (!verb || (this->*verb->run)(a))
        PostNext();
}

// Posts instead of calling Step, so the next action starts from whichever message loop is running
// then, the shell's or a dialog's.
void ScriptRunner::PostNext()
{
    if (!m_finished)
        PostMessageW(m_frame.Hwnd(), ShellFrame::ScriptStepMessage(), 0, 0);
}

bool ScriptRunner::Open(const ScriptAction& a)
{
    bool modal = a.args.size() > 1 && a.args[1] == L"modal";
    if (a.args.size() > 1 && !modal && a.args[1] != L"embedded")
        Fail(L"open takes \"embedded\" or \"modal\" after the command, not " + Quoted(a.args[1]));
    if (modal) {
        // The next actions run inside the dialog's modal loop; this one ends when Show does.
        Report(a, L"started");
        // Has to come before OpenCommand, which returns only when the dialog is over; without it
        // nothing would drive the actions that close the dialog.
        PostNext();
        m_frame.OpenCommand(a.args[0], true);
        // If the script ended inside the dialog, its verdict has been reported already and stays
        // the last line.
        if (!m_finished)
            Report(a, L"ended");
        return false;
    }
    m_frame.OpenCommand(a.args[0], false);
    Report(a, m_frame.Guest().IsOpen() ? L"ok, caption " + Quoted(m_frame.Guest().Caption()) : L"ok, no guest");
    return true;
}

// Pumps so that what the closing posted is handled before the guest's state is read. A guest that
// stays open is reported, not failed; expect-guest none makes it a failure.
bool ScriptRunner::Close(const ScriptAction& a)
{
    m_frame.CloseGuest();
    PumpUntilIdle(m_frame);
    Report(a, m_frame.Guest().IsOpen() ? L"ok, the guest is still open" : L"ok");
    return true;
}

bool ScriptRunner::Scan(const ScriptAction& a)
{
    Report(a, L"ok, " + std::to_wstring(m_frame.Scan(a.args[0])) + L" listener(s)");
    return true;
}

// A decimal comma is read like a point, so 1,25 gives 1.25. The text must be used up to its end:
// 1.5kg leaves kg over and fails, and 1,000.5 becomes 1.000.5, which stops at the second point.
bool ScriptRunner::Weight(const ScriptAction& a)
{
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
    return true;
}

bool ScriptRunner::Press(const ScriptAction& a)
{
    HWND control = EnabledControl(m_frame, a.args[0]);
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    // Check boxes and radio buttons have this window class too, so press works on them as well.
    if (_wcsicmp(cls, L"Button") != 0)
        Fail(L"the control " + Quoted(a.args[0]) + L" is not a button (" + cls + L")");
    // Posted, so that a modal run the click starts lets the script go on inside it.
    PostMessageW(control, BM_CLICK, 0, 0);
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::Focus(const ScriptAction& a)
{
    HWND control = EnabledControl(m_frame, a.args[0]);
    // The window is brought forward first, because activating it can move the focus; SetFocus then
    // has the last word.
    SetForegroundWindow(GetAncestor(control, GA_ROOT));
    SetFocus(control);
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::Keys(const ScriptAction& a)
{
    if (!GetFocus())
        Fail(L"no window of the shell has the keyboard focus (use focus first)");
    TypeKeys(a.args[0]);
    // SendInput only queues the strokes, so they are pumped through here for the next action to
    // see their effect.
    PumpUntilIdle(m_frame);
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::Call(const ScriptAction& a)
{
    std::wstring caller = a.args.empty() ? L"210 5550100" : a.args[0];
    Report(a, L"ok, " + std::to_wstring(m_frame.RingIn(caller)) + L" subscriber(s)");
    return true;
}

bool ScriptRunner::HangUp(const ScriptAction& a)
{
    Report(a, L"ok, " + std::to_wstring(m_frame.HangUp()) + L" subscriber(s)");
    return true;
}

// The one handler that treats a queue that does not settle as a failure; the others that pump
// ignore the result.
bool ScriptRunner::Wait(const ScriptAction& a)
{
    if (!PumpUntilIdle(m_frame))
        Fail(L"the shell did not become idle");
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::Screenshot(const ScriptAction& a)
{
    m_frame.RefreshCounter();
    PumpUntilIdle(m_frame);
    // With a modal dialog up, the picture is of the dialog and not of the frame.
    HWND modal = ModalWindow(m_frame);
    SaveWindowPng(modal ? modal : m_frame.Hwnd(), a.args[0]);
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::ExpectCaption(const ScriptAction& a)
{
    std::wstring caption = m_frame.Guest().IsOpen() ? m_frame.Guest().ReadCaption() : L"";
    if (!m_frame.Guest().IsOpen())
        Fail(L"no guest is open");
    if (caption != a.args[0])
        Fail(L"the guest's caption is " + Quoted(caption) + L", not " + Quoted(a.args[0]));
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::ExpectText(const ScriptAction& a)
{
    m_frame.RefreshCounter();  // the devices may have changed since the last look
    std::wstring text = WindowText(NamedControl(m_frame, a.args[0]));
    if (text != a.args[1])
        Fail(L"the control " + Quoted(a.args[0]) + L" shows " + Quoted(text) + L", not " + Quoted(a.args[1]));
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::ExpectModal(const ScriptAction& a)
{
    long modal = m_frame.ModalState();
    // Compared as text, so 01 does not match a state of 1.
    if (std::to_wstring(modal) != a.args[0])
        Fail(L"the host's modal state is " + std::to_wstring(modal) + L", not " + a.args[0]);
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::ExpectGuest(const ScriptAction& a)
{
    bool open = m_frame.Guest().IsOpen();
    if (a.args[0] != L"open" && a.args[0] != L"none")
        Fail(L"expect-guest takes \"open\" or \"none\"");
    if (open != (a.args[0] == L"open"))
        Fail(open ? L"a guest is open" : L"no guest is open");
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::Quit(const ScriptAction& a)
{
    // Reported before Finish, whose verdict is the last line. The actions after quit are not run.
    Report(a, L"ok");
    Finish();
    return false;
}

bool ScriptRunner::Show(const ScriptAction& a)
{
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
        // Counted from 1, so the printed numbers are the ones expect-cell takes.
        for (size_t i = 0; i < rows.size(); ++i)
            m_report(L"    " + std::to_wstring(i + 1) + L": " + JoinCells(rows[i]));
    }
    return true;
}

bool ScriptRunner::Select(const ScriptAction& a)
{
    HWND control = NamedControl(m_frame, a.args[0]);
    HWND tree = FindTreeView(control);
    HWND list = tree ? nullptr : FindListView(control);
    if (!tree && !list)
        Fail(L"the control " + Quoted(a.args[0]) + L" shows no tree or list");
    // A tree item is matched by its own text, a list row by its first cell.
    if (tree ? !SelectTreeItem(tree, a.args[1]) : !SelectListRow(list, a.args[1]))
        Fail(L"the control " + Quoted(a.args[0]) + L" shows no item " + Quoted(a.args[1]));
    PumpUntilIdle(m_frame);
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::Resize(const ScriptAction& a)
{
    // The frame's new size in pixels; the guest follows through _IGuestView::Resize.
    const std::wstring& w = a.args[0];
    const std::wstring& h = a.args[1];
    if (!IsNumber(w) || !IsNumber(h) || w.size() > 5 || h.size() > 5)
        Fail(L"resize takes a width and a height in pixels, not " + Quoted(w) + L" " + Quoted(h));
    SetWindowPos(m_frame.Hwnd(), nullptr, 0, 0, _wtoi(w.c_str()), _wtoi(h.c_str()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpUntilIdle(m_frame);
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::ExpectRows(const ScriptAction& a)
{
    PumpUntilIdle(m_frame);
    size_t rows = ListRows(NamedList(m_frame, a.args[0])).size();
    if (std::to_wstring(rows) != a.args[1])
        Fail(L"the list " + Quoted(a.args[0]) + L" has " + std::to_wstring(rows) + L" row(s), not " + a.args[1]);
    Report(a, L"ok");
    return true;
}

bool ScriptRunner::ExpectCell(const ScriptAction& a)
{
    PumpUntilIdle(m_frame);
    auto rows = ListRows(NamedList(m_frame, a.args[0]));
    size_t row = Position(a.args[1], rows.size(), L"row");
    // The row is checked first, since its cell count is the limit for the column: "2" and "1" read
    // rows[1][0].
    size_t column = Position(a.args[2], rows[row].size(), L"column");
    if (rows[row][column] != a.args[3])
        Fail(L"row " + a.args[1] + L", column " + a.args[2] + L" of " + Quoted(a.args[0]) + L" shows " +
             Quoted(rows[row][column]) + L", not " + Quoted(a.args[3]));
    Report(a, L"ok");
    return true;
}

} // namespace shell
