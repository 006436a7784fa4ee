// Connection points: cookies, several sinks, sinks that fail, unadvise or let the source go
// while an event is being fired, and the container's map and enumerators.
#include <atlbase.h>
#include <atlcom.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PersistOnlyObject.h"

// Connects sinks to a source's connection points, fires events through the source and checks the
// calls, results and reference counts that follow. The fixture builds one source and three sinks
// and fetches the IPropertyNotifySink point once; the tests share that point for advising and
// unadvising. A fire reaches CSink::OnChanged, which records the dispid and then returns a preset
// result or runs a callback set by the test. Through that callback a test changes the connections,
// or drops the source, while the fire is still on the stack.
CComModule _Module;

namespace {

// A source with two connection points; OnChanged(dispid) is its event.
class ATL_NO_VTABLE CSource : public CComObjectRootEx<CComSingleThreadModel>,
                              public IConnectionPointContainerImpl<CSource>,
                              public IConnectionPointImpl<CSource, &IID_IPropertyNotifySink>,
                              public IConnectionPointImpl<CSource, &IID_IAdviseSink>,
                              public IPersist {
public:
    BEGIN_COM_MAP(CSource)
        COM_INTERFACE_ENTRY(IConnectionPointContainer)
        COM_INTERFACE_ENTRY(IPersist)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CSource)
        CONNECTION_POINT_ENTRY(IID_IPropertyNotifySink)
        CONNECTION_POINT_ENTRY(IID_IAdviseSink)
    END_CONNECTION_POINT_MAP()

    typedef IConnectionPointImpl<CSource, &IID_IPropertyNotifySink> NotifyPoint;

    // Reports its own end through a flag held by the test, because the object cannot be asked once
    // it is gone.
    ~CSource()
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    STDMETHOD(GetClassID)(CLSID*) { return E_NOTIMPL; }

    // Hands FireVtable the call to make on a sink. The dispid is captured by value, and the sink's
    // HRESULT goes back to FireVtable, which makes the overall result from it.
    HRESULT FireChanged(DISPID dispid)
    {
        return NotifyPoint::FireVtable<IPropertyNotifySink>(
            [=](IPropertyNotifySink* sink) { return sink->OnChanged(dispid); });
    }

    // When set, it must point to something that outlives the source. The fixture drops its
    // references only after a test body's locals are gone, so a test that uses a local must end
    // the source itself.
    bool* m_destroyed = nullptr;
};

// Records what it is told; its reaction to OnChanged is up to the test.
class ATL_NO_VTABLE CSink : public CComObjectRootEx<CComSingleThreadModel>,
                            public IPropertyNotifySink {
public:
    BEGIN_COM_MAP(CSink)
        COM_INTERFACE_ENTRY(IPropertyNotifySink)
    END_COM_MAP()

    STDMETHOD(OnChanged)(DISPID dispid)
    {
        // Recorded before the callback runs, so the call counts whatever the callback does to the
        // connections.
        m_calls.push_back(dispid);
        // A callback replaces m_result altogether; the preset result is used only when no callback
        // is set.
        return m_onChanged ? m_onChanged() : m_result;
    }
    STDMETHOD(OnRequestEdit)(DISPID) { return S_OK; }

    std::vector<DISPID> m_calls;
    HRESULT m_result = S_OK;
    // The tests store lambdas that capture their locals by reference, so no event may be fired
    // once the test body has ended.
    std::function<HRESULT()> m_onChanged;
};

// Something that is no sink of either interface.
typedef CPersistOnly CStranger;

// holdSource and holdSinks own the objects. The raw pointers beside them are borrowed and reach
// members that no COM interface shows, such as m_calls and m_dwRef. With no connection made, a
// sink's count is 1, the fixture's own reference.
class ConnectionPoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        holdSource = Make(&source);
        for (int i = 0; i < 3; ++i)
            holdSinks.push_back(Make(&sinks[i]));
        // A local, so that its reference is gone before the test body starts. The test that lets
        // the source go needs holdSource and point to be the only outside references.
        CComQIPtr<IConnectionPointContainer> container(holdSource);
        ASSERT_EQ(S_OK, container->FindConnectionPoint(IID_IPropertyNotifySink, &point));
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a function
    // that returns a value.
    DWORD Advise(CSink* sink)
    {
        DWORD cookie = 0;
        EXPECT_EQ(S_OK, point->Advise(sink->GetUnknown(), &cookie));
        EXPECT_NE(0u, cookie);
        return cookie;
    }

    CComObject<CSource>* source = nullptr;
    CComObject<CSink>* sinks[3] = {};
    CComPtr<IUnknown> holdSource;
    std::vector<CComPtr<IUnknown>> holdSinks;
    CComPtr<IConnectionPoint> point;
};

