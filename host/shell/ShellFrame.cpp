// The frame's windows, their layout and window procedures, the menu tree, the counter's
// devices, and the actions a person or a script takes: opening dialogs, scanning, weighing,
// ringing.
#include "ShellFrame.h"
#include "ControlLookup.h"
#include "ScriptRunner.h"
#include "ShellError.h"
#include <BestEffort.h>
#include <algorithm>
#include <commctrl.h>
#include <cwchar>

namespace shell {

namespace {

const wchar_t kFrameClass[] = L"PosShellFrame";
const wchar_t kGuestHostClass[] = L"PosShellGuestHost";
const int kTreeWidth = 220;
// TreeWidth does not let the tree shrink below this when a wide guest needs room.
const int kMinTreeWidth = 120;
const int kPanelWidth = 260;
const int kCaptionHeight = 24;
const int kStatusHeight = 24;
const UINT_PTR kCounterTimer = 1;

UINT ViewPendingMessage()
{
    // Windows gives the same number for the same string to every program in the session, so the
    // sender and this frame agree without a shared constant, as long as both spell the string
    // alike.
    static const UINT message = RegisterWindowMessageW(L"VistrelViewPending");
    return message;
}

// A number as the user's locale writes it, with a fixed number of decimals (the screens
// beside the shell write theirs so too).
std::wstring LocaleNumber(double value, UINT decimals)
{
    // GetNumberFormatW accepts only plain digits, a minus and a point, so the value is printed
    // plainly first and then formatted: 1.5 with 3 decimals becomes "1.500", then "1,500" where
    // the locale has a decimal comma. The initial separators stay in force if a locale query
    // fails.
    wchar_t plain[64], separator[8] = L".", thousands[8] = L"", formatted[64];
    swprintf(plain, 64, L"%.*f", static_cast<int>(decimals), value);
    UINT leadingZero = 1, negative = 1;
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 8);
    // With LOCALE_RETURN_NUMBER the call writes a binary number into the buffer, yet the size is
    // still counted in wide characters: a 4-byte UINT is 2.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ILZERO | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&leadingZero),
                   sizeof leadingZero / sizeof(wchar_t));
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_INEGNUMBER | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&negative),
                   sizeof negative / sizeof(wchar_t));
    // Digits are grouped by threes whatever the locale's own grouping: 1234.5 with 3 decimals
    // reads "1,234.500" with a comma as thousands separator.
    NUMBERFMTW format = {decimals, leadingZero, 3, separator, thousands, negative};
    if (!GetNumberFormatW(LOCALE_USER_DEFAULT, 0, plain, &format, formatted, 64))
        return plain;
    return formatted;
}

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

void RegisterClasses()
{
    // Registering a class name a second time fails, so a later Create in the same process skips
    // the whole block.
    static bool done = false;
    if (done)
        return;
    WNDCLASSEXW wc = {sizeof(wc)};
    // Both classes start with the default procedure, so messages sent while a window is being
    // created need no ShellFrame. Create and CreateChildren exchange the procedure afterwards.
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    // A system colour used as a class background is given as its index plus one, since zero means
    // no background.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kFrameClass;
    wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    RegisterClassExW(&wc);
    // The same structure serves the second class; instance, cursor and icon carry over from the
    // first.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kGuestHostClass;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    RegisterClassExW(&wc);
    // The tree view's class must be registered before CreateChildren makes the menu tree.
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    done = true;
}

bool ParseClsid(const std::wstring& text, CLSID& clsid)
{
    // A class id in braces has 32 hex digits, 4 hyphens and 2 braces, 38 characters in all. Text
    // of another shape is rejected before the conversion, and OpenCommand then takes it for a
    // command name.
    return text.size() == 38 && text[0] == L'{' && SUCCEEDED(CLSIDFromString(text.c_str(), &clsid));
}

} // namespace

ShellFrame::ShellFrame() = default;

ShellFrame::~ShellFrame()
{
    // Does nothing after an explicit Destroy, which leaves m_hwnd null.
    Destroy();
}

