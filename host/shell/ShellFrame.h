// The shell's frame: the host's menu tree on the left, the embedded guest dialog with its
// caption in the middle, and on the right the counter: the pole display's two lines, the
// scale's weight, the scanner field and the telephone line. It is the view manager's view
// window, so dialogs handed to ShowView appear here. Every action a person takes through the
// window is also a method, which the script runner calls.
#pragma once
#include "GuestSlot.h"
#include "MenuTree.h"
#include <Barcode_ptr.h>
#include <Callisk_ptr.h>
#include <Devices_ptr.h>
#include <Vistrel_ptr.h>
#include <memory>
#include <string>
#include <vector>

namespace shell {

// Control ids of the frame, for scripts ("press 1014") and tests.
enum FrameControl : int {
    kMenuTree = 1001,
    kGuestCaption = 1002,
    kGuestHost = 1003,
    kPoleLine1 = 1010,
    kPoleLine2 = 1011,
    kWeight = 1012,
    kScanner = 1013,
    kIncomingCall = 1014,
    kCaller = 1015,
    kHangUp = 1016,
    kOpenModal = 1017,
    kCloseView = 1018,
    kStatus = 1019,
    kPoleLabel = 1030,
    kScannerLabel = 1031,
    kCallerLabel = 1032,
};

class ScriptRunner;

class ShellFrame {
public:
    ShellFrame();
    ~ShellFrame();
    ShellFrame(const ShellFrame&) = delete;
    ShellFrame& operator=(const ShellFrame&) = delete;

    // Creates and shows the frame; raises ShellError when the window cannot be made.
    void Create(int showCommand);
    HWND Hwnd() const { return m_hwnd; }
    void Destroy();

    // The host's message handling before dispatch (never the guest's own pre-translation):
    // key-downs in the guest go to _IGuestView::KeyDown; Enter and Escape end there, Tab moves
    // the focus among the guest's controls; Enter in the scanner field scans. True: handled.
    bool PreDispatch(MSG& msg);

    // Actions; each raises ShellError with a readable text when it fails.
    void OpenDialog(const CLSID& dialog, bool modal);
    void OpenCommand(const std::wstring& nameOrClsid, bool modal);
    void CloseGuest();
    long Scan(const std::wstring& code);
    void SetWeight(double kilograms);
    long RingIn(const std::wstring& callerText);
    long HangUp();
    long ModalState();
    void RefreshCounter();

    GuestSlot& Guest() { return *m_guest; }
    const std::vector<MenuEntry>& Menu() const { return m_menu; }
    std::wstring StatusText() const;
    long ForwardedKeys() const { return m_forwarded; }

    void RunScript(ScriptRunner* runner);  // the runner steps on the frame's posted messages
    static UINT ScriptStepMessage() { return WM_APP + 1; }

private:
    static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK GuestHostProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnGuestHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void CreateChildren();
    void Layout();
    SIZE AreaBeside(int treeWidth) const;
    int TreeWidth() const;
    void GuestChanged();
    void FillTree();
    void OnCommand(int id);
    void OpenSelectedTreeItem();
    void ShowPendingViews();
    void SetStatus(const std::wstring& text);
    void ShowCaption();
    HWND Item(int id) const { return GetDlgItem(m_hwnd, id); }

    HWND m_hwnd = nullptr;
    HWND m_guestHost = nullptr;
    HFONT m_poleFont = nullptr;
    std::unique_ptr<GuestSlot> m_guest;
    std::vector<MenuEntry> m_menu;
    _IViewManagerPtr m_views;
    _IViewHostPtr m_viewHost;
    _ICustomerDisplayPtr m_pole;
    _IScaleDriverPtr m_scale;
    long m_forwarded = 0;
    ScriptRunner* m_script = nullptr;
};

} // namespace shell
