// The object model in one process: the module's class-object cache and lock count, the
// creators (final construction, failures, exceptions), aggregation, COM maps and the
// singleton class factory.
#include <atlbase.h>
#include <atlcom.h>
#include <ComDouble.h>
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

// Drives the ATL object model inside the test program, without registration: a map of four classes
// is given to _Module, class factories are fetched from it, and objects are created alone or
// inside an outer object. The test classes write their life events to one global journal, which
// also carries the failures a test wants to provoke, so a test sets the journal first, creates,
// and then reads the counters. SetUp starts each test with a new journal and an initialised
// module; TearDown ends the module and expects no locks left. The last test uses neither the
// fixture nor the journal.
CComModule _Module;

namespace {

const CLSID CLSID_Plain = {0x5e0d1a10, 0x7b1c, 0x4f0e, {0x9a, 0x31, 0x2d, 0x44, 0x61, 0x0b, 0x7c, 0x01}};
const CLSID CLSID_Solo = {0x5e0d1a10, 0x7b1c, 0x4f0e, {0x9a, 0x31, 0x2d, 0x44, 0x61, 0x0b, 0x7c, 0x02}};
const CLSID CLSID_Single = {0x5e0d1a10, 0x7b1c, 0x4f0e, {0x9a, 0x31, 0x2d, 0x44, 0x61, 0x0b, 0x7c, 0x03}};
const CLSID CLSID_Poly = {0x5e0d1a10, 0x7b1c, 0x4f0e, {0x9a, 0x31, 0x2d, 0x44, 0x61, 0x0b, 0x7c, 0x04}};
// Has no entry in the object map, so a lookup must fail.
const CLSID CLSID_Unknown = {0x5e0d1a10, 0x7b1c, 0x4f0e, {0x9a, 0x31, 0x2d, 0x44, 0x61, 0x0b, 0x7c, 0xff}};

// What the object model did to the test classes' instances.
struct Journal {
    int constructed = 0;
    int destroyed = 0;
    int finalReleased = 0;
    int lastReleases = 0;  // releases that took the count from 1 to 0
    // Stays -1 when FinalConstruct has not run, a value no reference count takes.
    long refDuringFinalConstruct = -1;
    // Returned by FinalConstruct, so a failure code here makes the creation fail with that code.
    HRESULT finalConstructResult = S_OK;
    bool throwInConstructor = false;
    bool throwInFinalConstruct = false;
};
// Global because the class factories build the objects themselves and offer no way to pass a
// test's state in.
Journal journal;

// Two persistence interfaces that share IPersist, so that the map has to say which part
// answers IPersist.
#define PERSIST_STUBS(cls)                                                              \
    STDMETHOD(GetClassID)(CLSID* clsid) { *clsid = cls; return S_OK; }                  \
    STDMETHOD(IsDirty)() { return S_FALSE; }                                            \
    STDMETHOD(Load)(IStream*) { return E_NOTIMPL; }                                     \
    STDMETHOD(Save)(IStream*, BOOL) { return E_NOTIMPL; }                               \
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER*) { return E_NOTIMPL; }                        \
    STDMETHOD(Load)(LPCOLESTR, DWORD) { return E_NOTIMPL; }                             \
    STDMETHOD(Save)(LPCOLESTR, BOOL) { return E_NOTIMPL; }                              \
    STDMETHOD(SaveCompleted)(LPCOLESTR) { return E_NOTIMPL; }                           \
    STDMETHOD(GetCurFile)(LPOLESTR*) { return E_NOTIMPL; }

// T is the class that derives from this one. FinalConstruct needs it to reach GetUnknown, which
// comes from the COM map in T. T also supplies the persistence methods, through PERSIST_STUBS.
template <class T>
class ATL_NO_VTABLE JournalledObject : public CComObjectRootEx<CComSingleThreadModel>,
                                       public IPersistStream,
                                       public IPersistFile {
public:
    JournalledObject()
    {
        // Throws before the count goes up. C++ runs no destructor for an object whose constructor
        // threw, so such an attempt shows in neither constructed nor destroyed.
        if (journal.throwInConstructor)
            throw std::bad_alloc();
        ++journal.constructed;
    }
    ~JournalledObject() { ++journal.destroyed; }

    HRESULT FinalConstruct()
    {
        journal.refDuringFinalConstruct = m_dwRef;
        // A reference taken and dropped here must not destroy the half-made object.
        IPersist* self = NULL;
        // With the creator holding the count at 1, the query raises it to 2 and the release brings
        // it back to 1. From a count of 0 the same release would reach zero and delete the object
        // while it is still being made.
        if (SUCCEEDED(static_cast<T*>(this)->GetUnknown()->QueryInterface(
                IID_IPersist, reinterpret_cast<void**>(&self))))
            self->Release();
        if (journal.throwInFinalConstruct)
            throw std::runtime_error("final construction");
        return journal.finalConstructResult;
    }
    void FinalRelease() { ++journal.finalReleased; }
    // Hides the root's: the way a class acts on its last release.
    ULONG InternalRelease()
    {
        // Read before the base class decrements, so 1 means that this release takes the count to
        // 0.
        if (m_dwRef == 1)
            ++journal.lastReleases;
        return CComObjectRootEx<CComSingleThreadModel>::InternalRelease();
    }
};