void ShellFrame::Create(int showCommand)
{
    RegisterClasses();
    m_hwnd = CreateWindowExW(0, kFrameClass, L"PosShell", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1024, 700,
                             nullptr, nullptr, Instance(), nullptr);
    if (!m_hwnd)
        Fail(L"The shell's frame window cannot be created");
    // The pointer is stored before the procedure is exchanged, so the first message that reaches
    // FrameProc already finds its frame.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameProc));
    CreateChildren();
    // The slot is built on the window that CreateChildren made, so it comes after it. Layout,
    // PreDispatch and the caption code below rely on the slot.
    m_guest.reset(new GuestSlot(m_guestHost));

    // The view manager shows dialogs in this frame; the counter's devices are optional.
    try {
        m_views = _IViewManagerPtr(CLSID_ViewManager, nullptr, CLSCTX_ALL);
        m_viewHost = _IViewHostPtr::QueryFrom(m_views.GetInterfacePtr());
        // Window handles carry only 32 significant bits even in a 64-bit process, so passing one
        // as a long loses nothing.
        if (m_viewHost != 0)
            m_viewHost->SetViewWindow(static_cast<long>(reinterpret_cast<LONG_PTR>(m_hwnd)));
    } catch (const _com_error& e) {
        // The frame goes on without a manager: ModalState then answers 0 and ShowPendingViews
        // returns at once when their pointers are null.
        SetStatus(L"No view manager: " + ComErrorText(e));
    }
    try {
        m_pole = _ICustomerDisplayPtr(CLSID_CustomerDisplay, nullptr, CLSCTX_ALL);
        m_scale = _IScaleDriverPtr(CLSID_ScaleDriver, nullptr, CLSCTX_ALL);
        if (m_scale != 0) {
            m_scale->SetPort(L"COUNTER");
            m_scale->Open();
        }
    } catch (const _com_error&) {
        // Only the scale is dropped; a pole display created before the scale failed stays in use.
        // RefreshCounter shows the null scale as "(no scale driver)".
        m_scale = _IScaleDriverPtr();
    }
    // The tree, the layout and the counter's texts are filled in before ShowWindow, so the frame
    // appears complete and the counter does not wait half a second for the first timer tick.
    FillTree();
    Layout();
    RefreshCounter();
    SetTimer(m_hwnd, kCounterTimer, 500, nullptr);
    ShowWindow(m_hwnd, showCommand);
    UpdateWindow(m_hwnd);
}

void ShellFrame::Destroy()
{
    if (!m_hwnd)
        return;
    // The guest goes first, while its host window and the view manager still exist.
    if (m_guest)
        m_guest->Release();
    if (m_viewHost != 0) {
        BestEffort<_com_error>(Dropped::InTeardown, [&] {
            m_viewHost->SetViewWindow(0);
            // Dialogs nobody will show any more are let go.
            while (_IDialogPtr(m_viewHost->TakeView()) != 0) {
            }
        });
    }
    m_viewHost = _IViewHostPtr();
    m_views = _IViewManagerPtr();
    m_pole = _ICustomerDisplayPtr();
    m_scale = _IScaleDriverPtr();
    // m_hwnd is cleared before the window is destroyed, so messages sent during destruction fail
    // the test in FrameProc and get default handling instead of reaching a frame whose parts are
    // gone.
    HWND hwnd = m_hwnd;
    m_hwnd = nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
    // The font is deleted only after DestroyWindow has taken the two pole lines that draw with it.
    if (m_poleFont)
        DeleteObject(m_poleFont);
    m_poleFont = nullptr;
}

