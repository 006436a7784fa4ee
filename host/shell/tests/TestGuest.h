// A small guest dialog for the shell's tests: _IDialog and _IGuestView over a plain Win32
// dialog made from an in-memory template (an edit 100, OK 1, Cancel 2, and the label 101 at
// its right edge; caption "Test guest"), as wide as the log says when it is shown.
// Embedded, OK and Cancel post WM_HOSTED_END to the parent; modal, it runs the way the
// module's dialogs do: the view manager's modal state is 1 during the run, then restored.
// While its window exists it is subscribed to the telephone (_ISDNEvents) and shows the caller
// in the caption it reports, telling its parent with WM_HOSTED_CAPTION (embedded only).
// Every host call is written to a log the tests read. Registered in the test process with
// CoRegisterClassObject under CLSID_TestGuest.
#pragma once
#include <Vistrel.h>
#include <string>
#include <vector>

namespace shelltest {

extern const CLSID CLSID_TestGuest;

struct GuestLog {
    std::vector<std::wstring> calls;       // "Show 0", "KeyDown 65", "Resize 300 200", "Close"
    long modalStateDuringRun = -1;         // the view manager's state inside the modal run
    HWND window = nullptr;                 // the last window the guest made
    long liveObjects = 0;
    short width = 200;                     // the template's width in dialog units
    long guestFlag = 0;                    // what GetGuestFlag answers
    bool Has(const std::wstring& call) const;
    void Clear() { *this = GuestLog(); }
};

GuestLog& Log();

// Registers the class object for the object's lifetime.
class TestGuestRegistration {
public:
    TestGuestRegistration();
    ~TestGuestRegistration();

private:
    DWORD m_cookie = 0;
};

} // namespace shelltest