TEST_F(ConnectionPoints, EverySinkHearsUntilItUnadvises)
{
    DWORD first = Advise(sinks[0]);
    DWORD second = Advise(sinks[1]);
    EXPECT_NE(first, second);
    // One reference from holdSinks and one from the connection.
    EXPECT_EQ(2, sinks[0]->m_dwRef) << "the point holds the sink";

    EXPECT_EQ(S_OK, source->FireChanged(7));
    EXPECT_EQ(std::vector<DISPID>{7}, sinks[0]->m_calls);
    EXPECT_EQ(std::vector<DISPID>{7}, sinks[1]->m_calls);

    EXPECT_EQ(S_OK, point->Unadvise(first));
    EXPECT_EQ(1, sinks[0]->m_dwRef);
    EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(first)) << "stale cookie";
    EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(0));
    EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(12345));

    // A cookie once used is not handed out again, so the stale one cannot end this one.
    DWORD third = Advise(sinks[2]);
    EXPECT_NE(first, third);
    EXPECT_EQ(CONNECT_E_NOCONNECTION, point->Unadvise(first));

    // The second event separates the three histories: sink 0 left after 7, sink 1 heard 7 and 8,
    // and sink 2 joined in time for 8 only.
    EXPECT_EQ(S_OK, source->FireChanged(8));
    EXPECT_EQ(std::vector<DISPID>{7}, sinks[0]->m_calls);
    EXPECT_EQ((std::vector<DISPID>{7, 8}), sinks[1]->m_calls) << "the stale cookie cut nobody";
    EXPECT_EQ(std::vector<DISPID>{8}, sinks[2]->m_calls);
}

TEST_F(ConnectionPoints, AFailingSinkKeepsTheOthers)
{
    // Two different failures followed by a success, so that the result shows which one was kept:
    // the last failure would give DISP_E_MEMBERNOTFOUND and the last sink S_OK.
    sinks[0]->m_result = E_FAIL;
    sinks[1]->m_result = DISP_E_MEMBERNOTFOUND;
    for (CSink* s : sinks)
        Advise(s);
    EXPECT_EQ(E_FAIL, source->FireChanged(1)) << "the first failure is the result";
    for (CSink* s : sinks)
        EXPECT_EQ(std::vector<DISPID>{1}, s->m_calls);
}

TEST_F(ConnectionPoints, SinksMayUnadviseDuringTheFire)
{
    // Filled before the fire, since the callback reads the cookies by reference.
    DWORD cookies[3];
    for (int i = 0; i < 3; ++i)
        cookies[i] = Advise(sinks[i]);
    // The first ends its own connection and the second's; the second is not called any more.
    sinks[0]->m_onChanged = [&] {
        // The sink ends the very connection through which it is being called.
        EXPECT_EQ(S_OK, point->Unadvise(cookies[0]));
        EXPECT_EQ(S_OK, point->Unadvise(cookies[1]));
        return S_OK;
    };
    EXPECT_EQ(S_OK, source->FireChanged(2));
    EXPECT_EQ(1u, sinks[0]->m_calls.size());
    EXPECT_TRUE(sinks[1]->m_calls.empty());
    // Two connections before this one vanished during the fire, and it must still be called
    // exactly once.
    EXPECT_EQ(1u, sinks[2]->m_calls.size());
    EXPECT_EQ(1, sinks[0]->m_dwRef) << "no reference left behind by the fire";
    EXPECT_EQ(1, sinks[1]->m_dwRef);
    EXPECT_EQ(1u, source->NotifyPoint::GetConnectionCount());
}

TEST_F(ConnectionPoints, ASinkMayLetTheSourceGoDuringTheFire)
{
    bool destroyed = false;
    source->m_destroyed = &destroyed;
    // Only the first cookie is kept. The second connection stays in place, so that the source has
    // a sink to call after its outside references are gone and one to release when it is
    // destroyed.
    DWORD first = Advise(sinks[0]);
    Advise(sinks[1]);
    sinks[0]->m_onChanged = [&] {
        // Has to come before point.Release(), which leaves point null.
        point->Unadvise(first);
        point.Release();
        holdSource.Release();  // the last reference from outside
        return S_OK;
    };
    // Once the callback has run, only the fire keeps the source alive. After FireChanged returns,
    // neither raw nor source may be dereferenced.
    CSource* raw = source;
    EXPECT_EQ(S_OK, raw->FireChanged(3));
    EXPECT_TRUE(destroyed) << "gone once the fire is over";
    EXPECT_EQ(1u, sinks[1]->m_calls.size());
    EXPECT_EQ(1, sinks[1]->m_dwRef) << "the source released its sinks";
}