void ShellFrame::CreateChildren()
{
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // A negative height asks for the character height without internal leading, here 18 units. The
    // fixed pitch keeps the columns of the two pole lines aligned. This font belongs to the frame
    // and Destroy deletes it; the stock font above needs no deleting.
    m_poleFont = CreateFontW(-18, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    struct Child {
        int id;
        const wchar_t* cls;
        const wchar_t* text;
        DWORD style;
        DWORD exStyle;
    } children[] = {
        {kMenuTree, WC_TREEVIEWW, L"",
         WS_TABSTOP | WS_BORDER | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, 0},
        {kGuestCaption, L"STATIC", L"", SS_LEFT | SS_CENTERIMAGE, 0},
        {kPoleLine1, L"STATIC", L"", SS_LEFT, WS_EX_CLIENTEDGE},
        {kPoleLine2, L"STATIC", L"", SS_LEFT, WS_EX_CLIENTEDGE},
        {kWeight, L"STATIC", L"", SS_LEFT, 0},
        {kScanner, L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0},
        {kCaller, L"EDIT", L"210 5550100", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0},
        {kIncomingCall, L"BUTTON", L"Incoming call", WS_TABSTOP | BS_PUSHBUTTON, 0},
        {kHangUp, L"BUTTON", L"Hang up", WS_TABSTOP | BS_PUSHBUTTON, 0},
        {kOpenModal, L"BUTTON", L"Open modal", WS_TABSTOP | BS_AUTOCHECKBOX, 0},
        {kCloseView, L"BUTTON", L"Close view", WS_TABSTOP | BS_PUSHBUTTON, 0},
        {kStatus, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0},
        {kPoleLabel, L"STATIC", L"Pole display", SS_LEFT, 0},
        {kScannerLabel, L"STATIC", L"Scanner (code, Enter)", SS_LEFT, 0},
        {kCallerLabel, L"STATIC", L"Telephone: caller", SS_LEFT, 0},
    };
    for (const Child& c : children) {
        // The 10 by 10 size is a placeholder until Layout runs. For a child window the menu
        // argument carries the control id, which comes back in WM_COMMAND and WM_NOTIFY.
        HWND child = CreateWindowExW(c.exStyle, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, 0, 0, 10, 10, m_hwnd,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), Instance(), nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    SendMessageW(Item(kPoleLine1), WM_SETFONT, reinterpret_cast<WPARAM>(m_poleFont), FALSE);
    SendMessageW(Item(kPoleLine2), WM_SETFONT, reinterpret_cast<WPARAM>(m_poleFont), FALSE);
    // WS_EX_CONTROLPARENT lets dialog navigation go down into the guest's controls instead of
    // treating this window as one stop.
    m_guestHost = CreateWindowExW(WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, kGuestHostClass, L"",
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 10, 10, m_hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGuestHost)), Instance(), nullptr);
    // From here until Create makes the GuestSlot, GuestHostProc finds the frame but no guest and
    // leaves messages to default handling.
    SetWindowLongPtrW(m_guestHost, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_guestHost, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GuestHostProc));
}

void ShellFrame::Layout()
{
    RECT r;
    GetClientRect(m_hwnd, &r);
    const int w = r.right, h = r.bottom;
    const int tree = TreeWidth();
    // What the tree and the counter panel leave over: a client width of 1000 with the full tree
    // gives 1000 - 220 - 260 = 520. It turns negative in a very narrow frame, which is why the
    // guest area's width below stops at 0.
    const int middle = w - tree - kPanelWidth;
    MoveWindow(Item(kMenuTree), 0, 0, tree, h - kStatusHeight, TRUE);
    MoveWindow(Item(kStatus), 4, h - 22, w - 8, 20, TRUE);
    MoveWindow(Item(kGuestCaption), tree + 6, 0, middle - 12, kCaptionHeight, TRUE);
    // A change of size here sends WM_SIZE to the guest area, and OnGuestHostMessage passes the new
    // size on to the guest.
    MoveWindow(m_guestHost, tree, kCaptionHeight, middle > 0 ? middle : 0, h - kStatusHeight - kCaptionHeight, TRUE);
    // The panel keeps 8 pixels free on either side: at a width of 1000 the controls run from 748
    // to 992, 244 wide.
    const int x = w - kPanelWidth + 8, cw = kPanelWidth - 16;
    struct Place {
        int id, y, height;
    } column[] = {
        {kPoleLabel, 6, 16},     {kPoleLine1, 22, 26},   {kPoleLine2, 48, 26},   {kWeight, 84, 20},
        {kScannerLabel, 112, 16}, {kScanner, 128, 22},    {kCallerLabel, 160, 16}, {kCaller, 176, 22},
        {kOpenModal, 246, 22},   {kCloseView, 272, 26},
    };
    for (const Place& p : column)
        MoveWindow(Item(p.id), x, p.y, cw, p.height, TRUE);
    // The two buttons share one row with 4 pixels between them: for a column of 244 each is 120
    // wide and the second starts 124 in.
    MoveWindow(Item(kIncomingCall), x, 202, cw / 2 - 2, 26, TRUE);
    MoveWindow(Item(kHangUp), x + cw / 2 + 2, 202, cw / 2 - 2, 26, TRUE);
}

