// The test guest's dialog template, its _IDialog, _IGuestView and telephone sink in one
// object, its log, and the class object that registers it in the test process.
#include "TestGuest.h"
#include <ComDouble.h>
#include <Callisk_ptr.h>
#include <Vistrel_ptr.h>
#include <algorithm>

namespace shelltest {

// {6E6CF881-5736-4BAA-AAEA-B9914785B582}
const CLSID CLSID_TestGuest = {0x6e6cf881, 0x5736, 0x4baa, {0xaa, 0xea, 0xb9, 0x91, 0x47, 0x85, 0xb5, 0x82}};

// The log is built on the first call and then lives as long as the process, so guests and tests
// read and write the same one. Clear() also puts liveObjects back to 0, so it belongs at a point
// where no guest is alive.
GuestLog& Log()
{
    static GuestLog log;
    return log;
}

// Matches a whole entry: "Resize 300" does not find "Resize 300 200".
bool GuestLog::Has(const std::wstring& call) const
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

namespace {

// One dialog template: header, then four items, each DWORD-aligned.
class Template {
public:
    // Writes the fields in the order the dialog manager reads them. Neither style passed in has
    // DS_SETFONT, so no font size or face name follows the title.
    explicit Template(DWORD style)
    {
        const short width = Log().width;
        Align();
        Dword(style);
        Dword(0);
        // Must equal the number of Item calls below, since the dialog manager reads exactly that
        // many.
        Word(4);  // items
        Word(0), Word(0), Word(width), Word(100);
        Word(0), Word(0);  // no menu, default class
        Text(L"Test guest");
        Item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 120, 14, 100, 0x0081, L"");
        Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 40, 50, 14, IDOK, 0x0080, L"OK");
        Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 70, 40, 50, 14, IDCANCEL, 0x0080, L"Cancel");
        // Placed from the width: at 200 units it runs from 143 to 193, leaving 7 units to the
        // right edge.
        Item(WS_CHILD | WS_VISIBLE | SS_RIGHT, width - 57, 70, 50, 14, 101, 0x0082, L"Far right");
    }
    // Points into m_words, so the Template must outlive the call that creates the dialog.
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void Word(WORD w) { m_words.push_back(w); }
    void Dword(DWORD d) { Word(LOWORD(d)), Word(HIWORD(d)); }
    void Align()
    {
        // An odd count of words ends off a DWORD boundary. Header and title take 22 words and need
        // no padding; the edit adds 13, making 35, so one zero word goes in before the OK button.
        if (m_words.size() % 2)
            Word(0);
    }
    void Text(const wchar_t* t)
    {
        for (; *t; ++t)
            Word(*t);
        Word(0);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const wchar_t* text)
    {
        Align();
        Dword(style);
        Dword(0);
        Word(x), Word(y), Word(cx), Word(cy), Word(id);
        // 0xFFFF says that a predefined class number follows instead of a class name.
        Word(0xFFFF), Word(cls);
        Text(text);
        // Zero bytes of creation data; the word has to be there even when there is none.
        Word(0);
    }
    std::vector<WORD> m_words;
};

// Runs in one of two modes, chosen in Show by the parent handle. m_window is the window that host
// calls act on, and null means there is none to act on, so each use checks it first. The window
// keeps a plain pointer back to this object, which holds no reference.
class TestGuest final : public testsupport::CountedDouble<_IDialog, _IGuestView, _ISDNEvents> {
public:
    TestGuest() { ++Log().liveObjects; }
    ~TestGuest() override
    {
        // DestroyWindow sends WM_DESTROY before it returns, so Proc still finds a whole object
        // when it unsubscribes and clears m_window.
        if (m_window)
            DestroyWindow(m_window);
        --Log().liveObjects;
    }

