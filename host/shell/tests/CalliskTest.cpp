// The ISDN component as dialogs subscribe to it and the shell rings it: one object per
// process, events through the subscriber's own table for _ISDNEvents, unsubscribing, and the
// switch that makes subscribing fail.
#include <Callisk_ptr.h>
#include <ComDouble.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A subscriber whose IDispatch cannot invoke anything: only calls through the table arrive.
class Subscriber : public testsupport::WatchedDouble<_ISDNEvents> {
public:
    std::vector<std::wstring> events;

    // Records the call before refusing it, so an event sent through IDispatch instead of the table
    // would leave an "Invoke" entry and upset the exact counts of events in the tests.
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        events.push_back(L"Invoke");
        return E_NOTIMPL;
    }
    STDMETHODIMP OnCallEnded(long line, BSTR caller, long kind, BSTR number, BSTR) override
    {
        // A null BSTR stands for an empty string in COM, but appending a null pointer to a wstring
        // is undefined, so both texts are checked first. The entry reads line, caller, kind,
        // number, as in "ended 1 name 1 2105550100"; the last argument is not recorded.
        events.push_back(L"ended " + std::to_wstring(line) + L" " + (caller ? caller : L"") + L" " +
                         std::to_wstring(kind) + L" " + (number ? number : L""));
        return S_OK;
    }
    STDMETHODIMP OnIncomingCall(long line, BSTR caller, long kind, BSTR number, BSTR) override
    {
        events.push_back(L"incoming " + std::to_wstring(line) + L" " + (caller ? caller : L"") + L" " +
                         std::to_wstring(kind) + L" " + (number ? number : L""));
        return S_OK;
    }
};

// The component as CBasicDlg reaches it: created as IUnknown, its point for _ISDNEvents.
IConnectionPoint* PointOf(IUnknown* component)
{
    // The caller owns the reference returned and must release it. The result stays null when the
    // component offers no connection points at all, which is why the tests assert on it before
    // using it.
    IConnectionPointContainer* container = nullptr;
    IConnectionPoint* point = nullptr;
    if (SUCCEEDED(component->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
        container->FindConnectionPoint(IID__ISDNEvents, &point);
        container->Release();
    }
    return point;
}

// Holds the registry value that makes Advise fail for as long as the object lives. The constructor
// writes it and the destructor removes it, so the enclosing block sets how long subscribing fails,
// even when an assertion leaves the test early.
class AdviseSwitch {
public:
    explicit AdviseSwitch(HRESULT hr)
    {
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\ToskelSoftware\\Parvanel\\Callisk", 0, nullptr, 0, KEY_WRITE,
                        nullptr, &key, nullptr);
        // The registry stores an unsigned 32-bit number; the cast keeps the bits of the negative
        // HRESULT, so E_ACCESSDENIED is stored as 0x80070005.
        DWORD value = static_cast<DWORD>(hr);
        RegSetValueExW(key, L"AdviseResult", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
    ~AdviseSwitch()
    {
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\ToskelSoftware\\Parvanel\\Callisk", 0, KEY_WRITE, &key) ==
            ERROR_SUCCESS) {
            // Only the value goes; the key itself stays behind, without effect on later
            // subscriptions.
            RegDeleteValueW(key, L"AdviseResult");
            RegCloseKey(key);
        }
    }
};

} // namespace

TEST(ISDNComponent, IsOneObjectPerProcess)
{
    IUnknown* a = nullptr;
    IUnknown* b = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ISDNComponent, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&a)));
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ISDNComponent, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&b)));
    // COM promises one pointer per object only for IUnknown, so both were asked for as
    // IID_IUnknown. Pointers to other interfaces could differ for the same object.
    EXPECT_EQ(a, b);
    a->Release();
    b->Release();
}