// Works from the frame's client size and a given tree width, not from where the guest area stands
// now, so callers can ask about a layout not yet in place. With a client area of 1000 by 660, a
// tree of 220 and an edge of 4 in all, the answer is 516 by 608. A small frame can give negative
// sizes.
SIZE ShellFrame::AreaBeside(int treeWidth) const
{
    RECT frame, outer, inner;
    GetClientRect(m_hwnd, &frame);
    GetWindowRect(m_guestHost, &outer);
    GetClientRect(m_guestHost, &inner);
    // The area's client size within its edge, as Layout places it.
    const LONG edgeX = outer.right - outer.left - inner.right, edgeY = outer.bottom - outer.top - inner.bottom;
    return SIZE{frame.right - treeWidth - kPanelWidth - edgeX, frame.bottom - kStatusHeight - kCaptionHeight - edgeY};
}

int ShellFrame::TreeWidth() const
{
    // The tree gives way to a guest that keeps a layout wider than the area beside it, down to
    // a width that still shows the commands' names; the counter keeps its place.
    const LONG lack = m_guest ? m_guest->DesignSize().cx - AreaBeside(kTreeWidth).cx : 0;
    // With an area of 516, a design width of 560 lacks 44 and the tree gets 176; a design width of
    // 666 lacks 150, which would leave 70, so the tree stops at 120.
    return lack > 0 ? std::max(kMinTreeWidth, kTreeWidth - static_cast<int>(lack)) : kTreeWidth;
}

