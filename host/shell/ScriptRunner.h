// Script mode: one action per line, run one by one on the frame's posted messages, so that
// the actions after an "open ... modal" run inside the dialog's own modal loop. Each action's
// outcome is reported as it ends; the first failure ends the script with exit code 1 (the
// language: host/README.md, "PosShell scripts").
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace shell {

class ShellFrame;

struct ScriptAction {
    int line = 0;
    std::wstring verb;
    std::vector<std::wstring> args;
};

// Splits a script into actions: words separated by blanks, "..." for a word with blanks (""
// inside for a quote), # to the end of the line is a comment. Unknown verbs and wrong
// argument counts are errors (false, `error` says where).
bool ParseScript(const std::wstring& text, std::vector<ScriptAction>& actions, std::wstring& error);

class ScriptRunner {
public:
    typedef std::function<void(const std::wstring&)> Reporter;
    ScriptRunner(ShellFrame& frame, std::vector<ScriptAction> actions, Reporter report);

    void Start();
    void Step();  // runs the next action; called on the frame's script message
    bool Finished() const { return m_finished; }
    int ExitCode() const { return m_failed ? 1 : 0; }
    const std::wstring& FailureText() const { return m_failure; }

private:
    void Run(const ScriptAction& action);
    void Finish();
    void Report(const ScriptAction& action, const std::wstring& outcome);
    void Failed(const ScriptAction& action, const std::wstring& text);

    ShellFrame& m_frame;
    std::vector<ScriptAction> m_actions;
    Reporter m_report;
    size_t m_next = 0;
    bool m_finished = false;
    bool m_failed = false;
    std::wstring m_failure;
};

// The controls a script names: a number is a control id, anything else a caption (without
// its & marks). Looked for in the active modal dialog, then the guest, then the frame.
HWND FindControl(ShellFrame& frame, const std::wstring& name, std::wstring& lookedIn);

// Types `keys` into the focused window with SendInput: plain characters, and {ENTER}, {TAB},
// {ESC}, {BACKSPACE}, {DELETE}, {SPACE}, {UP}, {DOWN}, {LEFT}, {RIGHT}, {HOME}, {END},
// {F1}..{F12}. Raises ShellError on an unknown {NAME}.
void TypeKeys(const std::wstring& keys);

} // namespace shell