TEST(ISDNComponent, FiresCallsThroughTheSubscribersTableUntilUnadvised)
{
    _ISDNLinePtr line(CLSID_ISDNComponent, nullptr, CLSCTX_ALL);
    IConnectionPoint* point = PointOf(line.GetInterfacePtr());
    ASSERT_TRUE(point);
    Subscriber sink;
    DWORD cookie = 0;
    // The sink lives on the stack, so it must be unadvised before the test ends; otherwise the
    // component would keep a pointer to a dead object.
    ASSERT_EQ(S_OK, point->Advise(static_cast<_ISDNEvents*>(&sink), &cookie));
    EXPECT_NE(0u, cookie);
    EXPECT_EQ(1, line->GetSubscriberCount());

    EXPECT_EQ(1, line->RingIn(L"\x039c\x03b1\x03c1\x03af\x03b1", L"2105550100"));
    EXPECT_EQ(L"\x039c\x03b1\x03c1\x03af\x03b1", std::wstring(static_cast<const wchar_t*>(line->GetCallerText())));
    EXPECT_EQ(1, line->HangUp());
    EXPECT_EQ(0, line->HangUp());  // no call in progress: nothing is fired
    EXPECT_EQ(1, line->RingIn(L"", L"6900000000"));  // no name: the number is the caller text
    ASSERT_EQ(3u, sink.events.size());
    EXPECT_EQ(L"incoming 1 \x039c\x03b1\x03c1\x03af\x03b1 1 2105550100", sink.events[0]);
    EXPECT_EQ(L"ended 1 \x039c\x03b1\x03c1\x03af\x03b1 1 2105550100", sink.events[1]);
    EXPECT_EQ(L"incoming 1 6900000000 1 6900000000", sink.events[2]);

    EXPECT_EQ(S_OK, point->Unadvise(cookie));
    // A cookie is good for one Unadvise. The second attempt must be told that there is no such
    // connection and must not release the sink again.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(cookie));
    // The call rung in under the bare number is still in progress here. Hanging up returns 0
    // because no subscriber is left, unlike the earlier 0, which came from having no call. It also
    // leaves the shared component without a call for the tests that follow.
    EXPECT_EQ(0, line->HangUp());
    EXPECT_EQ(3u, sink.events.size());
    EXPECT_EQ(1u, sink.RefCount());  // the component let the subscriber go
    point->Release();
}

TEST(ISDNComponent, AdviseFailsWhileTheSwitchIsSet)
{
    _ISDNLinePtr line(CLSID_ISDNComponent, nullptr, CLSCTX_ALL);
    IConnectionPoint* point = PointOf(line.GetInterfacePtr());
    ASSERT_TRUE(point);
    Subscriber sink;
    // Starts at a value other than zero, so that the check below proves the failing Advise cleared
    // it.
    DWORD cookie = 7;
    {
        AdviseSwitch fail(E_ACCESSDENIED);
        EXPECT_EQ(E_ACCESSDENIED, point->Advise(static_cast<_ISDNEvents*>(&sink), &cookie));
        EXPECT_EQ(0u, cookie);
        EXPECT_EQ(0, line->GetSubscriberCount());
    }
    // The same connection point accepts the sink as soon as the switch is gone, so the component
    // must look at the setting on each Advise and not once at creation.
    EXPECT_EQ(S_OK, point->Advise(static_cast<_ISDNEvents*>(&sink), &cookie));
    EXPECT_EQ(S_OK, point->Unadvise(cookie));
    point->Release();
}

TEST(ISDNComponent, ShowPhoneIsTheThirdMethodAfterIDispatch)
{
    _ISDNControlPtr control(CLSID_ISDNComponent, nullptr, CLSCTX_ALL);
    _ISDNLinePtr line = _ISDNLinePtr::QueryFrom(control.GetInterfacePtr());
    // The component is one object per process, so the count may already include earlier showings;
    // only the difference is compared.
    long before = line->GetPhoneShownCount();
    // Called through the table slot the dialogs use: IDispatch's seven, then the third.
    typedef HRESULT(STDMETHODCALLTYPE * Method)(_ISDNControl*);
    _ISDNControl* raw = control.GetInterfacePtr();
    // Slots 0 to 6 belong to IUnknown (three) and IDispatch (four), so the third method of the
    // interface is at 7 + 2 = 9. Reordering the interface would still compile, but this call would
    // then land on another method.
    Method showPhone = reinterpret_cast<Method>((*reinterpret_cast<void***>(raw))[7 + 2]);
    EXPECT_EQ(S_OK, showPhone(raw));
    EXPECT_EQ(before + 1, line->GetPhoneShownCount());
}