// Call this after whatever opens, ends or closes the guest; it brings size, layout and captions in
// line with the slot. It only enlarges the frame and does not shrink it again for a smaller guest.
void ShellFrame::GuestChanged()
{
    // A guest that keeps its layout is whole only in an area of its design size, or its far
    // controls lie beyond the area, under the counter. The frame grows by what the area lacks
    // as far as the screen allows (a maximized frame has all it can get); the tree gives way
    // for the rest. A guest that lays itself out takes the area as it is.
    const SIZE design = m_guest->DesignSize();
    const SIZE area = AreaBeside(kTreeWidth);
    // A design of 800 by 600 in an area of 516 by 608 gives dx 284 and dy 0: a side that is large
    // enough counts as no lack, not as a surplus to remove.
    const LONG dx = std::max(0L, design.cx - area.cx), dy = std::max(0L, design.cy - area.cy);
    if ((dx || dy) && !IsZoomed(m_hwnd)) {
        RECT frame, screen;
        GetWindowRect(m_hwnd, &frame);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
        const LONG width = std::min(frame.right - frame.left + dx, screen.right - screen.left);
        const LONG height = std::min(frame.bottom - frame.top + dy, screen.bottom - screen.top);
        // The frame moves left only as far as its right edge needs: on a work area from 0 to 1280,
        // a frame at 300 that becomes 1100 wide moves to 180. The outer max keeps the left edge on
        // the screen.
        const LONG x = std::max(screen.left, std::min(frame.left, screen.right - width));
        const LONG y = std::max(screen.top, std::min(frame.top, screen.bottom - height));
        SetWindowPos(m_hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Needed even when the frame kept its size and no WM_SIZE came, because the tree's width
    // depends on the new guest's design size.
    Layout();
    ShowCaption();
}

void ShellFrame::FillTree()
{
    std::wstring problem;
    m_menu = LoadMenuTree(problem);
    HWND tree = Item(kMenuTree);
    TreeView_DeleteAllItems(tree);
    // The items on the path to the current entry: parents[d] is the latest item inserted at depth
    // d.
    std::vector<HTREEITEM> parents;
    for (size_t i = 0; i < m_menu.size(); ++i) {
        const MenuEntry& e = m_menu[i];
        // Cuts the path back to the entry's ancestors. For depths 0, 1, 1 the third entry shortens
        // the path from two items to one, so it hangs under the first entry and not under its
        // sibling.
        parents.resize(static_cast<size_t>(e.depth));
        TVINSERTSTRUCTW ins = {};
        ins.hParent = e.depth > 0 && parents[static_cast<size_t>(e.depth) - 1] ? parents[static_cast<size_t>(e.depth) - 1]
                                                                              : TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        ins.item.pszText = const_cast<wchar_t*>(e.name.c_str());
        // The tree item remembers its index in m_menu, and OpenSelectedTreeItem looks it up there,
        // so m_menu must keep its order for as long as these items exist.
        ins.item.lParam = static_cast<LPARAM>(i);
        HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
        parents.push_back(item);
        // An item without children cannot expand, so the parent is expanded after a child has gone
        // in, not when it is inserted itself.
        if (e.depth > 0)
            TreeView_Expand(tree, ins.hParent, TVE_EXPAND);
    }
    if (!problem.empty())
        SetStatus(L"Menu tree: " + problem);
}

std::wstring ShellFrame::StatusText() const
{
    return WindowText(Item(kStatus));
}

void ShellFrame::SetStatus(const std::wstring& text)
{
    SetWindowTextW(Item(kStatus), text.c_str());
}

void ShellFrame::ShowCaption()
{
    // A slot with no open guest gives an empty caption, and the frame's title falls back to plain
    // "PosShell".
    std::wstring caption = m_guest->IsOpen() ? m_guest->Caption() : std::wstring();
    SetWindowTextW(Item(kGuestCaption), caption.c_str());
    std::wstring title = caption.empty() ? L"PosShell" : L"PosShell - " + caption;
    SetWindowTextW(m_hwnd, title.c_str());
}

void ShellFrame::RefreshCounter()
{
    std::wstring pole;
    if (m_pole != 0) {
        // A pole display that cannot be read shows blank.
        BestEffort<_com_error>(Dropped::Optional, [&] {
            _bstr_t text = m_pole->GetText();
            pole = text.length() ? std::wstring(static_cast<const wchar_t*>(text), text.length()) : L"";
        });
    }
    // Exactly 40 characters make two lines of 20: shorter text is padded with blanks, longer text
    // is cut. Without the padding, substr(20, 20) would raise an exception for text under 20
    // characters.
    pole.resize(40, L' ');
    std::wstring line1 = pole.substr(0, 20), line2 = pole.substr(20, 20);
    // The timer comes here twice a second; writing only changed text spares the controls needless
    // repainting.
    if (WindowText(Item(kPoleLine1)) != line1)
        SetWindowTextW(Item(kPoleLine1), line1.c_str());
    if (WindowText(Item(kPoleLine2)) != line2)
        SetWindowTextW(Item(kPoleLine2), line2.c_str());
    std::wstring weight = L"Scale: (no scale driver)";
    if (m_scale != 0) {
        // A scale that fails becomes the text of the weight line, so one bad reading neither stops
        // the timer's work nor hides the pole lines.
        try {
            weight = L"Scale: " + LocaleNumber(m_scale->GetWeight(), 3) + L" kg";
        } catch (const _com_error& e) {
            weight = L"Scale: " + ComErrorText(e);
        }
    }
    if (WindowText(Item(kWeight)) != weight)
        SetWindowTextW(Item(kWeight), weight.c_str());
}

// Returns true when the key has been dealt with here and needs no further dispatch. Only key-down
// messages are looked at; everything else goes on untouched.
bool ShellFrame::PreDispatch(MSG& msg)
{
    if (!m_hwnd || (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN))
        return false;
    if (msg.hwnd == Item(kScanner) && msg.wParam == VK_RETURN) {
        try {
            std::wstring code = WindowText(Item(kScanner));
            long delivered = Scan(code);
            SetStatus(L"Scanned " + code + L": " + std::to_wstring(delivered) + L" listener(s)");
            // The box is cleared only after a successful scan; a failed code stays there for
            // another try.
            SetWindowTextW(Item(kScanner), L"");
        } catch (const ShellError& e) {
            SetStatus(e.text);
        }
        return true;
    }
    if (msg.hwnd == Item(kMenuTree) && msg.wParam == VK_RETURN) {
        OpenSelectedTreeItem();
        return true;
    }
    if (!m_guest->Owns(msg.hwnd))
        return false;
    // The guest hears of each key pressed in its windows before the focused control does.
    m_guest->KeyDown(msg.wParam, msg.lParam);
    ++m_forwarded;
    if (msg.wParam == VK_TAB) {
        // Asked for after KeyDown, since the key may have ended the guest and left no window to
        // navigate in.
        HWND window = m_guest->Window();
        return window && IsDialogMessageW(window, &msg);
    }
    // Enter and Escape stop here, as the guest has already had them through KeyDown. Other keys
    // return false and go on to the focused control, so typing works.
    return msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE;
}

void ShellFrame::OpenDialog(const CLSID& clsid, bool modal)
{
    // A dialog in its modal run owns the user's attention; the frame stays reachable only
    // because that run has no owner window.
    if (ModalState())
        Fail(L"A modal dialog is running; no command opens until it ends");
    try {
        _IDialogPtr dialog(clsid, nullptr, CLSCTX_ALL);
        // ShellError is not a _com_error, so this failure passes the catch below and reaches the
        // caller with its own text.
        if (dialog == 0)
            Fail(L"The class is not a dialog (it has no _IDialog)");
        // A borrowed pointer: m_views holds the reference. It is null when the frame runs without
        // a view manager.
        IUnknown* context = m_views.GetInterfacePtr();
        dialog->Initialize(context);
        if (!modal) {
            m_guest->Open(dialog, context);
            GuestChanged();
            return;
        }
        // The dialog runs its own modal loop inside Show, or hands itself to the view manager,
        // which queues it for this frame.
        dialog->Show(context, 0, 0);
    } catch (const _com_error& e) {
        // The failure may have come after the guest slot changed, so layout and captions are
        // matched to it before the error goes on.
        GuestChanged();
        Fail(L"The dialog failed: " + ComErrorText(e));
    }
}

void ShellFrame::OpenCommand(const std::wstring& nameOrClsid, bool modal)
{
    CLSID clsid;
    if (ParseClsid(nameOrClsid, clsid)) {
        OpenDialog(clsid, modal);
        return;
    }
    // The first command of that name in display order decides. Menus with the same name are passed
    // over, but a command without a dialog ends the search with an error.
    for (const MenuEntry& e : m_menu) {
        if (!e.command || e.name != nameOrClsid)
            continue;
        if (e.dialog == GUID_NULL)
            Fail(L"The command \"" + nameOrClsid + L"\" opens no dialog");
        OpenDialog(e.dialog, modal);
        return;
    }
    Fail(L"The menu tree has no command \"" + nameOrClsid + L"\"");
}

void ShellFrame::OpenSelectedTreeItem()
{
    HWND tree = Item(kMenuTree);
    HTREEITEM item = TreeView_GetSelection(tree);
    if (!item)
        return;
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) || tv.lParam < 0 || static_cast<size_t>(tv.lParam) >= m_menu.size())
        return;
    // The entry is used again after OpenDialog, which for a modal dialog may return only when its
    // run ends, so m_menu must not be refilled in between.
    const MenuEntry& e = m_menu[static_cast<size_t>(tv.lParam)];
    // Menus and commands without a dialog are ignored quietly here, whereas OpenCommand reports
    // them as errors.
    if (!e.command || e.dialog == GUID_NULL)
        return;
    try {
        OpenDialog(e.dialog, SendMessageW(Item(kOpenModal), BM_GETCHECK, 0, 0) == BST_CHECKED);
        SetStatus(L"Opened " + e.name);
    } catch (const ShellError& err) {
        SetStatus(err.text);
    }
}

