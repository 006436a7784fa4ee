// Test doubles of the host's components, registered in this process with
// CoRegisterClassObject: the view manager, the ISDN component (a shared object whose cookies
// are reused as slots free up, with a failure switch for Advise), the session with its user,
// and the COM object that owns a dialog (as the module's dialog classes do).
#pragma once

#include <CBasicDlg.h>
#include <ComDouble.h>
#include "PersistentObjectDouble.h"
#include <Callisk.h>
#include <Vistrel.h>
#include <Retail.h>
#include <functional>
#include <string>
#include <vector>

// Hands out one object for every creation.
class SingletonFactory : public testsupport::ClassObjectDouble {
public:
    // Takes no reference, so the object has to outlive the factory's registration.
    explicit SingletonFactory(IUnknown* object) : m_object(object) {}
    // Each creation is a QueryInterface on the shared object: callers get the same instance with
    // one more reference, and an interface it lacks makes the creation fail.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return m_object->QueryInterface(riid, ppv);
    }

private:
    IUnknown* m_object;
};

// A class whose creation fails.
class FailingFactory : public testsupport::ClassObjectDouble {
public:
    explicit FailingFactory(HRESULT hr) : m_hr(hr) {}
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** ppv) override
    {
        *ppv = nullptr;
        // The output is nulled first, since COM callers expect a null pointer along with a failure
        // code.
        return m_hr;
    }

private:
    HRESULT m_hr;
};

// Registers `object` under `clsid` for the life of the registration.
class ClassRegistration {
public:
    ClassRegistration(REFCLSID clsid, IUnknown* object) : m_factory(object)
    {
        // COM is given the address of a member, so this object must stay in place until the
        // destructor revokes it. REGCLS_MULTIPLEUSE lets one registration serve any number of
        // creations.
        m_hr = ::CoRegisterClassObject(clsid, &m_factory, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                       REGCLS_MULTIPLEUSE, &m_cookie);
    }
    ~ClassRegistration()
    {
        // After a failed registration the cookie names nothing, so there is nothing to revoke.
        if (SUCCEEDED(m_hr))
            ::CoRevokeClassObject(m_cookie);
    }
    // The constructor does not throw; whoever needs the registration has to check this.
    HRESULT Result() const { return m_hr; }

private:
    SingletonFactory m_factory;
    DWORD m_cookie = 0;
    HRESULT m_hr;
};

// Stands in for the host's view manager with a plain state field that tests may also set directly
// to choose the situation a dialog meets.
class FakeViewManager final : public testsupport::CountedDouble<_IViewManager> {
public:
    // Records the pointer and does not call the dialog back, so no window comes from this call.
    STDMETHODIMP ShowView(_IDialog* dialog) override
    {
        shown.push_back(dialog);
        return S_OK;
    }
    STDMETHODIMP GetModalState(long* modal) override
    {
        *modal = modalState;
        return S_OK;
    }
    STDMETHODIMP SetModalState(long modal) override
    {
        modalState = modal;
        // Only calls through the interface are logged; a test's direct assignment to modalState
        // leaves no entry.
        stateHistory.push_back(modal);
        return S_OK;
    }

    long modalState = 0;
    std::vector<long> stateHistory;
    std::vector<_IDialog*> shown;   // not held: compared only
};

// One object plays the container, its single connection point and the control, so all three share
// one reference count. Tests read the connections and counters to see who is subscribed.
class FakeIsdn final : public testsupport::CountedDouble<IConnectionPointContainer, IConnectionPoint, _ISDNControl> {
public:
    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override
    {
        *point = nullptr;
        // Only the call events are offered as a connection; asking for another interface fails
        // with the output already null.
        if (riid != IID__ISDNEvents)
            return CONNECT_E_NOCONNECTION;
        *point = this;
        AddRef();
        return S_OK;
    }