// Can be created alone or aggregated, which is the default of CComCoClass. Its map answers
// IPersist through IPersistFile although IPersistStream comes first, so a test can tell the chosen
// part from the first one.
class ATL_NO_VTABLE CPlain : public JournalledObject<CPlain>,
                             public CComCoClass<CPlain, &CLSID_Plain> {
public:
    DECLARE_NO_REGISTRY()
    BEGIN_COM_MAP(CPlain)
        COM_INTERFACE_ENTRY(IPersistStream)
        COM_INTERFACE_ENTRY(IPersistFile)
        COM_INTERFACE_ENTRY2(IPersist, IPersistFile)
    END_COM_MAP()
    PERSIST_STUBS(CLSID_Plain)
};

// Refuses an outer object, whatever interface is asked for.
class ATL_NO_VTABLE CSolo : public JournalledObject<CSolo>,
                            public CComCoClass<CSolo, &CLSID_Solo> {
public:
    DECLARE_NO_REGISTRY()
    DECLARE_NOT_AGGREGATABLE(CSolo)
    BEGIN_COM_MAP(CSolo)
        COM_INTERFACE_ENTRY(IPersistStream)
        COM_INTERFACE_ENTRY(IPersistFile)
        COM_INTERFACE_ENTRY2(IPersist, IPersistStream)
    END_COM_MAP()
    PERSIST_STUBS(CLSID_Solo)
};

// One object type serves both the aggregated and the standalone case, where CPlain uses a separate
// type for each.
class ATL_NO_VTABLE CPoly : public JournalledObject<CPoly>, public CComCoClass<CPoly, &CLSID_Poly> {
public:
    DECLARE_NO_REGISTRY()
    DECLARE_POLY_AGGREGATABLE(CPoly)
    BEGIN_COM_MAP(CPoly)
        COM_INTERFACE_ENTRY(IPersistStream)
        COM_INTERFACE_ENTRY(IPersistFile)
        COM_INTERFACE_ENTRY2(IPersist, IPersistStream)
    END_COM_MAP()
    PERSIST_STUBS(CLSID_Poly)
};
#undef PERSIST_STUBS

// Keeps its journal entries itself instead of using JournalledObject. Its class factory owns the
// only instance and hands that out on every request.
class ATL_NO_VTABLE CSingle : public CComObjectRootEx<CComSingleThreadModel>,
                              public CComCoClass<CSingle, &CLSID_Single>,
                              public IPersist {
public:
    DECLARE_NO_REGISTRY()
    DECLARE_CLASSFACTORY_SINGLETON(CSingle)
    BEGIN_COM_MAP(CSingle)
        COM_INTERFACE_ENTRY(IPersist)
    END_COM_MAP()

    CSingle() { ++journal.constructed; }
    ~CSingle() { ++journal.destroyed; }
    HRESULT FinalConstruct()
    {
        // A bad_alloc, unlike the runtime_error in JournalledObject, so the caller sees
        // E_OUTOFMEMORY here and E_FAIL there.
        if (journal.throwInFinalConstruct)
            throw std::bad_alloc();
        return journal.finalConstructResult;
    }
    void FinalRelease() { ++journal.finalReleased; }
    STDMETHOD(GetClassID)(CLSID* clsid) { *clsid = CLSID_Single; return S_OK; }
};

BEGIN_OBJECT_MAP(TestObjectMap)
    OBJECT_ENTRY(CLSID_Plain, CPlain)
    OBJECT_ENTRY(CLSID_Solo, CSolo)
    OBJECT_ENTRY(CLSID_Single, CSingle)
    OBJECT_ENTRY(CLSID_Poly, CPoly)