void ShellFrame::CloseGuest()
{
    m_guest->Close();
    // The guest may still be open after Close; its layout and caption then stay as they are.
    if (!m_guest->IsOpen())
        GuestChanged();
}

long ShellFrame::Scan(const std::wstring& code)
{
    try {
        _IBarcodeSourcePtr source(CLSID_BarcodeSource, nullptr, CLSCTX_ALL);
        long delivered = source->Scan(code.c_str());
        // Refreshes at once, so a pole text changed by the scan's listeners shows without waiting
        // for the timer.
        RefreshCounter();
        return delivered;
    } catch (const _com_error& e) {
        Fail(L"The scanner failed: " + ComErrorText(e));
    }
}

void ShellFrame::SetWeight(double kilograms)
{
    try {
        // The weight is set through a driver object of this call, so this does not depend on
        // m_scale having opened. The refresh reads back through m_scale.
        _IScaleDriverPtr scale(CLSID_ScaleDriver, nullptr, CLSCTX_ALL);
        scale->SetWeight(kilograms);
        RefreshCounter();
    } catch (const _com_error& e) {
        Fail(L"The scale failed: " + ComErrorText(e));
    }
}

long ShellFrame::RingIn(const std::wstring& callerText)
{
    try {
        _ISDNLinePtr line(CLSID_ISDNComponent, nullptr, CLSCTX_ALL);
        return line->RingIn(callerText.c_str(), L"");
    } catch (const _com_error& e) {
        Fail(L"The telephone line failed: " + ComErrorText(e));
    }
}

