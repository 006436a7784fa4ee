// Subscribing a sink to a connection point and ending the subscription.
#include <atlbase.h>
#include <atlcom.h>
#include <gtest/gtest.h>

#include "PersistOnlyObject.h"

namespace {

// Checks AtlAdvise and AtlUnadvise against a small fake source. The fake is both the container and
// its single connection point, so a subscription runs from FindConnectionPoint to Advise on the
// same object and ends in m_sink, which the tests read directly. One test follows a subscription
// from start to end, the other goes through the failures and the cookie they leave.
const DWORD kCookie = 7;

// A source with one connection point, for IPropertyNotifySink, that holds one sink.
class ATL_NO_VTABLE CEventSource : public CComObjectRootEx<CComSingleThreadModel>,
                                   public IConnectionPointContainer,
                                   public IConnectionPoint {
public:
    BEGIN_COM_MAP(CEventSource)
        COM_INTERFACE_ENTRY(IConnectionPointContainer)
        COM_INTERFACE_ENTRY(IConnectionPoint)
    END_COM_MAP()

    STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints**) { return E_NOTIMPL; }
    STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP)
    {
        *ppCP = NULL;
        if (!InlineIsEqualGUID(riid, IID_IPropertyNotifySink))
            return CONNECT_E_NOCONNECTION;
        *ppCP = this;
        // The object hands itself out as the connection point, so the caller gets a reference of
        // its own to release.
        AddRef();
        return S_OK;
    }
    STDMETHOD(GetConnectionInterface)(IID*) { return E_NOTIMPL; }
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer**) { return E_NOTIMPL; }
    STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie)
    {
        // The pointer is stored as given, without asking it for IPropertyNotifySink. A sink
        // lacking that interface will therefore do, and the test can compare raw pointers.
        m_sink = sink;
        *cookie = kCookie;
        return S_OK;
    }
    STDMETHOD(Unadvise)(DWORD cookie)
    {
        // The sink test makes a second Unadvise with the right cookie fail as well.
        if (cookie != kCookie || !m_sink)
            return CONNECT_E_NOCONNECTION;
        m_sink.Release();
        return S_OK;
    }
    STDMETHOD(EnumConnections)(IEnumConnections**) { return E_NOTIMPL; }

    CComPtr<IUnknown> m_sink;
};

// The sink: what the source holds is all that is looked at.
typedef CPersistOnly CSink;

TEST(AtlAdvise, SubscribesAndUnsubscribesTheSink)
{
    CComObject<CEventSource>* source = NULL;
    CComObject<CSink>* sink = NULL;
    // These hold the objects for the length of the test, while the raw pointers give access to
    // their members.
    CComPtr<IUnknown> holdSource = Make(&source);
    CComPtr<IUnknown> holdSink = Make(&sink);

    DWORD cookie = 0;
    ASSERT_EQ(S_OK, AtlAdvise(source->GetUnknown(), sink->GetUnknown(), IID_IPropertyNotifySink,
                              &cookie));
    EXPECT_EQ(kCookie, cookie);
    EXPECT_EQ(sink->GetUnknown(), source->m_sink.p);

    // A wrong cookie must be refused and must not end the subscription; the next call, with the
    // right cookie, succeeds only if the sink is still there.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, AtlUnadvise(source->GetUnknown(), IID_IPropertyNotifySink, 99));
    EXPECT_EQ(S_OK, AtlUnadvise(source->GetUnknown(), IID_IPropertyNotifySink, cookie));
    EXPECT_EQ(nullptr, source->m_sink.p);
}

TEST(AtlAdvise, FailuresLeaveNoCookie)
{
    CComObject<CEventSource>* source = NULL;
    CComObject<CSink>* sink = NULL;
    CComPtr<IUnknown> holdSource = Make(&source);
    CComPtr<IUnknown> holdSink = Make(&sink);

    // The sink doubles as a source in the second case, because it is a live object that is not a
    // connection point container.
    const struct {
        const char* what;
        IUnknown* source;
        IID iid;
        HRESULT hr;
    } cases[] = {
        {"no source", NULL, IID_IPropertyNotifySink, E_INVALIDARG},
        {"not a container", sink->GetUnknown(), IID_IPropertyNotifySink, E_NOINTERFACE},
        {"no such connection point", source->GetUnknown(), IID_IDispatch, CONNECT_E_NOCONNECTION},
    };
    for (const auto& c : cases) {
        // Starting from 123 shows that the zero expected below was written by AtlAdvise and was
        // not there before.
        DWORD cookie = 123;
        EXPECT_EQ(c.hr, AtlAdvise(c.source, sink->GetUnknown(), c.iid, &cookie)) << c.what;
        EXPECT_EQ(0u, cookie) << c.what;
    }
    EXPECT_EQ(E_POINTER, AtlAdvise(source->GetUnknown(), sink->GetUnknown(), IID_IPropertyNotifySink, NULL));
    EXPECT_EQ(E_INVALIDARG, AtlUnadvise(NULL, IID_IPropertyNotifySink, kCookie));
}

}  // namespace
