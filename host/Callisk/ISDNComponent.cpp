// The simulated line: a call rings in, is in progress until it is hung up, and each change
// goes to the subscribers.
#include "ISDNComponent.h"
#include "ComOut.h"
#include "HostError.h"

using namespace host;

namespace {

// Simulates one telephone line whose calls begin and end through method calls. RingIn stores the
// caller and marks the call as in progress, HangUp clears the mark, and both pass their event to
// Fire, which calls the subscribers and returns how many succeeded. Advise wraps the ATL
// connection point so that a registry value can make it fail.
const long kLine = 1;
const long kVoice = 1;
const wchar_t kCalledNumber[] = L"1";

} // namespace

namespace callisk {

// Read anew on each call. A missing key or value, or one that is not a DWORD, gives 0, which is
// S_OK and forces nothing. A value of 0x80004005 makes Advise return E_FAIL, while 1 has no effect
// because Advise tests for failure codes.
HRESULT AdviseResult()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSwitchesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return S_OK;
    DWORD value = 0, size = sizeof(value), type = 0;
    // The size passed in limits the write to four bytes. The value is reset on a wrong type
    // because the query may already have filled it.
    if (RegQueryValueExW(key, kAdviseResult, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        value = 0;
    RegCloseKey(key);
    return static_cast<HRESULT>(value);
}

} // namespace callisk

STDMETHODIMP ISDNComponent::Advise(IUnknown* sink, DWORD* cookie)
{
    const HRESULT forced = callisk::AdviseResult();
    // Leaves before the base class is reached, so a forced failure adds no subscriber.
    if (FAILED(forced)) {
        if (cookie)
            *cookie = 0;
        Journal::Call(L"ISDNComponent::Advise", forced);
        return forced;
    }
    const HRESULT hr = EventPoint::Advise(sink, cookie);
    Journal::Call(L"ISDNComponent::Advise", hr);
    return hr;
}

long ISDNComponent::Fire(Event event)
{
    // The subscribers get their own copies: a sink may keep or free what it is handed.
    _bstr_t caller(m_callerText.c_str()), number(m_callerNumber.c_str()), called(kCalledNumber);
    long taken = 0;
    EventPoint::FireVtable<_ISDNEvents>([&](_ISDNEvents* sink) {
        HRESULT hr;
        try {
            hr = event == Incoming ? sink->OnIncomingCall(kLine, caller, kVoice, number, called)
                                   : sink->OnCallEnded(kLine, caller, kVoice, number, called);
        } catch (...) {
            hr = E_UNEXPECTED;  // a sink's exception never travels on
        }
        if (SUCCEEDED(hr))
            ++taken;
        else
            Journal::Failure(L"ISDNComponent (a subscriber)", hr, m_callerText.c_str());
        return hr;
    });
    return taken;
}

STDMETHODIMP ISDNComponent::Reserved1()
{
    return ComCall(L"ISDNComponent::Reserved1", IID__ISDNControl, [] { NotImplemented(); });
}

STDMETHODIMP ISDNComponent::Reserved2()
{
    return ComCall(L"ISDNComponent::Reserved2", IID__ISDNControl, [] { NotImplemented(); });
}

STDMETHODIMP ISDNComponent::ShowPhone()
{
    return ComCall(L"ISDNComponent::ShowPhone", IID__ISDNControl, [&] {
        ++m_phoneShown;
        Journal::Note(L"phone shown" + (m_inCall ? L", call from " + m_callerText : std::wstring()));
    });
}

STDMETHODIMP ISDNComponent::RingIn(BSTR callerText, BSTR callerNumber, long* delivered)
{
    return ComCall(L"ISDNComponent::RingIn", IID__ISDNLine, [&] {
        CheckOut(delivered);
        *delivered = 0;
        m_callerNumber = FromBstr(callerNumber);
        m_callerText = FromBstr(callerText);
        // With an empty text and the number 123, subscribers get 123 as both text and number.
        if (m_callerText.empty())
            m_callerText = m_callerNumber;
        // Set before the event goes out, so a subscriber that calls GetCallerText from its handler
        // already gets the caller.
        m_inCall = true;
        Journal::Note(L"call from " + m_callerText);
        *delivered = Fire(Incoming);
    });
}

STDMETHODIMP ISDNComponent::HangUp(long* delivered)
{
    return ComCall(L"ISDNComponent::HangUp", IID__ISDNLine, [&] {
        CheckOut(delivered);
        *delivered = 0;
        // Hanging up with no call in progress sends no event and leaves the count at 0.
        if (!m_inCall)
            return;
        // Cleared before the event, so a subscriber that calls HangUp from its handler does not
        // fire a second one. The caller's text stays, because Fire still sends it.
        m_inCall = false;
        Journal::Note(L"call ended " + m_callerText);
        *delivered = Fire(Ended);
    });
}

STDMETHODIMP ISDNComponent::GetSubscriberCount(long* count)
{
    return ComCall(L"ISDNComponent::GetSubscriberCount", IID__ISDNLine, [&] {
        CheckOut(count);
        *count = static_cast<long>(GetConnectionCount());
    });
}

STDMETHODIMP ISDNComponent::GetCallerText(BSTR* callerText)
{
    // The text outlives the call, so m_inCall decides whether it is given out; between calls the
    // answer is empty.
    return ComCall(L"ISDNComponent::GetCallerText", IID__ISDNLine,
                   [&] { PutBstr(callerText, m_inCall ? m_callerText : std::wstring()); });
}

STDMETHODIMP ISDNComponent::GetPhoneShownCount(long* count)
{
    return ComCall(L"ISDNComponent::GetPhoneShownCount", IID__ISDNLine, [&] {
        CheckOut(count);
        *count = m_phoneShown;
    });
}
