// A thread keyboard hook through which registered dialogs see every key of the thread,
// whichever window has the focus (CBasicDlg::OnHookedKey: Ctrl+T brings up the telephone).
// The hook is installed with the first registration and removed when the last dialog leaves.
#pragma once

#include <windows.h>

class CBasicDlg;

// Registers a dialog (once); installs the hook on the user-interface thread when needed.
void AddHookedDialog(CBasicDlg* dialog);
// Takes a dialog out (the CBasicDlg destructor does); the last one out removes the hook.
void RemoveHookedDialog(CBasicDlg* dialog);
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
// The installed hook, NULL when none.
HHOOK KeyboardHookHandle();
