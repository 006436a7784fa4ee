// The test server's objects reached as a host reaches them, through COM by CLSID: class
// objects, unloading, aggregation and the singleton.
#include <atlbase.h>
#include <ComDouble.h>
#include <gtest/gtest.h>

#include "AtlTestServer.h"
#include "TestServer.h"

namespace {

// Checks the test server's class factories and objects from the client side, partly through the
// DLL's own entry points in ServerDll and partly through COM activation, which needs the server to
// be registered. Reference counts and CanUnloadNow serve as the evidence: whatever a test takes
// must show up there and vanish on release. Aggregation is tried with an outer double whose own
// count reveals where the inner object's references go. This constant is a CLSID the server must
// refuse.
const CLSID CLSID_NotServed = {0x5e0d1a10, 0x7b1c, 0x4f0e, {0x9a, 0x31, 0x2d, 0x44, 0x61, 0x0b, 0x7c, 0xfe}};

class ServerObjects : public ::testing::Test {
protected:
    ServerDll server{L"atltestserver.dll"};
};

TEST_F(ServerObjects, ClassObjectsAreKeptPerClass)
{
    EXPECT_EQ(E_POINTER, server.GetClassObject(CLSID_MergedObject, IID_IClassFactory, NULL));
    // A non-null start value shows that the failing call really clears the out-pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, server.GetClassObject(CLSID_NotServed, IID_IClassFactory, &none));
    EXPECT_EQ(nullptr, none);

    CComPtr<IClassFactory> first, second;
    ASSERT_EQ(S_OK, server.GetClassObject(CLSID_MergedObject, IID_IClassFactory,
                                          reinterpret_cast<void**>(&first)));
    ASSERT_EQ(S_OK, server.GetClassObject(CLSID_MergedObject, IID_IClassFactory,
                                          reinterpret_cast<void**>(&second)));
    // Both requests must yield the same class object, not merely equal ones.
    EXPECT_EQ(first.p, second.p);
}

TEST_F(ServerObjects, CanUnloadOnlyWhenNothingHoldsTheModule)
{
    // The baseline: a hold left over from earlier would make the later S_FALSE results
    // meaningless.
    ASSERT_EQ(S_OK, server.CanUnloadNow());

    // Each row leaves exactly one kind of hold in place, so S_FALSE can be put down to that hold
    // alone.
    const struct {
        const char* what;
        CLSID clsid;
        bool lockServer;
        bool keepClassObject;
        bool keepObject;
    } holders[] = {
        {"a live object", CLSID_MergedObject, false, false, true},
        {"a server lock", CLSID_MergedObject, true, false, false},
        {"a held class object", CLSID_AggregatableObject, false, true, false},
        {"a held singleton", CLSID_SingletonObject, false, false, true},
    };
    for (const auto& h : holders) {
        CComPtr<IClassFactory> cf;
        ASSERT_EQ(S_OK, CoGetClassObject(h.clsid, CLSCTX_INPROC_SERVER, NULL, IID_IClassFactory,
                                         reinterpret_cast<void**>(&cf)));
        CComPtr<IUnknown> object;
        if (h.keepObject) {
            ASSERT_EQ(S_OK, cf->CreateInstance(NULL, IID_IUnknown, reinterpret_cast<void**>(&object)));
        }
        if (h.lockServer)
            cf->LockServer(TRUE);
        // A held class object keeps the module loaded too, so it is dropped unless it is what the
        // row tests.
        if (!h.keepClassObject)
            cf.Release();
        EXPECT_EQ(S_FALSE, server.CanUnloadNow()) << h.what;

        object.Release();
        // The lock outlived the factory it was taken through, so a factory is fetched again to
        // undo it; the lock belongs to the module, not to one pointer.
        if (h.lockServer) {
            CoGetClassObject(h.clsid, CLSCTX_INPROC_SERVER, NULL, IID_IClassFactory,
                             reinterpret_cast<void**>(&cf));
            cf->LockServer(FALSE);
        }
        cf.Release();
        EXPECT_EQ(S_OK, server.CanUnloadNow()) << h.what << " released";
    }
}

TEST_F(ServerObjects, AggregatedObjectCountsOnItsOuterObject)
{
    testsupport::OuterDouble outer;
    // With an outer object, creation must ask for IUnknown; the result is the inner object's own
    // unknown, which the outer keeps for forwarding queries.
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_AggregatableObject, &outer, CLSCTX_INPROC_SERVER,
                                     IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
    ITestSecond* second = NULL;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_ITestSecond, reinterpret_cast<void**>(&second)));
    // The outer's count goes from 1 to 2, so the interface counts on the outer and not on the
    // inner object.
    EXPECT_EQ(2u, outer.RefCount());
    long twice = 0;
    EXPECT_EQ(S_OK, second->Twice(4, &twice));
    EXPECT_EQ(8, twice);

    IUnknown* identity = NULL;
    ASSERT_EQ(S_OK, second->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    // Any interface of the aggregate must lead back to the outer's IUnknown, as COM identity
    // requires.
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity);
    identity->Release();
    second->Release();
    EXPECT_EQ(1u, outer.RefCount());
    // The outer held the only reference to the inner object, so this release destroys it and the
    // module can unload.
    EXPECT_EQ(0u, outer.inner->Release());
    EXPECT_EQ(S_OK, server.CanUnloadNow());
}