END_OBJECT_MAP()

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears both the counters and any failure that the previous test had switched on.
        journal = Journal();
        _Module.Init(TestObjectMap, GetModuleHandle(NULL));
    }
    void TearDown() override
    {
        // Lets the cached class objects go before the count is checked. Some tests have already
        // called Term themselves, so this can be the second call. The test body's smart pointers
        // are gone by now.
        _Module.Term();
        EXPECT_EQ(0, _Module.GetLockCount());
    }

    // The result holds a reference that counts in the module. Used as a temporary, as in
    // Factory(x)->CreateInstance(...), it is released at the end of the full expression and leaves
    // the lock count as it was.
    CComPtr<IClassFactory> Factory(REFCLSID clsid)
    {
        CComPtr<IClassFactory> cf;
        EXPECT_EQ(S_OK, _Module.GetClassObject(clsid, IID_IClassFactory,
                                               reinterpret_cast<void**>(&cf)));
        return cf;
    }
};

TEST_F(ObjectModel, ClassObjectLookup)
{
    EXPECT_EQ(E_POINTER, _Module.GetClassObject(CLSID_Plain, IID_IClassFactory, NULL));

    // A non-null marker, used throughout these tests: only a call that clears its output on
    // failure turns it into null.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, _Module.GetClassObject(CLSID_Unknown, IID_IUnknown, &none));
    EXPECT_EQ(nullptr, none);

    IStream* wrong = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(E_NOINTERFACE, _Module.GetClassObject(CLSID_Plain, IID_IStream,
                                                    reinterpret_cast<void**>(&wrong)));
    EXPECT_EQ(nullptr, wrong);

    // One class object per entry, kept between requests.
    CComPtr<IClassFactory> first = Factory(CLSID_Plain);
    CComPtr<IClassFactory> second = Factory(CLSID_Plain);
    EXPECT_EQ(first.p, second.p);
    EXPECT_NE(first.p, Factory(CLSID_Solo).p);
}

TEST_F(ObjectModel, LockCountFollowsObjectsServerLocksAndHeldClassObjects)
{
    CComPtr<IClassFactory> cf = Factory(CLSID_Plain);
    EXPECT_EQ(1, _Module.GetLockCount()) << "a class object held outside the map";
    EXPECT_EQ(S_FALSE, _Module.DllCanUnloadNow());

    CComPtr<IPersist> object;
    ASSERT_EQ(S_OK, cf->CreateInstance(NULL, IID_IPersist, reinterpret_cast<void**>(&object)));
    // One for the held class object and one for the new object; the server lock below makes it 3.
    // Releasing cf and object then takes away two.
    EXPECT_EQ(2, _Module.GetLockCount());
    cf->LockServer(TRUE);
    EXPECT_EQ(3, _Module.GetLockCount());
    cf.Release();
    object.Release();
    EXPECT_EQ(1, _Module.GetLockCount()) << "the server lock alone";

    // The lock belongs to the module and not to the pointer it was taken through, so a newly
    // fetched class object can undo it.
    Factory(CLSID_Plain)->LockServer(FALSE);
    EXPECT_EQ(0, _Module.GetLockCount());
    EXPECT_EQ(S_OK, _Module.DllCanUnloadNow());
}

TEST_F(ObjectModel, CreationArgumentsAreChecked)
{
    CComPtr<IClassFactory> cf = Factory(CLSID_Plain);
    EXPECT_EQ(E_POINTER, cf->CreateInstance(NULL, IID_IPersist, NULL));

    testsupport::OuterDouble outer;
    void* p = reinterpret_cast<void*>(1);
    // CPlain can be aggregated, but an aggregated creation must ask for IUnknown, so this fails
    // because of the interface id.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, cf->CreateInstance(&outer, IID_IPersist, &p));
    EXPECT_EQ(nullptr, p);

    p = reinterpret_cast<void*>(1);
    // Here the interface id is right and the class itself refuses the outer object.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, Factory(CLSID_Solo)->CreateInstance(&outer, IID_IUnknown, &p));
    EXPECT_EQ(nullptr, p);
    // The requests were turned down before any constructor ran.
    EXPECT_EQ(0, journal.constructed);
}

