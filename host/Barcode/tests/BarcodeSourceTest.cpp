// The till's scanner and its connection point: clients advise and unadvise, every client
// gets each code through its own vtable in advise order, a failing client does not stop the
// others.
#include "SalesTestSupport.h"
#include <atlbase.h>
#include <atlcom.h>

// Connects ATL objects to the scanner through AtlAdvise and checks what Scan delivers and counts.
// The fixture fetches the scanner for each test, Make creates the clients, and Client records the
// codes, the sources and the calling order for the test to inspect. The scanner is one object per
// process, so the tests unadvise what they connected; a connection left behind would show up in a
// later test's counts.
CComModule _Module;

using namespace salestest;

namespace {

// A client that also answers _IBarcodeSource and hands that out as its IDispatch: a source
// that fired late-bound (Invoke with dispid 1) would reach Scan here, not OnBarcodeScanned.
class ATL_NO_VTABLE Client : public CComObjectRootEx<CComSingleThreadModel>,
                             public IDispatchImpl<_IBarcodeClient, &IID__IBarcodeClient, &LIBID_BARCODELib, 1, 0>,
                             public IDispatchImpl<_IBarcodeSource, &IID__IBarcodeSource, &LIBID_BARCODELib, 1, 0> {
public:
    BEGIN_COM_MAP(Client)
        COM_INTERFACE_ENTRY(_IBarcodeClient)
        COM_INTERFACE_ENTRY(_IBarcodeSource)
        COM_INTERFACE_ENTRY2(IDispatch, _IBarcodeSource)
    END_COM_MAP()

    STDMETHOD(OnBarcodeScanned)(BSTR code, IUnknown* source) override
    {
        // A null BSTR is a valid empty string in COM, but a std::wstring cannot be built from a
        // null pointer.
        codes.push_back(code ? code : L"");
        // Stored without a reference, so it serves only for comparing identity while the fixture
        // holds the scanner.
        sources.push_back(source);
        // Several clients can share one log, which is how a test sees the order of the calls
        // between them.
        if (log)
            log->push_back(name);
        return result;
    }
    STDMETHOD(Scan)(BSTR, long*) override
    {
        // Success is returned here, so Scan's count would not reveal a late-bound call; this
        // counter does.
        ++lateBound;
        return S_OK;
    }
    STDMETHOD(GetClientCount)(long*) override { return E_NOTIMPL; }

    std::vector<std::wstring> codes;
    std::vector<IUnknown*> sources;
    std::vector<std::wstring>* log = nullptr;
    std::wstring name;
    // What OnBarcodeScanned answers. The code is recorded first, so a client set to fail still
    // shows that it was called.
    HRESULT result = S_OK;
    int lateBound = 0;
};

// Not a client at all.
class ATL_NO_VTABLE Stranger : public CComObjectRootEx<CComSingleThreadModel>, public IPersist {
public:
    // The map has no _IBarcodeClient, so the query made while advising fails.
    BEGIN_COM_MAP(Stranger)
        COM_INTERFACE_ENTRY(IPersist)
    END_COM_MAP()
    STDMETHOD(GetClassID)(CLSID*) override { return E_NOTIMPL; }
};

template <class T>
CComPtr<IUnknown> Make(CComObject<T>** object)
{
    // CreateInstance hands out an object with a reference count of zero. The returned pointer
    // takes the first reference, so the caller must hold it for as long as it uses the raw
    // pointer.
    CComObject<T>::CreateInstance(object);
    return CComPtr<IUnknown>((*object)->GetUnknown());
}

class BarcodeSourceTest : public ::testing::Test {
protected:
    void SetUp() override { scanner = New<_IBarcodeSourcePtr>(CLSID_BarcodeSource); }
    DWORD Advise(IUnknown* client)
    {
        // Stays 0 when advising fails; the first test relies on a real cookie being non-zero.
        DWORD cookie = 0;
        EXPECT_EQ(S_OK, AtlAdvise(scanner.GetInterfacePtr(), client, IID__IBarcodeClient, &cookie));
        return cookie;
    }
    _IBarcodeSourcePtr scanner;
};

TEST_F(BarcodeSourceTest, EveryClientGetsTheCodeThroughItsVtableInAdviseOrder)
{
    std::vector<std::wstring> log;
    CComObject<Client>* a = nullptr;
    CComObject<Client>* b = nullptr;
    CComPtr<IUnknown> holdA = Make(&a), holdB = Make(&b);
    a->name = L"a";
    b->name = L"b";
    a->log = b->log = &log;
    DWORD ca = Advise(holdA), cb = Advise(holdB);
    EXPECT_NE(0u, ca);
    EXPECT_NE(ca, cb);
    EXPECT_EQ(2, scanner->GetClientCount());

    EXPECT_EQ(2, scanner->Scan(L"2100301007505"));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), log);
    EXPECT_EQ(std::vector<std::wstring>{L"2100301007505"}, a->codes);
    EXPECT_EQ(0, a->lateBound + b->lateBound);
    // An assertion that ends the test, since the next line reads the first element.
    ASSERT_EQ(1u, a->sources.size());
    // Interfaces of one COM object can have different addresses, so the test asks for the same
    // object, not for equal pointers.
    EXPECT_TRUE(SameComObject(a->sources[0], scanner.GetInterfacePtr()));

    // Unadvised: no more codes; an ended cookie ends nothing else.
    EXPECT_EQ(S_OK, AtlUnadvise(scanner.GetInterfacePtr(), IID__IBarcodeClient, ca));
    EXPECT_NE(S_OK, AtlUnadvise(scanner.GetInterfacePtr(), IID__IBarcodeClient, ca));
    EXPECT_EQ(1, scanner->Scan(L"101"));
    EXPECT_EQ(1u, a->codes.size());
    // The remaining client has both codes, while the unadvised one still has just the first.
    EXPECT_EQ((std::vector<std::wstring>{L"2100301007505", L"101"}), b->codes);
    EXPECT_EQ(S_OK, AtlUnadvise(scanner.GetInterfacePtr(), IID__IBarcodeClient, cb));
    EXPECT_EQ(0, scanner->GetClientCount());
    EXPECT_EQ(0, scanner->Scan(L"101"));
}

