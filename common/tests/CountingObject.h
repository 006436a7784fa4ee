// A COM object for the holder's tests that counts its references: all of them, and those taken
// through its _ICountOther part, which counts its own as a tear-off would and delegates to the
// object. _ICountDerived (with its base _ICountBase) is the main part. Objects delete themselves
// at 0; `live` counts the ones that exist.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <string>

#include "CountingTest.h"
#include <ComDouble.h>

class CountingObject;

class CountingOtherPart : public testsupport::NoDispatch<_ICountOther> {
public:
    explicit CountingOtherPart(CountingObject* owner) : m_owner(owner) {}
    CountingObject* Owner() const { return m_owner; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Ping(LONG* pings) override;
    STDMETHODIMP GetText(BSTR* text) override;

private:
    CountingObject* m_owner;
};

class CountingObject final : public testsupport::NoDispatch<_ICountDerived>, public ISupportErrorInfo {
public:
    explicit CountingObject(bool withOther = true);

    LONG refs = 1;              // the creator's reference
    LONG otherRefs = 0;         // taken through the _ICountOther part
    LONG pings = 0;
    LONG number = 0;
    LONG seenArgumentRefs = -1; // otherRefs of FailWith's argument's object during the call
    IID errorInfoIid = GUID_NULL; // ISupportErrorInfo answers S_OK for this IID only
    std::wstring text;
    static LONG live;

    _ICountDerived* Derived() { return this; }
    _ICountOther* Other() { return &m_other; }
    IUnknown* Identity() { return static_cast<_ICountDerived*>(this); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;

    STDMETHODIMP SetText(BSTR value) override;
    STDMETHODIMP GetText(BSTR* value) override;
    STDMETHODIMP Fail(LONG hr, BSTR description) override;
    STDMETHODIMP Echo(VARIANT value, VARIANT* echoed) override;
    STDMETHODIMP GetOther(_ICountOther** other) override;
    STDMETHODIMP FailWith(_ICountOther* other, LONG hr) override;
    STDMETHODIMP get_Number(LONG* value) override;
    STDMETHODIMP put_Number(LONG value) override;
    STDMETHODIMP GuidData1(GUID guid, LONG* data1) override;
    STDMETHODIMP Defaults(LONG number, BSTR text, VARIANT missing, BSTR* joined) override;
    STDMETHODIMP Identity(IUnknown* object, IUnknown** same) override;

private:
    ~CountingObject();

    bool m_withOther;
    CountingOtherPart m_other;
};

// A class object for CountingObject, registered in the process for the span of the object.
class CountingClass : public testsupport::ClassObjectDouble {
public:
    CountingClass(REFCLSID clsid, bool withOther);
    ~CountingClass();

    CountingObject* last = nullptr; // the object made last (not counted)

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;

private:
    bool m_withOther;
    DWORD m_cookie = 0;
};

// The test's own reference to a new object, dropped at the end of the scope.
struct CountingRef {
    CountingObject* object;
    explicit CountingRef(bool withOther = true) : object(new CountingObject(withOther)) {}
    ~CountingRef() { object->Release(); }
    CountingObject* operator->() const { return object; }
    CountingRef(const CountingRef&) = delete;
    CountingRef& operator=(const CountingRef&) = delete;
};