TEST_F(ObjectModel, FinalConstructRunsWithTheCountHeldAtOne)
{
    CComPtr<IPersist> object;
    ASSERT_EQ(S_OK, Factory(CLSID_Plain)->CreateInstance(NULL, IID_IPersist,
                                                         reinterpret_cast<void**>(&object)));
    EXPECT_EQ(1, journal.refDuringFinalConstruct);
    // FinalConstruct's own reference goes from 2 to 1 and is not counted. The one counted is the
    // creator dropping its hold from 1 to 0.
    EXPECT_EQ(1, journal.lastReleases) << "the count drops back through the class's release";
    // The creator's drop to zero must not end the object: neither FinalRelease nor the destructor
    // may run at this point.
    EXPECT_EQ(0, journal.finalReleased);

    object.Release();
    // The second time the count goes from 1 to 0 is the real end, through object.Release().
    EXPECT_EQ(2, journal.lastReleases);
    EXPECT_EQ(1, journal.finalReleased);
    EXPECT_EQ(1, journal.destroyed);
}

TEST_F(ObjectModel, FailedCreationsLeaveNothingBehind)
{
    // Each row provokes one failure, and destroyed is the number of destructor runs expected. It
    // is 0 only where the constructor throws, since no complete object ever existed. A bad_alloc
    // becomes E_OUTOFMEMORY and any other exception shown here E_FAIL. In the last row
    // construction succeeds and only the final query fails, so the finished object has to be
    // destroyed again.
    struct Case {
        const char* what;
        HRESULT finalConstructResult;
        bool throwInConstructor;
        bool throwInFinalConstruct;
        REFIID riid;
        HRESULT expected;
        int destroyed;
    } cases[] = {
        {"final construction fails", E_ACCESSDENIED, false, false, IID_IPersist, E_ACCESSDENIED, 1},
        {"final construction throws", S_OK, false, true, IID_IPersist, E_FAIL, 1},
        {"constructor throws", S_OK, true, false, IID_IPersist, E_OUTOFMEMORY, 0},
        {"interface not answered", S_OK, false, false, IID_IStream, E_NOINTERFACE, 1},
    };
    CComPtr<IClassFactory> cf = Factory(CLSID_Plain);
    for (const Case& c : cases) {
        // Reset for each row, or the destroyed counts would add up and earlier failures would stay
        // switched on.
        journal = Journal();
        journal.finalConstructResult = c.finalConstructResult;
        journal.throwInConstructor = c.throwInConstructor;
        journal.throwInFinalConstruct = c.throwInFinalConstruct;
        void* p = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.expected, cf->CreateInstance(NULL, c.riid, &p)) << c.what;
        EXPECT_EQ(nullptr, p) << c.what;
        EXPECT_EQ(c.destroyed, journal.destroyed) << c.what;
        EXPECT_EQ(1, _Module.GetLockCount()) << c.what << ": only the held class object";
    }
}

TEST_F(ObjectModel, ComMapAnswersInOrderWithTheFirstEntryAsIdentity)
{
    CComObject<CPlain>* object = NULL;
    ASSERT_EQ(S_OK, CComObject<CPlain>::CreateInstance(&object));
    // CreateInstance returns the object with a count of zero. This pointer takes the first
    // reference, so the object dies with it and must not be used after that.
    CComPtr<IUnknown> hold(object->GetUnknown());

    IUnknown* identity = NULL;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    // The object holds an IUnknown in each interface it derives from, so the cast has to go
    // through a named base. The first map entry, IPersistStream, supplies the identity.
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IPersistStream*>(object)), identity);
    identity->Release();

    // IPersist through the part the map names, though both parts derive from it.
    IPersist* persist = NULL;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)));
    EXPECT_EQ(static_cast<IPersist*>(static_cast<IPersistFile*>(object)), persist);
    persist->Release();

    IStream* none = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(IID_IStream, reinterpret_cast<void**>(&none)));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(E_POINTER, object->QueryInterface(IID_IPersist, NULL));
}

TEST_F(ObjectModel, AggregatedObjectDelegatesToItsOuterObject)
{
    // Stands in for the outer object. Its inner pointer is filled by the creation below, and later
    // queries for IPersist are answered through it.
    testsupport::OuterDouble outer;
    ASSERT_EQ(S_OK, Factory(CLSID_Plain)->CreateInstance(&outer, IID_IUnknown,
                                                         reinterpret_cast<void**>(&outer.inner)));
    // Creating the inner object must leave no reference on the outer one, otherwise the two would
    // keep each other alive.
    EXPECT_EQ(1u, outer.RefCount());

    IPersist* persist = NULL;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)));
    EXPECT_EQ(2u, outer.RefCount()) << "the inner object's interface counts on the outer object";

    IUnknown* identity = NULL;
    ASSERT_EQ(S_OK, persist->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
    // Asked through an inner interface, the identity is that of the outer object, so clients see a
    // single object.
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity);
    identity->Release();
    persist->Release();
    EXPECT_EQ(1u, outer.RefCount());

    // The inner object's own IUnknown answers for itself.
    IUnknown* inner = NULL;
    ASSERT_EQ(S_OK, outer.inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&inner)));
    // This is the one interface that does not delegate. The outer object needs it to control the
    // inner object's life without counting on itself.
    EXPECT_EQ(outer.inner, inner);
    inner->Release();

    // Only one reference to the inner object is left, so this release returns 0 and destroys it,
    // while the outer object is still there.
    EXPECT_EQ(0u, outer.inner->Release());
    EXPECT_EQ(1, journal.destroyed);
    EXPECT_EQ(1, journal.finalReleased);
}

