// Script mode: one action per line, run one by one on the frame's posted messages, so that
// the actions after an "open ... modal" run inside the dialog's own modal loop. Each action's
// outcome is reported as it ends; the first failure ends the script with exit code 1 (the
// language: host/README.md, "PosShell scripts").
#pragma once
#include "ScriptParser.h"
#include <functional>
#include <string>
#include <vector>

namespace shell {

class ShellFrame;

class ScriptRunner {
public:
    typedef std::function<void(const std::wstring&)> Reporter;
    ScriptRunner(ShellFrame& frame, std::vector<ScriptAction> actions, Reporter report);

    void Start();
    void Step();  // runs the next action; called on the frame's script message
    bool Finished() const { return m_finished; }
    int ExitCode() const { return m_failed ? 1 : 0; }
    const std::wstring& FailureText() const { return m_failure; }

    // A verb of the language: its name, how many arguments it takes and the member that runs
    // it. A handler returns false when it has seen to what comes next itself (an open whose
    // modal run goes on with the script, quit); otherwise the next action is posted.
    struct Verb {
        const wchar_t* name;
        size_t minArgs, maxArgs;
        bool (ScriptRunner::*run)(const ScriptAction&);
    };
    static const Verb* FindVerb(const std::wstring& name);

private:
    void Run(const ScriptAction& action);
    void PostNext();
    void Finish();
    void Report(const ScriptAction& action, const std::wstring& outcome);
    void Failed(const ScriptAction& action, const std::wstring& text);

    bool Open(const ScriptAction& a);
    bool Close(const ScriptAction& a);
    bool Scan(const ScriptAction& a);
    bool Weight(const ScriptAction& a);
    bool Press(const ScriptAction& a);
    bool Focus(const ScriptAction& a);
    bool Keys(const ScriptAction& a);
    bool Call(const ScriptAction& a);
    bool HangUp(const ScriptAction& a);
    bool Wait(const ScriptAction& a);
    bool Screenshot(const ScriptAction& a);
    bool ExpectCaption(const ScriptAction& a);
    bool ExpectText(const ScriptAction& a);
    bool ExpectModal(const ScriptAction& a);
    bool ExpectGuest(const ScriptAction& a);
    bool Quit(const ScriptAction& a);
    bool Show(const ScriptAction& a);
    bool ExpectRows(const ScriptAction& a);
    bool ExpectCell(const ScriptAction& a);
    bool Select(const ScriptAction& a);
    bool Resize(const ScriptAction& a);

    ShellFrame& m_frame;
    std::vector<ScriptAction> m_actions;
    Reporter m_report;
    size_t m_next = 0;
    bool m_finished = false;
    bool m_failed = false;
    std::wstring m_failure;
};

} // namespace shell
