// Key input: a key text turned into one SendInput batch of key strokes (virtual keys where the
// layout has the character, Unicode packets where it has not).
#include "KeyInput.h"
#include "ScriptParser.h"
#include "ShellError.h"
#include <windows.h>
#include <vector>

namespace shell {

namespace {

// Translates a key text into a list of INPUT records and injects them with a single SendInput
// call. TypeKeys walks the text, NamedKey resolves a name in braces to a virtual key, and PressKey
// appends the down and up records for it. Sending comes last, so a bad name raises its error
// before any key has gone out.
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
    // F1 to F12 are computed: F10 gives n = 10 and VK_F1 + 9. F0 and F13 fall through to 0, which
    // the caller takes as unknown.
    if (name.size() >= 2 && name[0] == L'F' && IsNumber(name.substr(1))) {
        int n = _wtoi(name.c_str() + 1);
        if (n >= 1 && n <= 12)
            return static_cast<WORD>(VK_F1 + n - 1);
    }
    return 0;
}

} // namespace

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
            // Jumps to the closing brace, and the loop's ++i steps past it: for {TAB} at 0, close
            // is 4 and reading goes on at 5.
            i = close;
            continue;
        }
        SHORT scan = VkKeyScanW(c);
        // The high byte holds the shift state: 1 is Shift, which PressKey can add. A character
        // that needs Ctrl or Alt, such as one on AltGr, goes as a Unicode packet instead.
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

} // namespace shell
