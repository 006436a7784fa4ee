// Class objects held per apartment: taken from COM once per class, made with as a holder's
// creation would, never used on another thread, a class object registered later taken after a
// Clear, and nothing held once the cache is cleared or gone.
#include <gtest/gtest.h>

#include "ClassObjectCache.h"
#include "CountingObject.h"
#include "CountingTest_ptr.h"

namespace {

// The top interface with another interface of the object queried below it.
typedef _Intrf_Ptr<_CountDerivedPTR<Queried<_ICountOtherPtr>>, _ICountDerived> TwoLevels;

const CLSID CLSID_Cached = {0x5e0c7a11, 0x3f1b, 0x4c55, {0x9a, 0x0e, 0x2b, 0x7d, 0x1c, 0x9e, 0x4c, 0x02}};
const CLSID CLSID_NowhereCached = {0x5e0c7a12, 0x3f1b, 0x4c55, {0x9a, 0x0e, 0x2b, 0x7d, 0x1c, 0x9e, 0x4c, 0x03}};

// A class object registered in this apartment that counts its references and how often COM
// asked it for IClassFactory (once per lookup); its objects carry its tag as their text.
class TrackedClass : public IClassFactory {
public:
    TrackedClass(REFCLSID clsid, const wchar_t* tag) : m_tag(tag)
    {
        EXPECT_EQ(S_OK, CoRegisterClassObject(clsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie));
        registered = refs;
    }
    ~TrackedClass() { Revoke(); }
    void Revoke()
    {
        if (m_cookie)
            CoRevokeClassObject(m_cookie);
        m_cookie = 0;
    }

    LONG refs = 0;
    LONG registered = 0;   // the references COM's registration holds
    int asked = 0;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory)
            return E_NOINTERFACE;
        if (riid == IID_IClassFactory)
            ++asked;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        CountingObject* object = new CountingObject(true);
        object->SetText(_bstr_t(m_tag));
        const HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    const wchar_t* m_tag;
    DWORD m_cookie = 0;
};

std::wstring TextOf(_ICountDerivedPtr& object)
{
    return object != 0 ? static_cast<const wchar_t*>(object->GetText()) : L"(none)";
}

TEST(ClassObjectCache, TakesTheClassObjectOnceAndMakesWithItAsTheHolderWould)
{
    const DWORD contexts[] = {CLSCTX_ALL, CLSCTX_INPROC_SERVER};
    for (DWORD context : contexts) {
        SCOPED_TRACE(context);
        TrackedClass tracked(CLSID_Cached, L"tracked");
        const LONG live = CountingObject::live;
        {
            ClassObjectCache cache;
            TwoLevels first;
            _ICountDerivedPtr second, third;
            EXPECT_EQ(S_OK, cache.CreateInstance(first, CLSID_Cached, context));
            EXPECT_EQ(S_OK, cache.CreateInstance(second, CLSID_Cached, context));
            EXPECT_EQ(S_OK, cache.CreateInstance(third, CLSID_Cached, context));
            EXPECT_EQ(1, tracked.asked) << "one lookup for three objects";
            ASSERT_TRUE(first != 0 && second != 0 && third != 0);
            EXPECT_NE(static_cast<IUnknown*>(first.GetInterfacePtr()), static_cast<IUnknown*>(second.GetInterfacePtr()));
            EXPECT_EQ(L"tracked", TextOf(third));
            // The lower level is filled as by the holder's own creation.
            EXPECT_EQ(L"other", std::wstring(static_cast<const wchar_t*>(
                                    static_cast<_ICountOtherPtr&>(first)->GetText())));
            EXPECT_EQ(live + 3, CountingObject::live);
            EXPECT_GT(tracked.refs, tracked.registered) << "the cache holds the class object";
        }
        EXPECT_EQ(live, CountingObject::live);
        EXPECT_EQ(tracked.registered, tracked.refs) << "nothing held once the cache is gone";
    }
}

TEST(ClassObjectCache, FailsAsTheHolderWould)
{
    ClassObjectCache cache;
    _ICountDerivedPtr object;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, cache.CreateInstance(object, CLSID_NowhereCached, CLSCTX_ALL));
    EXPECT_TRUE(object == 0);
    TrackedClass tracked(CLSID_NowhereCached, L"late");
    EXPECT_EQ(S_OK, cache.CreateInstance(object, CLSID_NowhereCached, CLSCTX_ALL)) << "a failure is not held";
    EXPECT_EQ(L"late", TextOf(object));
}

TEST(ClassObjectCache, AClassObjectRegisteredLaterWinsAfterAClear)
{
    ClassObjectCache cache;
    _ICountDerivedPtr object;
    TrackedClass first(CLSID_Cached, L"first");
    ASSERT_EQ(S_OK, cache.CreateInstance(object, CLSID_Cached, CLSCTX_ALL));
    first.Revoke();
    TrackedClass second(CLSID_Cached, L"second");
    ASSERT_EQ(S_OK, cache.CreateInstance(object, CLSID_Cached, CLSCTX_ALL));
    EXPECT_EQ(L"first", TextOf(object)) << "held until cleared";
    cache.Clear();
    EXPECT_EQ(0, first.refs) << "revoked and cleared: nobody holds it";
    ASSERT_EQ(S_OK, cache.CreateInstance(object, CLSID_Cached, CLSCTX_ALL));
    EXPECT_EQ(L"second", TextOf(object));
}

struct OtherApartment {
    ClassObjectCache* cache;
    HRESULT hr = E_UNEXPECTED;
    bool made = false;
};

DWORD WINAPI CreateInOtherApartment(void* parameter)
{
    OtherApartment& run = *static_cast<OtherApartment*>(parameter);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    {
        _ICountDerivedPtr object;
        run.hr = run.cache->CreateInstance(object, CLSID_Cached, CLSCTX_ALL);
        run.made = object != 0;
    }
    CoUninitialize();
    return 0;
}

// The class object is registered in this apartment only: on another thread the cache must not
// hand out the one it holds, and COM there knows no such class.
TEST(ClassObjectCache, HoldsNothingForAnotherApartment)
{
    TrackedClass tracked(CLSID_Cached, L"here");
    ClassObjectCache cache;
    _ICountDerivedPtr object;
    ASSERT_EQ(S_OK, cache.CreateInstance(object, CLSID_Cached, CLSCTX_ALL));
    OtherApartment run{&cache};
    HANDLE thread = CreateThread(nullptr, 0, CreateInOtherApartment, &run, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    // The other thread makes no window and sends nothing to this one: waiting is safe.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, run.hr);
    EXPECT_FALSE(run.made);
    EXPECT_EQ(1, tracked.asked) << "the other thread did not use this apartment's class object";
}

} // namespace