    // IConnectionPoint
    STDMETHODIMP GetConnectionInterface(IID* iid) override
    {
        *iid = IID__ISDNEvents;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** c) override
    {
        *c = this;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override
    {
        // Counted before the failure switch, so refused attempts are included.
        ++advises;
        if (FAILED(adviseResult))
            return adviseResult;    // the cookie is left as it was, as some sources do
        // The reference gained by this QueryInterface is the one the connection holds; Unadvise
        // gives it back.
        _ISDNEvents* events = nullptr;
        if (FAILED(sink->QueryInterface(IID__ISDNEvents, reinterpret_cast<void**>(&events))))
            return CONNECT_E_CANNOTCONNECT;
        DWORD slot = 1;   // the lowest free slot: cookies come back once freed
        // Freed cookies are reused, so the list need not be in order and one pass is not enough.
        // With cookies 2 and 1 held in that order, the first pass moves slot from 1 to 2, the
        // second to 3, and the third finds 3 free.
        for (bool taken = true; taken; ) {
            taken = false;
            for (const Connection& c : connections)
                if (c.cookie == slot) {
                    taken = true;
                    ++slot;
                }
        }
        connections.push_back({ slot, events });
        *cookie = slot;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override
    {
        // Counts every attempt, also one with an unknown cookie, which ends in
        // CONNECT_E_NOCONNECTION.
        ++unadvises;
        for (size_t i = 0; i < connections.size(); ++i)
            if (connections[i].cookie == cookie) {
                _ISDNEvents* sink = connections[i].sink;
                // The entry goes before the Release, because that may destroy the sink and run its
                // whole teardown; the list must already be right by then.
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
                sink->Release();
                return S_OK;
            }
        return CONNECT_E_NOCONNECTION;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    // _ISDNControl
    STDMETHODIMP Reserved1() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved2() override { return E_NOTIMPL; }
    STDMETHODIMP ShowPhone() override
    {
        ++phoneShown;
        return S_OK;
    }

    // The line: every subscriber gets the event.
    void RingIn(const wchar_t* callerText) { Fire(true, callerText); }
    void HangUp() { Fire(false, L""); }

    struct Connection {
        DWORD cookie;
        _ISDNEvents* sink;
    };
    std::vector<Connection> connections;
    // Set to a failure code to make later Advise calls fail with it; existing connections stay.
    HRESULT adviseResult = S_OK;
    int advises = 0;
    int unadvises = 0;
    int phoneShown = 0;

private:
    void Fire(bool incoming, const wchar_t* callerText)
    {
        // Walks a copy, since a sink may subscribe or unsubscribe from within its handler and so
        // change the list.
        std::vector<Connection> now = connections;
        for (const Connection& c : now) {
            // Keeps the sink alive through its own call even if it drops its connection there.
            c.sink->AddRef();
            // Strings passed in stay the caller's under COM rules, so each sink gets fresh ones,
            // freed after the call. A null text is passed on as a null BSTR.
            BSTR text = callerText ? ::SysAllocString(callerText) : nullptr;
            BSTR number = ::SysAllocString(L"2101234567");
            BSTR called = ::SysAllocString(L"1");
            if (incoming)
                c.sink->OnIncomingCall(1, text, 1, number, called);
            else
                c.sink->OnCallEnded(1, text, 1, number, called);
            ::SysFreeString(text);
            ::SysFreeString(number);
            ::SysFreeString(called);
            c.sink->Release();
        }
    }
};

// The COM object that owns a dialog: the call events and the host's _IDialog, its identity
// handed to the dialog through Handler. Deleting it deletes the dialog.
class TestOwner final : public testsupport::CountedDouble<_ISDNEvents, _IDialog, _IGuestView>, public Handler {
public:
    // Links both ways: the dialog finds its COM identity through m_handler, and this object takes
    // over deleting the dialog.
    explicit TestOwner(CBasicDlg* dialog) : m_dialog(dialog)
    {
        dialog->m_handler = this;
        ++s_live;
    }
    STDMETHODIMP OnCallEnded(long line, BSTR text, long kind, BSTR number, BSTR called) override
    {
        // The dialog may have been detached with Forget while the connection is still open, so an
        // event can arrive with nobody to pass it to.
        if (m_dialog)
            m_dialog->OnCallEnded(line, _bstr_t(text), kind, _bstr_t(number), _bstr_t(called));
        return S_OK;
    }
    STDMETHODIMP OnIncomingCall(long line, BSTR text, long kind, BSTR number, BSTR called) override
    {
        if (m_dialog)
            m_dialog->OnIncomingCall(line, _bstr_t(text), kind, _bstr_t(number), _bstr_t(called));
        return S_OK;
    }
    STDMETHODIMP Initialize(IUnknown*, long* result) override
    {
        *result = 0;
        return S_OK;
    }
    // With a parent window: embedded in it, as the module's dialogs do.
    STDMETHODIMP Show(IUnknown*, long parentWindow, long, long* result) override
    {
        // The handle travels as a long and is widened through LONG_PTR, which extends the sign as
        // 64-bit Windows expects of a 32-bit handle value. With a parent of 0 nothing is created,
        // yet the call succeeds.
        if (parentWindow && m_dialog)
            m_dialog->CreateHosted(CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<LONG_PTR>(parentWindow))));
        *result = 0;
        return S_OK;
    }
    STDMETHODIMP GetTag(BSTR* tag) override
    {
        *tag = nullptr;
        return S_OK;
    }
    STDMETHODIMP SetTag(BSTR) override { return S_OK; }

    // _IGuestView
    STDMETHODIMP KeyDown(long key, long repeat, long flags, long* result) override
    {
        *result = m_dialog->ForwardKeyDown(static_cast<UINT>(key), static_cast<UINT>(repeat), static_cast<UINT>(flags));
        return S_OK;
    }
    // Unlike the events, the guest view calls use the dialog without a check, so they must not be
    // made after Forget.
    STDMETHODIMP Resize(long cx, long cy) override
    {
        m_dialog->Resize(cx, cy);
        return S_OK;
    }
    STDMETHODIMP GetGuestFlag(long* flag) override
    {
        *flag = m_dialog->GetGuestFlag();
        return S_OK;
    }
    STDMETHODIMP GetClientSize(long* cx, long* cy) override
    {
        m_dialog->GetClientSize(cx, cy);
        return S_OK;
    }
    // copy() allocates a new string, which the caller owns and has to free.
    STDMETHODIMP GetCaption(BSTR* caption) override
    {
        *caption = m_dialog->GetCaption().copy();
        return S_OK;
    }
    STDMETHODIMP Close() override
    {
        m_dialog->Close();
        return S_OK;
    }
    STDMETHODIMP Notify(long code) override
    {
        m_dialog->Notify(code);
        return S_OK;
    }

    // With several interface bases the cast to IUnknown would be ambiguous. Going through the same
    // base each time keeps the pointer constant, as COM identity requires.
    IUnknown* GetUnknown() override { return static_cast<_ISDNEvents*>(this); }
    CLSID GetObjectCLSID() override { return GUID_NULL; }

    CBasicDlg* Dialog() const { return m_dialog; }
    // The test deletes the dialog itself.
    void Forget() { m_dialog = nullptr; }
    // Lets a test check that no owner has outlived its references; 0 means all have been
    // destroyed.
    static int Live() { return s_live; }

private:
    ~TestOwner() override
    {
        // After Forget the pointer is null and the delete does nothing.
        delete m_dialog;
        --s_live;
    }
    CBasicDlg* m_dialog;
    static inline int s_live = 0;
};

class FakeUser final : public PersistentObjectDouble<_IUser> {
public:
    explicit FakeUser(const wchar_t* name) : m_name(name) {}
    // Also as the persistent object it is.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // A request for _IPersistentObject is answered with the _IUser pointer, which relies on
        // _IUser extending that interface.
        return PersistentObjectDouble::QueryInterface(riid == IID__IPersistentObject ? IID__IUser : riid, ppv);
    }
    STDMETHODIMP GetName(BSTR* name) override
    {
        *name = ::SysAllocString(m_name.c_str());
        return S_OK;
    }
    STDMETHODIMP SetName(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP GetIntOID(long*) override { return E_NOTIMPL; }
    STDMETHODIMP SetIntOID(long) override { return E_NOTIMPL; }
    STDMETHODIMP IsAdministrator(long*) override { return E_NOTIMPL; }

private:
    std::wstring m_name;
};

class FakeSession final : public testsupport::CountedDouble<_ISession> {
public:
    // Makes a new user for each call and hands its reference to the caller. The name is copied at
    // that moment, so changing userName affects only users fetched later.
    STDMETHODIMP GetCurrentUser(_IUser** user) override
    {
        *user = new FakeUser(userName.c_str());
        return S_OK;
    }
    STDMETHODIMP SetCurrentUser(BSTR) override { return E_NOTIMPL; }

    std::wstring userName = L"Administrator";
};
