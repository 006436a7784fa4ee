// The COM plumbing of the tests' hand-written doubles, written once: QueryInterface for the
// interfaces a double implements (with IUnknown, and IDispatch when one is dual), IDispatch
// answered as by an object the code reaches through its vtable alone, the three ways a double
// lives (owned by the test, uncounted or counted, or made with new and deleted at its last
// Release), and a class object for CoRegisterClassObject.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <type_traits>

namespace testsupport {

// IDispatch of a double the code calls through its vtable: no type information, no late binding.
template <class I>
class NoDispatch : public I {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

template <class I>
using DoubleBase = typename std::conditional<std::is_base_of<IDispatch, I>::value, NoDispatch<I>, I>::type;

// The interfaces of a double, each with its IDispatch answered as by NoDispatch. QueryInterface
// finds IUnknown as the first of them, each by its IID, and IDispatch as the first dual one.
template <class First, class... Rest>
class DoubleParts : public DoubleBase<First>, public DoubleBase<Rest>... {
protected:
    // The double as iid, or null when it does not answer for it.
    IUnknown* Part(REFIID iid)
    {
        if (iid == IID_IUnknown)
            return static_cast<First*>(this);
        IUnknown* found = nullptr;
        static_cast<void>((Find<First>(iid, found) || ... || Find<Rest>(iid, found)));
        return found;
    }

private:
    template <class I>
    bool Find(REFIID iid, IUnknown*& found)
    {
        if (iid == __uuidof(I) || (std::is_base_of<IDispatch, I>::value && iid == IID_IDispatch))
            found = static_cast<I*>(this);
        return found != nullptr;
    }
};

// QueryInterface's answer: object (null when it does not answer), with a reference when counted.
inline HRESULT HandOut(IUnknown* object, void** out, bool counted)
{
    if (!out)
        return E_POINTER;
    *out = object;
    if (!object)
        return E_NOINTERFACE;
    if (counted)
        object->AddRef();
    return S_OK;
}

// A double the test owns (a member or a local that outlives every use of it): no count is kept.
template <class... Is>
class OwnedDouble : public DoubleParts<Is...> {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return HandOut(this->Part(iid), out, false); }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};

// A double the test owns that counts the references it is given, from 1, so the test can see
// that the code let it go; never deleted by them.
template <class... Is>
class WatchedDouble : public DoubleParts<Is...> {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return HandOut(this->Part(iid), out, true); }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override { return --m_refs; }
    ULONG RefCount() const { return m_refs; }

private:
    ULONG m_refs = 1;
};

// An outer object of an aggregation, owned by the test: it answers IUnknown itself, counted as
// WatchedDouble counts, and asks the inner object it aggregates for anything else.
class OuterDouble : public WatchedDouble<IUnknown> {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown)
            return WatchedDouble::QueryInterface(iid, out);
        return inner ? inner->QueryInterface(iid, out) : E_NOINTERFACE;
    }

    IUnknown* inner = nullptr;
};

// A double made with new and handed out: counted from 1, deleted at its last Release.
template <class... Is>
class CountedDouble : public DoubleParts<Is...> {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override { return HandOut(this->Part(iid), out, true); }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    ULONG RefCount() const { return m_refs; }

protected:
    virtual ~CountedDouble() = default;

private:
    ULONG m_refs = 1;
};

// A class object the test owns and registers; what it makes is its subclass's CreateInstance.
class ClassObjectDouble : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        return HandOut(iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr, out, false);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

} // namespace testsupport