TEST_F(ObjectModel, PolyObjectServesAloneAndAggregated)
{
    CComPtr<IClassFactory> cf = Factory(CLSID_Poly);
    CComPtr<IPersist> alone;
    ASSERT_EQ(S_OK, cf->CreateInstance(NULL, IID_IPersist, reinterpret_cast<void**>(&alone)));
    CComQIPtr<IUnknown> aloneIdentity(alone);
    CComPtr<IUnknown> aloneIdentityAgain;
    alone->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&aloneIdentityAgain));
    // Two separate queries must give the same pointer, as COM's identity rule demands.
    EXPECT_EQ(aloneIdentity.p, aloneIdentityAgain.p);

    testsupport::OuterDouble outer;
    ASSERT_EQ(S_OK, cf->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
    IPersist* persist = NULL;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)));
    // The same class now counts on the outer object: 1 of its own plus 1 for persist.
    EXPECT_EQ(2u, outer.RefCount());
    persist->Release();
    outer.inner->Release();
    alone.Release();
    aloneIdentity.Release();
    aloneIdentityAgain.Release();
    // The standalone object and the aggregated one. All three pointers to the standalone object
    // had to go first.
    EXPECT_EQ(2, journal.destroyed);
}

TEST_F(ObjectModel, SingletonHandsOutOneInstanceThatCountsInTheModule)
{
    CComPtr<IClassFactory> cf = Factory(CLSID_Single);
    // The instance is made when the class object is, so the two CreateInstance calls below add
    // nothing to the count.
    EXPECT_EQ(1, journal.constructed) << "built with its class object";

    IPersist* first = NULL;
    IPersist* second = NULL;
    ASSERT_EQ(S_OK, cf->CreateInstance(NULL, IID_IPersist, reinterpret_cast<void**>(&first)));
    ASSERT_EQ(S_OK, cf->CreateInstance(NULL, IID_IPersist, reinterpret_cast<void**>(&second)));
    EXPECT_EQ(first, second);
    EXPECT_EQ(1, journal.constructed);

    // The instance keeps no count of its own: its references are module locks. With cf, first and
    // second held there are 3, AddRef answers 4, and the four releases below bring the count back
    // to 0.
    LONG locks = _Module.GetLockCount();
    EXPECT_EQ(static_cast<ULONG>(locks + 1), first->AddRef()) << "AddRef answers the module's lock count";
    first->Release();
    first->Release();
    second->Release();
    cf.Release();
    EXPECT_EQ(0, _Module.GetLockCount());
    EXPECT_EQ(0, journal.destroyed) << "the instance lives as long as its class object";

    void* p = reinterpret_cast<void*>(1);
    testsupport::OuterDouble outer;
    // A shared instance cannot belong to one outer object, so aggregation is refused.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, Factory(CLSID_Single)->CreateInstance(&outer, IID_IUnknown, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_POINTER, Factory(CLSID_Single)->CreateInstance(NULL, IID_IPersist, NULL));

    // Drops the cached class object and with it the instance, which explains the counts of 1
    // below.
    _Module.Term();
    EXPECT_EQ(1, journal.destroyed);
    EXPECT_EQ(1, journal.finalReleased);
}

TEST_F(ObjectModel, SingletonKeepsAFailedFinalConstruction)
{
    journal.finalConstructResult = E_ACCESSDENIED;
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_ACCESSDENIED, Factory(CLSID_Single)->CreateInstance(NULL, IID_IPersist, &p));
    EXPECT_EQ(nullptr, p);
    journal.finalConstructResult = S_OK;
    // The class object is cached along with the result of its one construction. FinalConstruct
    // does not run again, so clearing the failure in the journal changes nothing.
    EXPECT_EQ(E_ACCESSDENIED, Factory(CLSID_Single)->CreateInstance(NULL, IID_IPersist, &p));
}

