// The guest's windows measured against the guest area, the counter's controls and the screen.
#include "GuestReach.h"
#include <TextConversion.h>
#include <cstdio>
#include <vector>

namespace shelltest {

namespace {

// Takes in the labels as well as the fields and buttons. The tree, the caption, the guest area and
// the status text are not in the list, so overlapping them is not reported as lying under the
// counter. A control added to the counter is checked only once its id is here.
const int kCounterControls[] = {shell::kPoleLine1, shell::kPoleLine2, shell::kWeight,       shell::kScanner,
                                shell::kIncomingCall, shell::kCaller, shell::kHangUp,       shell::kOpenModal,
                                shell::kCloseView,  shell::kPoleLabel, shell::kScannerLabel, shell::kCallerLabel};

// Shared edges count as inside, so a guest that fills the area exactly passes.
bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM lParam)
{
    // IsWindowVisible also looks at the ancestors, so controls on a hidden page are left out along
    // with the page.
    if (IsWindowVisible(hwnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

std::string Describe(HWND hwnd, const RECT& r, const char* why)
{
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    char line[256];
    std::snprintf(line, sizeof line, "id %d (%s) at (%ld,%ld)-(%ld,%ld): %s\n", GetDlgCtrlID(hwnd),
                  testsupport::Narrow(cls, CP_UTF8).c_str(), r.left, r.top, r.right, r.bottom, why);
    return line;
}

} // namespace

std::string GuestWindowsOutOfReach(shell::ShellFrame& frame)
{
    HWND guest = frame.Guest().Window();
    if (!guest)
        return "no guest";
    HWND container = GetParent(guest);
    RECT area;
    GetClientRect(container, &area);
    // Client coordinates become screen coordinates, to match what GetWindowRect gives for the
    // guest and the counter. The count of 2 maps both corners of the RECT.
    MapWindowPoints(container, nullptr, reinterpret_cast<POINT*>(&area), 2);
    RECT screen;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    std::vector<RECT> counter;
    for (int id : kCounterControls) {
        RECT r;
        GetWindowRect(GetDlgItem(frame.Hwnd(), id), &r);
        counter.push_back(r);
    }

    // EnumChildWindows reaches descendants at every depth but not the window it starts from, so
    // the guest itself is put in first.
    std::vector<HWND> windows{guest};
    EnumChildWindows(guest, &CollectVisible, reinterpret_cast<LPARAM>(&windows));
    std::string out;
    for (HWND hwnd : windows) {
        RECT r, overlap;
        GetWindowRect(hwnd, &r);
        if (!Inside(r, area))
            out += Describe(hwnd, r, "outside the guest area");
        for (const RECT& c : counter)
            if (IntersectRect(&overlap, &r, &c)) {
                out += Describe(hwnd, r, "under the counter");
                // One line is enough however many counter controls the window overlaps. The same
                // window can still get a line for each of the other two checks.
                break;
            }
        if (!Inside(r, screen))
            out += Describe(hwnd, r, "off the screen");
    }
    return out;
}

} // namespace shelltest
