// Class objects held per apartment: an in-process server's taken once and held until cleared,
// the program's own (a test's double) used for one creation only, objects made as a holder's
// creation makes them, and nothing held used on another thread.
#include <gtest/gtest.h>

#include "ClassObjectCache.h"
#include "CountingObject.h"
#include "CountingTest_ptr.h"

namespace {

typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> UnknownHolder;
// The system's imaging factory: a class of an in-process server that every prefix registers.
const CLSID CLSID_SystemImaging = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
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

// A class object of the program itself (a test's double) serves one creation and is let go.
TEST(ClassObjectCache, AClassObjectOfTheProgramServesOneCreationAndIsNotHeld)
{
    const DWORD contexts[] = {CLSCTX_ALL, CLSCTX_INPROC_SERVER};
    for (DWORD context : contexts) {
        SCOPED_TRACE(context);
        const LONG live = CountingObject::live;
        ClassObjectCache cache;
        {
            TrackedClass tracked(CLSID_Cached, L"tracked");
            TwoLevels first;
            _ICountDerivedPtr second;
            EXPECT_EQ(S_OK, cache.CreateInstance(first, CLSID_Cached, context));
            EXPECT_EQ(tracked.registered, tracked.refs) << "not held";
            EXPECT_EQ(S_OK, cache.CreateInstance(second, CLSID_Cached, context));
            EXPECT_EQ(2, tracked.asked);
            ASSERT_TRUE(first != 0 && second != 0);
            EXPECT_NE(static_cast<IUnknown*>(first.GetInterfacePtr()), static_cast<IUnknown*>(second.GetInterfacePtr()));
            EXPECT_EQ(L"tracked", TextOf(second));
            // The lower level is filled as by the holder's own creation.
            EXPECT_EQ(L"other", std::wstring(static_cast<const wchar_t*>(
                                    static_cast<_ICountOtherPtr&>(first)->GetText())));
            EXPECT_EQ(live + 2, CountingObject::live);
        }
        // Revoked and gone: the cache never reaches it again.
        _ICountDerivedPtr after;
        EXPECT_EQ(REGDB_E_CLASSNOTREG, cache.CreateInstance(after, CLSID_Cached, context));
        EXPECT_EQ(live, CountingObject::live);
    }
}

// An in-process server's class object (the system's imaging factory) is held: a class object
// registered afterwards is used only once the cache was cleared.
TEST(ClassObjectCache, AnInProcessServersClassObjectIsHeldUntilCleared)
{
    ClassObjectCache cache;
    UnknownHolder object;
    ASSERT_EQ(S_OK, cache.CreateInstance(object, CLSID_SystemImaging, CLSCTX_ALL));
    {
        TrackedClass later(CLSID_SystemImaging, L"later");
        ASSERT_EQ(S_OK, cache.CreateInstance(object, CLSID_SystemImaging, CLSCTX_ALL));
        EXPECT_EQ(0, later.asked) << "the held class object made it";
        cache.Clear();
        const LONG live = CountingObject::live;
        ASSERT_EQ(S_OK, cache.CreateInstance(object, CLSID_SystemImaging, CLSCTX_ALL));
        EXPECT_EQ(1, later.asked);
        EXPECT_EQ(live + 1, CountingObject::live);
        object.Release();
        EXPECT_EQ(later.registered, later.refs) << "a class object of the program is not held";
    }
    ASSERT_EQ(S_OK, cache.CreateInstance(object, CLSID_SystemImaging, CLSCTX_ALL)) << "the server's again";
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

struct OtherApartment {
    ClassObjectCache* cache;
    HRESULT hr = E_UNEXPECTED;
    int asked = -1;
};

// Registers a double of the system class in this apartment only, then creates through the
// cache that holds the main apartment's class object.
DWORD WINAPI CreateInOtherApartment(void* parameter)
{
    OtherApartment& run = *static_cast<OtherApartment*>(parameter);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    {
        TrackedClass here(CLSID_SystemImaging, L"other apartment");
        UnknownHolder object;
        run.hr = run.cache->CreateInstance(object, CLSID_SystemImaging, CLSCTX_ALL);
        run.asked = here.asked;
    }
    CoUninitialize();
    return 0;
}

// On another thread the cache hands out nothing it holds: COM of that apartment answers.
TEST(ClassObjectCache, HoldsNothingForAnotherApartment)
{
    ClassObjectCache cache;
    UnknownHolder object;
    ASSERT_EQ(S_OK, cache.CreateInstance(object, CLSID_SystemImaging, CLSCTX_ALL));
    OtherApartment run{&cache};
    HANDLE thread = CreateThread(nullptr, 0, CreateInOtherApartment, &run, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    // The other thread makes no window and sends nothing to this one: waiting is safe.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(S_OK, run.hr);
    EXPECT_EQ(1, run.asked) << "that apartment's registered class object made it";
}

} // namespace