TEST_F(ObjectModel, SingletonThatThrowsIsBuiltAnewOnTheNextRequest)
{
    journal.throwInFinalConstruct = true;
    IClassFactory* cf = reinterpret_cast<IClassFactory*>(1);
    // The exception comes up while the class object is being built, so GetClassObject itself fails
    // and CreateInstance is never reached.
    EXPECT_EQ(E_OUTOFMEMORY,
              _Module.GetClassObject(CLSID_Single, IID_IClassFactory, reinterpret_cast<void**>(&cf)));
    EXPECT_EQ(nullptr, cf);
    EXPECT_EQ(journal.constructed, journal.destroyed) << "nothing remains";

    journal.throwInFinalConstruct = false;
    CComPtr<IPersist> instance;
    // Unlike a failure code, an exception leaves no class object in the cache, so this request
    // builds a new one and succeeds.
    EXPECT_EQ(S_OK, Factory(CLSID_Single)->CreateInstance(NULL, IID_IPersist,
                                                          reinterpret_cast<void**>(&instance)));
}

TEST_F(ObjectModel, SingletonIsDisconnectedWhenItsClassObjectGoes)
{
    CComPtr<IPersist> instance;
    ASSERT_EQ(S_OK, Factory(CLSID_Single)->CreateInstance(NULL, IID_IPersist,
                                                          reinterpret_cast<void**>(&instance)));
    CComPtr<IStream> stream;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(NULL, TRUE, &stream));
    // Marshalling creates a stub in this process that holds references to the instance. Nobody
    // unmarshals or releases the data in the stream, so those references stay after instance is
    // released.
    ASSERT_EQ(S_OK, CoMarshalInterface(stream, IID_IPersist, instance, MSHCTX_LOCAL, NULL,
                                       MSHLFLAGS_NORMAL));
    instance.Release();
    EXPECT_GT(_Module.GetLockCount(), 0) << "the stub holds the instance";

    // Ending the module has to disconnect the stub as well; without that its locks would remain
    // and the count would not reach 0.
    _Module.Term();
    EXPECT_EQ(0, _Module.GetLockCount()) << "the stub's references were cut";
}

// The template arguments are the whole list of supported interfaces, two here. The COM map plays
// no part in the answer.
class ATL_NO_VTABLE CErrorSource : public CComObjectRootEx<CComSingleThreadModel>,
                                   public ISupportErrorInfoImpl<&IID_IPersist, &GUID_NULL> {
public:
    BEGIN_COM_MAP(CErrorSource)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()
};

TEST_F(ObjectModel, SupportErrorInfoAnswersItsListOnly)
{
    CComObject<CErrorSource>* object = NULL;
    ASSERT_EQ(S_OK, CComObject<CErrorSource>::CreateInstance(&object));
    CComPtr<IUnknown> hold(object->GetUnknown());
    EXPECT_EQ(S_OK, object->InterfaceSupportsErrorInfo(IID_IPersist));
    EXPECT_EQ(S_OK, object->InterfaceSupportsErrorInfo(GUID_NULL));
    EXPECT_EQ(S_FALSE, object->InterfaceSupportsErrorInfo(IID_IUnknown));
    // In the COM map but not in the template's list, hence S_FALSE.
    EXPECT_EQ(S_FALSE, object->InterfaceSupportsErrorInfo(IID_ISupportErrorInfo));
}

TEST(AtlReportError, InstallsTheThreadsErrorInfo)
{
    // With no HRESULT given, the answer is DISP_E_EXCEPTION; a given one, as in the next call,
    // comes back unchanged.
    EXPECT_EQ(DISP_E_EXCEPTION, AtlReportError(CLSID_NULL, L"first", IID_IPersist));
    EXPECT_EQ(E_ACCESSDENIED, AtlReportError(CLSID_NULL, "second", IID_IPersist, E_ACCESSDENIED));

    CComPtr<IErrorInfo> info;
    // GetErrorInfo hands over the thread's current error object and clears it. The second report
    // replaced the first, so only "second" can be found, converted from the narrow string.
    ASSERT_EQ(S_OK, GetErrorInfo(0, &info));
    CComBSTR desc;
    GUID guid;
    info->GetDescription(&desc);
    info->GetGUID(&guid);
    EXPECT_TRUE(desc == L"second");
    EXPECT_TRUE(InlineIsEqualGUID(IID_IPersist, guid));
}

}  // namespace