    // _IDialog
    STDMETHODIMP Initialize(IUnknown*, long* result) override
    {
        Log().calls.push_back(L"Initialize");
        *result = 0;
        return S_OK;
    }
    STDMETHODIMP Show(IUnknown*, long parentWindow, long, long* result) override
    {
        *result = 0;
        HWND parent = reinterpret_cast<HWND>(static_cast<LONG_PTR>(parentWindow));
        Log().calls.push_back(parent ? L"Show embedded" : L"Show modal");
        if (parent) {
            // Set before the window is made, because WM_INITDIALOG arrives inside
            // CreateDialogIndirectParamW and Proc reads this flag there.
            m_embedded = true;
            Template t(WS_CHILD | WS_VISIBLE | DS_CONTROL);
            m_window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), t.Get(), parent, &Proc,
                                                  reinterpret_cast<LPARAM>(this));
            Log().window = m_window;
            return m_window ? S_OK : E_FAIL;
        }
        try {
            _IViewManagerPtr views(CLSID_ViewManager, nullptr, CLSCTX_ALL);
            // The earlier state is kept rather than assumed to be 0, so a run started inside
            // another modal run puts back 1.
            long saved = views->GetModalState();
            views->SetModalState(1);
            m_embedded = false;
            Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME);
            // Does not return until Proc calls EndDialog, so the modal state stays 1 for the whole
            // run.
            DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), nullptr, &Proc, reinterpret_cast<LPARAM>(this));
            views->SetModalState(saved);
        } catch (const _com_error& e) {
            return e.Error();
        }
        return S_OK;
    }
    STDMETHODIMP GetTag(BSTR* tag) override
    {
        *tag = nullptr;
        return S_OK;
    }
    STDMETHODIMP SetTag(BSTR) override { return S_OK; }

    // _IGuestView
    STDMETHODIMP KeyDown(long key, long repeat, long, long* result) override
    {
        Log().calls.push_back(L"KeyDown " + std::to_wstring(key) + L" " + std::to_wstring(repeat));
        *result = 0;
        // Escape takes the same path as the Cancel button. The command is posted, so KeyDown
        // returns before it is handled.
        if (key == VK_ESCAPE && m_window)
            PostMessageW(m_window, WM_COMMAND, IDCANCEL, 0);
        return S_OK;
    }
    STDMETHODIMP Resize(long cx, long cy) override
    {
        Log().calls.push_back(L"Resize " + std::to_wstring(cx) + L" " + std::to_wstring(cy));
        // A modal guest logs the call but keeps the size its template gave it.
        if (!m_window || !m_embedded)
            return S_OK;
        SetWindowPos(m_window, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
        if (Log().guestFlag) {
            // A guest that lays itself out: the far label keeps to the right edge.
            HWND label = GetDlgItem(m_window, 101);
            RECT r;
            GetWindowRect(label, &r);
            // Turns both corners from screen to dialog client coordinates, which SetWindowPos
            // expects for a child. With cx 300 and a label 80 pixels wide, the new left is 210 and
            // the right edge stays 10 pixels from the border.
            MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&r), 2);
            SetWindowPos(label, nullptr, cx - 10 - (r.right - r.left), r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        return S_OK;
    }
    STDMETHODIMP GetGuestFlag(long* flag) override
    {
        *flag = Log().guestFlag;
        return S_OK;
    }
    STDMETHODIMP GetClientSize(long* cx, long* cy) override
    {
        // Without a window the answer is 0 by 0.
        RECT r = {};
        if (m_window)
            GetClientRect(m_window, &r);
        *cx = r.right, *cy = r.bottom;
        return S_OK;
    }
    STDMETHODIMP GetCaption(BSTR* caption) override
    {
        *caption = SysAllocString(m_caption.c_str());
        return S_OK;
    }
    STDMETHODIMP Close() override
    {
        Log().calls.push_back(L"Close");
        // A host's Close therefore leaves "Close" in the log and, once the message is handled,
        // "Cancel" after it.
        if (m_window)
            PostMessageW(m_window, WM_COMMAND, IDCANCEL, 0);
        return S_OK;
    }
    STDMETHODIMP Notify(long) override { return S_OK; }

    // _ISDNEvents: the caller goes into the caption the host shows, as the module's dialogs do.
    STDMETHODIMP OnCallEnded(long, BSTR, long, BSTR, BSTR) override
    {
        SetCaption(L"Test guest");
        return S_OK;
    }
    STDMETHODIMP OnIncomingCall(long, BSTR caller, long, BSTR, BSTR) override
    {
        SetCaption(std::wstring(L"Test guest   ") + (caller ? caller : L""));
        return S_OK;
    }

private:
    void SetCaption(const std::wstring& caption)
    {
        m_caption = caption;
        // The message carries no text: the host is only told of a change, and GetCaption gives the
        // new caption.
        if (m_window && m_embedded)
            PostMessageW(GetParent(m_window), WM_USER + 2, 0, 0);
    }

    // Subscribed to the telephone while the window exists.
    void Subscribe()
    {
        // A telephone that cannot be reached leaves the guest unsubscribed and the dialog still
        // opens; no exception may pass out through the dialog procedure.
        try {
            IUnknown* component = nullptr;
            if (FAILED(CoCreateInstance(CLSID_ISDNComponent, nullptr, CLSCTX_ALL, IID_IUnknown,
                                        reinterpret_cast<void**>(&component))))
                return;
            IConnectionPointContainer* container = nullptr;
            if (SUCCEEDED(component->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
                // Advise runs only once the connection point is found. If it is refused the
                // pointer is dropped again, so a non-null m_phone means m_cookie is valid. The
                // cast names one base because several of them lead to IUnknown.
                if (SUCCEEDED(container->FindConnectionPoint(IID__ISDNEvents, &m_phone)) &&
                    FAILED(m_phone->Advise(static_cast<_IDialog*>(this), &m_cookie))) {
                    m_phone->Release();
                    m_phone = nullptr;
                }
                container->Release();
            }
            component->Release();
        } catch (...) {
        }
    }
    void Unsubscribe()
    {
        if (IConnectionPoint* phone = m_phone) {
            // Cleared before Unadvise, so a second call finds null and does nothing.
            m_phone = nullptr;
            phone->Unadvise(m_cookie);
            phone->Release();
        }
    }

    static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_INITDIALOG) {
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            TestGuest* self = reinterpret_cast<TestGuest*>(lParam);
            self->Subscribe();
            if (!self->m_embedded) {
                // DialogBoxIndirectParamW gives no handle while it runs, so this is where KeyDown
                // and Close get the window to post to.
                self->m_window = hwnd;
                Log().window = hwnd;
                try {
                    // Asks through a newly created view manager, as another caller in the process
                    // would; on failure the log keeps its earlier value.
                    Log().modalStateDuringRun = _IViewManagerPtr(CLSID_ViewManager, nullptr, CLSCTX_ALL)->GetModalState();
                } catch (...) {
                }
            }
            return TRUE;
        }
        TestGuest* self = reinterpret_cast<TestGuest*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        // Messages that come before WM_INITDIALOG has stored the pointer find null here and get
        // default handling.
        if (!self)
            return FALSE;
        if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            Log().calls.push_back(LOWORD(wParam) == IDOK ? L"OK" : L"Cancel");
            if (self->m_embedded) {
                // The embedded window is not destroyed here; the parent is told and decides when
                // the guest goes.
                PostMessageW(GetParent(hwnd), WM_USER + 1, 0, 0);
            } else {
                // Cleared first because DialogBoxIndirectParamW destroys the window itself; later
                // host calls and the destructor then leave it alone.
                self->m_window = nullptr;
                EndDialog(hwnd, LOWORD(wParam));
            }
            return TRUE;
        }
        if (msg == WM_DESTROY) {
            self->Unsubscribe();
            if (self->m_window == hwnd)
                self->m_window = nullptr;
        }
        return FALSE;
    }

    HWND m_window = nullptr;
    std::wstring m_caption = L"Test guest";
    IConnectionPoint* m_phone = nullptr;
    DWORD m_cookie = 0;
    bool m_embedded = false;
};

class Factory : public testsupport::ClassObjectDouble {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        TestGuest* guest = new TestGuest;
        HRESULT hr = guest->QueryInterface(iid, out);
        // Gives up the creating reference: after a successful QueryInterface the caller holds the
        // guest, after a failed one nothing does and it is deleted.
        guest->Release();
        return hr;
    }
};

Factory g_factory;

} // namespace

TestGuestRegistration::TestGuestRegistration()
{
    // Lets CoCreateInstance in this process find the guest without a registry entry, as often as
    // asked. COM must already be initialized on the thread.
    CoRegisterClassObject(CLSID_TestGuest, &g_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
}

TestGuestRegistration::~TestGuestRegistration()
{
    CoRevokeClassObject(m_cookie);
}

} // namespace shelltest