TEST_F(BarcodeSourceTest, AFailingClientDoesNotStopTheOthers)
{
    CComObject<Client>* failing = nullptr;
    CComObject<Client>* good = nullptr;
    CComPtr<IUnknown> holdF = Make(&failing), holdG = Make(&good);
    failing->result = E_FAIL;
    DWORD cf = Advise(holdF), cg = Advise(holdG);
    // The failing client was advised first, so it is called before the good one. The 1 is the good
    // client, which shows that the loop went on past the failure.
    EXPECT_EQ(1, scanner->Scan(L"5201234001015"));
    EXPECT_EQ(1u, failing->codes.size());
    EXPECT_EQ(1u, good->codes.size());
    AtlUnadvise(scanner.GetInterfacePtr(), IID__IBarcodeClient, cf);
    AtlUnadvise(scanner.GetInterfacePtr(), IID__IBarcodeClient, cg);
}

TEST_F(BarcodeSourceTest, WhatIsNoClientCannotConnect)
{
    CComObject<Stranger>* stranger = nullptr;
    CComPtr<IUnknown> hold = Make(&stranger);
    DWORD cookie = 0;
    // The connection point asks the object for _IBarcodeClient and turns the refusal into this
    // code, so no connection is added.
    EXPECT_EQ(CONNECT_E_CANNOTCONNECT, AtlAdvise(scanner.GetInterfacePtr(), hold, IID__IBarcodeClient, &cookie));
    EXPECT_EQ(0, scanner->GetClientCount());
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(S_OK, scanner.GetInterfacePtr()->QueryInterface(IID_IConnectionPointContainer,
                                                              reinterpret_cast<void**>(&container)));
    CComPtr<IConnectionPoint> point;
    // The scanner's connection point map lists only _IBarcodeClient, so a request for another
    // event interface finds no point.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, container->FindConnectionPoint(IID_IPropertyNotifySink, &point));
}

} // namespace