TEST_F(ConnectionPoints, AdviseRefusesWhatIsNoSink)
{
    CComObject<CStranger>* stranger = nullptr;
    CComPtr<IUnknown> hold = Make(&stranger);
    // A value other than zero, so that the check below proves the refused Advise wrote 0.
    DWORD cookie = 99;
    EXPECT_EQ(CONNECT_E_CANNOTCONNECT, point->Advise(stranger->GetUnknown(), &cookie));
    EXPECT_EQ(0u, cookie);
    EXPECT_EQ(E_POINTER, point->Advise(NULL, &cookie));
    EXPECT_EQ(E_POINTER, point->Advise(sinks[0]->GetUnknown(), NULL));
    // None of the three refused calls may leave a connection behind.
    EXPECT_EQ(0u, source->NotifyPoint::GetConnectionCount());
}

TEST_F(ConnectionPoints, TheMapAndTheEnumerators)
{
    CComQIPtr<IConnectionPointContainer> container(holdSource);
    CComPtr<IConnectionPoint> none;
    EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IDispatch, &none));
    EXPECT_EQ(nullptr, none.p);

    // Each point is an object of its own that leads back to its container.
    IID iid;
    EXPECT_EQ(S_OK, point->GetConnectionInterface(&iid));
    EXPECT_TRUE(InlineIsEqualGUID(iid, IID_IPropertyNotifySink));
    CComPtr<IUnknown> pointIdentity;
    EXPECT_EQ(S_OK, point->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pointIdentity)));
    EXPECT_EQ(static_cast<IUnknown*>(point.p), pointIdentity.p);
    EXPECT_NE(holdSource.p, pointIdentity.p);
    // The source does implement IPersist, so the refusal shows that the point does not pass
    // queries on to its container.
    CComPtr<IPersist> notThere;
    EXPECT_EQ(E_NOINTERFACE, point->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&notThere)));
    CComPtr<IConnectionPointContainer> back;
    EXPECT_EQ(S_OK, point->GetConnectionPointContainer(&back));
    // IsEqualObject compares the IUnknown identities, so pointers to different interfaces of one
    // object count as equal.
    EXPECT_TRUE(back.IsEqualObject(holdSource));

    CComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(S_OK, container->EnumConnectionPoints(&points));
    // Room for three with two points in the map: Next fills two slots, reports 2 and answers
    // S_FALSE because it could not fill the request. The points come in map order, and each
    // pointer handed out carries a reference that has to be released.
    IConnectionPoint* got[3] = {};
    ULONG fetched = 0;
    EXPECT_EQ(S_FALSE, points->Next(3, got, &fetched));
    ASSERT_EQ(2u, fetched);
    IID second;
    got[1]->GetConnectionInterface(&second);
    EXPECT_TRUE(InlineIsEqualGUID(second, IID_IAdviseSink));
    EXPECT_EQ(static_cast<IConnectionPoint*>(point.p), got[0]);
    got[0]->Release();
    got[1]->Release();

    DWORD c0 = Advise(sinks[0]);
    DWORD c1 = Advise(sinks[1]);
    CComPtr<IEnumConnections> connections;
    ASSERT_EQ(S_OK, point->EnumConnections(&connections));
    point->Unadvise(c0);  // the enumerator keeps its own copy
    CComPtr<IEnumConnections> clone;
    // The copy holds c0 and c1. Skipping one puts the position at c1, where the clone begins;
    // Reset takes only the original back to c0.
    EXPECT_EQ(S_OK, connections->Skip(1));
    ASSERT_EQ(S_OK, connections->Clone(&clone));
    CONNECTDATA data[2] = {};
    EXPECT_EQ(S_OK, clone->Next(1, data, NULL));
    EXPECT_EQ(c1, data[0].dwCookie) << "the clone starts where the original was";
    // The caller owns the reference in each CONNECTDATA. This one must go before data is filled
    // again below, or it would be lost.
    data[0].pUnk->Release();
    EXPECT_EQ(S_OK, connections->Reset());
    EXPECT_EQ(S_OK, connections->Next(2, data, &fetched));
    EXPECT_EQ(c0, data[0].dwCookie);
    EXPECT_EQ(c1, data[1].dwCookie);
    for (CONNECTDATA& d : data)
        d.pUnk->Release();
    // The fetched count may be left out only when a single item is asked for, as the clone's call
    // above did.
    EXPECT_EQ(E_POINTER, connections->Next(2, data, NULL));
    clone.Release();
    connections.Release();
    EXPECT_EQ(1, sinks[0]->m_dwRef) << "the enumerators released their copies";
}

}  // namespace