TEST_F(ServerObjects, OuterObjectsMayAskForIUnknownOnly)
{
    testsupport::OuterDouble outer;
    // The first row is refused for the interface asked for, the second for the class, since its
    // request for IUnknown would otherwise be in order.
    const struct {
        const char* what;
        CLSID clsid;
        IID iid;
    } refused[] = {
        {"aggregatable class, other interface", CLSID_AggregatableObject, IID_ITestSecond},
        {"singleton", CLSID_SingletonObject, IID_IUnknown},
    };
    for (const auto& r : refused) {
        CComPtr<IClassFactory> cf;
        ASSERT_EQ(S_OK, CoGetClassObject(r.clsid, CLSCTX_INPROC_SERVER, NULL, IID_IClassFactory,
                                         reinterpret_cast<void**>(&cf)));
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(CLASS_E_NOAGGREGATION, cf->CreateInstance(&outer, r.iid, &p)) << r.what;
        EXPECT_EQ(nullptr, p) << r.what;
        EXPECT_EQ(E_POINTER, cf->CreateInstance(NULL, IID_IUnknown, NULL)) << r.what;
    }
    // The refused creations must not leave a reference on the outer object.
    EXPECT_EQ(1u, outer.RefCount());
}

TEST_F(ServerObjects, SingletonIsOneInstanceAcrossCreations)
{
    CComPtr<ITestThird> first, second;
    ASSERT_EQ(S_OK, first.CoCreateInstance(CLSID_SingletonObject, NULL, CLSCTX_INPROC_SERVER));
    ASSERT_EQ(S_OK, second.CoCreateInstance(CLSID_SingletonObject, NULL, CLSCTX_INPROC_SERVER));
    EXPECT_TRUE(first.IsEqualObject(second));
    long a = 0, b = 0;
    first->Shared(&a);
    second->Shared(&b);
    // The second call sees the first one's increment, whatever the counter held before: if a is 5,
    // b is 6.
    EXPECT_EQ(a + 1, b);
}

// A class with one dual interface answers IDispatch from the registered type library alone.
TEST_F(ServerObjects, PlainDispatchWorksOverTheRegisteredTypeLibrary)
{
    CComPtr<IDispatch> disp;
    ASSERT_EQ(S_OK, disp.CoCreateInstance(CLSID_AggregatableObject, NULL, CLSCTX_INPROC_SERVER));
    UINT count = 0;
    EXPECT_EQ(S_OK, disp->GetTypeInfoCount(&count));
    EXPECT_EQ(1u, count);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    // Only index 0 exists when the count is 1; the start value 1 in info shows that the failure
    // clears it.
    EXPECT_EQ(DISP_E_BADINDEX, disp->GetTypeInfo(1, 0, &info));
    EXPECT_EQ(nullptr, info);

    LPOLESTR name = const_cast<LPOLESTR>(L"Twice");
    // A recognisable value, to prove that the two rejected calls leave id alone.
    DISPID id = 0x7777;
    EXPECT_EQ(E_INVALIDARG, disp->GetIDsOfNames(IID_NULL, &name, 0, 0x408, &id));
    EXPECT_EQ(E_INVALIDARG, disp->GetIDsOfNames(IID_NULL, NULL, 1, 0x408, &id));
    EXPECT_EQ(0x7777, id);
    ASSERT_EQ(S_OK, disp->GetIDsOfNames(IID_NULL, &name, 1, 0x408, &id));
    EXPECT_EQ(4, id);

    // The 21L is passed as the single unnamed argument, and the method's out-parameter comes back
    // in result: 2 * 21 = 42 as VT_I4.
    CComVariant arg(21L), result;
    DISPPARAMS params = {&arg, NULL, 1, 0};
    EXPECT_EQ(S_OK, disp->Invoke(id, IID_NULL, 0x408, DISPATCH_METHOD, &params, &result, NULL, NULL));
    EXPECT_EQ(VT_I4, result.vt);
    EXPECT_EQ(42, result.lVal);
}

}  // namespace
