// The thread's keyboard hook and the set of dialogs it serves: installed with the first
// dialog, removed with the last; the hook procedure lets no exception out.
#include "KeyboardHook.h"
#include "CBasicDlg.h"
#include <AfxBestEffort.h>
#include <set>
#include <vector>

namespace {

std::set<CBasicDlg*>& HookedDialogs()
{
    static std::set<CBasicDlg*> dialogs;
    return dialogs;
}

HHOOK g_hookHandle = nullptr;

} // namespace

HHOOK KeyboardHookHandle() { return g_hookHandle; }

void AddHookedDialog(CBasicDlg* dialog)
{
    if (!dialog)
        return;
    if (!g_hookHandle)
        g_hookHandle = ::SetWindowsHookExA(WH_KEYBOARD, &KeyboardHookProc, AfxGetInstanceHandle(), ::GetCurrentThreadId());
    HookedDialogs().insert(dialog);
}

void RemoveHookedDialog(CBasicDlg* dialog)
{
    std::set<CBasicDlg*>& dialogs = HookedDialogs();
    dialogs.erase(dialog);
    if (dialogs.empty() && g_hookHandle) {
        ::UnhookWindowsHookEx(g_hookHandle);
        g_hookHandle = nullptr;
    }
}

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    HHOOK hook = g_hookHandle;
    if (code == HC_ACTION) {
        BestEffort(Dropped::AtSystemFrame, [&] {
            // A dialog may leave the set while another one handles the key.
            const std::vector<CBasicDlg*> dialogs(HookedDialogs().begin(), HookedDialogs().end());
            for (CBasicDlg* dialog : dialogs) {
                if (!HookedDialogs().count(dialog))
                    continue;
                // One dialog's failure does not keep the key from the others.
                AfxBestEffort(Dropped::AtSystemFrame, [&] {
                    UINT key = static_cast<UINT>(wParam);
                    dialog->OnHookedKey(&key, lParam);
                });
            }
        });
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}