long ShellFrame::HangUp()
{
    try {
        _ISDNLinePtr line(CLSID_ISDNComponent, nullptr, CLSCTX_ALL);
        return line->HangUp();
    } catch (const _com_error& e) {
        Fail(L"The telephone line failed: " + ComErrorText(e));
    }
}

long ShellFrame::ModalState()
{
    try {
        // Without a view manager there is no modal run to wait for, so OpenDialog is not held up.
        return m_views != 0 ? m_views->GetModalState() : 0;
    } catch (const _com_error& e) {
        Fail(L"The view manager failed: " + ComErrorText(e));
    }
}

void ShellFrame::ShowPendingViews()
{
    if (m_viewHost == 0)
        return;
    try {
        // One message may stand for several queued dialogs, so the queue is emptied until TakeView
        // gives nothing.
        for (;;) {
            _IDialogPtr dialog(m_viewHost->TakeView());
            if (dialog == 0)
                break;
            m_guest->Open(dialog, m_views.GetInterfacePtr());
            GuestChanged();
        }
    } catch (const _com_error& e) {
        SetStatus(L"A dialog could not be shown: " + ComErrorText(e));
    }
}

void ShellFrame::RunScript(ScriptRunner* runner)
{
    // The frame keeps a bare pointer and does not own the runner, which must live as long as step
    // messages can arrive.
    m_script = runner;
    // Posted, not called: the first step runs from a message loop, after RunScript has returned.
    PostMessageW(m_hwnd, ScriptStepMessage(), 0, 0);
}

void ShellFrame::OnCommand(int id)
{
    // Failures become status text here; left to FrameProc, they would be swallowed without a word.
    try {
        switch (id) {
        case kIncomingCall: {
            long n = RingIn(WindowText(Item(kCaller)));
            SetStatus(L"Incoming call: " + std::to_wstring(n) + L" subscriber(s)");
            break;
        }
        case kHangUp:
            HangUp();
            SetStatus(L"Call ended");
            break;
        case kCloseView:
            CloseGuest();
            break;
        }
    } catch (const ShellError& e) {
        SetStatus(e.text);
    }
}

LRESULT ShellFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Registered message numbers are known only at run time, so they cannot be case labels in the
    // switch below.
    if (msg == ViewPendingMessage()) {
        ShowPendingViews();
        return 0;
    }
    if (msg == ScriptStepMessage()) {
        if (m_script)
            m_script->Step();
        return 0;
    }
    switch (msg) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_TIMER:
        if (wParam == kCounterTimer)
            RefreshCounter();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom == kMenuTree && hdr->code == NM_DBLCLK)
            OpenSelectedTreeItem();
        // Zero lets the tree go on with its own handling of the double click, such as expanding a
        // menu.
        return 0;
    }
    case WM_CLOSE:
        // The window is not destroyed here. The quit message ends RunHostLoop, and the program
        // then calls Destroy, which lets the guest go before the window.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

LRESULT ShellFrame::OnGuestHostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_HOSTED_END:
        // The guest ended with OK or Cancel: its view closes.
        m_guest->Release();
        GuestChanged();
        return 0;
    case WM_HOSTED_CAPTION:
        // The caption is read anew first, since ShowCaption uses what the slot holds.
        m_guest->ReadCaption();
        ShowCaption();
        return 0;
    case WM_SIZE:
        m_guest->Resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ShellFrame::FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // An exception must not travel through the system code that calls a window procedure, so it
    // ends here and the message counts as handled.
    try {
        ShellFrame* self = reinterpret_cast<ShellFrame*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // The second test fails once Destroy has cleared m_hwnd, and late messages get default
        // handling.
        if (self && self->m_hwnd == hwnd)
            return self->OnMessage(msg, wParam, lParam);
    } catch (...) {
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ShellFrame::GuestHostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        ShellFrame* self = reinterpret_cast<ShellFrame*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // The slot is tested because this window exists before Create makes it.
        if (self && self->m_guest)
            return self->OnGuestHostMessage(hwnd, msg, wParam, lParam);
    } catch (...) {
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace shell
