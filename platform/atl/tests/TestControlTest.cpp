// The windowed control base, through the registered test control: created by CLSID, given a
// site in a real window, activated in place, loaded from a stream, clicked, deactivated and
// released. Also the vtable firing of its dual source to a sink that merges two duals.
#include "MemoryBitmap.h"
#include "WindowPng.h"
#include "TestContainer.h"

#include <atlctl.h>
#include <gtest/gtest.h>

#include <MultiInterfaceDispatch.h>

#include "AtlTestControl.h"

#include <string>
#include <vector>

namespace {

// Drives the control through COM as a container would, with a new site, sink and control for each
// test and one window shared by them all. SetUp creates the three, Embed sites, loads, advises and
// activates the control in that order, and Unembed undoes it; in between, the tests read what the
// site journalled and the sink recorded. PropertyStream builds by hand the bytes that the
// control's loader parses, so a change of the format has to be made in both places. The last test
// advises a sink of its own to show which interface each way of firing reaches.
const COLORREF Teal = RGB(0, 128, 128);
const COLORREF Maroon = RGB(128, 0, 0);

// The property stream of the control: version, caption bytes, colours.
CComPtr<IStream> PropertyStream(WORD version, const std::string& caption, COLORREF back,
                                COLORREF fore = 0, bool truncate = false)
{
    // The fields are raw copies in memory order with no padding between them: version 1 with "OK"
    // takes 2 + 4 + 2 + 4 = 12 bytes.
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof(version));
    DWORD length = static_cast<DWORD>(caption.size());
    bytes.append(reinterpret_cast<const char*>(&length), sizeof(length));
    bytes += caption;
    bytes.append(reinterpret_cast<const char*>(&back), sizeof(back));
    if (version >= 2)
        bytes.append(reinterpret_cast<const char*>(&fore), sizeof(fore));
    // Cuts into the last colour: version 2 with "cut" shrinks from 17 to 15 bytes, so the loader
    // gets 2 of the 4 bytes it asks for.
    if (truncate)
        bytes.resize(bytes.size() - 2);
    return StreamOf(bytes);
}

std::wstring Caption(ITestControl* control)
{
    CComBSTR text;
    control->get_Caption(&text);
    // A BSTR may be null for an empty string, and std::wstring must not be built from a null
    // pointer.
    return text.m_str ? std::wstring(text.m_str, text.Length()) : std::wstring();
}

HRESULT ControlDllCanUnloadNow()
{
    // GetModuleHandleW takes no reference, so asking does not keep the DLL loaded. E_FAIL stands
    // apart from both real answers, S_OK and S_FALSE.
    HMODULE dll = GetModuleHandleW(L"atltestcontrol.dll");
    auto fn = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        dll ? reinterpret_cast<void*>(GetProcAddress(dll, "DllCanUnloadNow")) : NULL);
    return fn ? fn() : E_FAIL;
}

// The colour at (x, y) of what Draw paints into bounds of a memory DC.
COLORREF DrawnPixel(IViewObject2* view, const RECT& bounds, int x, int y)
{
    // The bitmap reaches from 0 to the far edges, so (x, y) counts from its corner and not from
    // that of bounds.
    testsupport::MemoryBitmap dc(bounds.right, bounds.bottom);
    RECTL rcl = {bounds.left, bounds.top, bounds.right, bounds.bottom};
    EXPECT_EQ(S_OK, view->Draw(DVASPECT_CONTENT, -1, NULL, NULL, NULL, dc.Dc(), &rcl, NULL, NULL, 0));
    return dc.Pixel(x, y);
}

// A failed ASSERT in SetUp skips the test body, but one in Embed returns from Embed alone and the
// test goes on.
class TestControl : public SharedWindowTest {
protected:
    void SetUp() override
    {
        // The window outlives each test, so a child left by an earlier one would show up here.
        ASSERT_EQ(NULL, GetWindow(window.hwnd(), GW_CHILD)) << "a control window left behind";
        // CreateInstance returns the object with a reference count of 0. The next line takes the
        // first reference; without it the first AddRef and Release pair would delete the site.
        CComObject<CTestSite>::CreateInstance(&site);
        holdSite = site->GetUnknown();
        site->m_hwnd = window.hwnd();
        // The sink answers QueryInterface for this id, so it has to be in place before AtlAdvise
        // asks for it.
        CDispatchSink::m_iid = DIID__DTestControlEvents;
        CComObject<CDispatchSink>::CreateInstance(&sink);
        holdSink = sink->GetUnknown();
        ASSERT_EQ(S_OK, control.CoCreateInstance(CLSID_TestControl));
    }

    // What a container does: site first (the control asks for it), then its properties,
    // its events, then in-place activation.
    void Embed(IStream* properties)
    {
        CComQIPtr<IOleObject> object(control);
        ASSERT_EQ(S_OK, object->SetClientSite(site));
        CComQIPtr<IPersistStreamInit> persist(control);
        ASSERT_EQ(S_OK, properties ? persist->Load(properties) : persist->InitNew());
        ASSERT_EQ(S_OK, AtlAdvise(control, sink->GetUnknown(), DIID__DTestControlEvents, &cookie));
        ASSERT_EQ(S_OK, object->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, site, 0, window.hwnd(),
                                       &site->m_rcPos));
        CComQIPtr<IOleInPlaceObject> inPlace(control);
        ASSERT_EQ(S_OK, inPlace->GetWindow(&hwnd));
    }

    // And what it does when it lets the control go.
    void Unembed()
    {
        CComQIPtr<IOleObject> object(control);
        // The connection and the site are two separate holds on the container's objects. The site
        // goes last, since closing an active control still has to tell it about the deactivation.
        AtlUnadvise(control, DIID__DTestControlEvents, cookie);
        object->Close(OLECLOSE_NOSAVE);
        object->SetClientSite(NULL);
    }

    // SetUpTestSuite has made the window before gtest constructs the first fixture, so the
    // reference can be bound here.
    TestWindow& window = *s_window;
    // The plain pointers give access to the recorded members; the CComPtr beside each keeps the
    // object alive.
    CComObject<CTestSite>* site = nullptr;
    CComPtr<IUnknown> holdSite;
    CComObject<CDispatchSink>* sink = nullptr;
    CComPtr<IUnknown> holdSink;
    CComPtr<ITestControl> control;
    DWORD cookie = 0;
    HWND hwnd = NULL;
};


TEST_F(TestControl, IsRegisteredAsAControlWithItsTypeInformation)
{
    CLSID byProgId;
    ASSERT_EQ(S_OK, CLSIDFromProgID(L"AtlTest.TestControl", &byProgId));
    EXPECT_TRUE(InlineIsEqualGUID(byProgId, CLSID_TestControl));

    CComQIPtr<IOleObject> object(control);
    DWORD status = 0;
    EXPECT_EQ(S_OK, object->GetMiscStatus(DVASPECT_CONTENT, &status));
    EXPECT_EQ(DWORD(OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                    OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST),
              status);

    CComQIPtr<IProvideClassInfo2> info(control);
    ASSERT_TRUE(info);
    GUID source;
    EXPECT_EQ(S_OK, info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source));
    EXPECT_TRUE(InlineIsEqualGUID(source, DIID__DTestControlEvents));
    EXPECT_EQ(E_INVALIDARG, info->GetGUID(0x12345, &source));
    CComPtr<ITypeInfo> coclass;
    ASSERT_EQ(S_OK, info->GetClassInfo(&coclass));
    TYPEATTR* attr = NULL;
    ASSERT_EQ(S_OK, coclass->GetTypeAttr(&attr));
    EXPECT_EQ(TKIND_COCLASS, attr->typekind);
    EXPECT_TRUE(InlineIsEqualGUID(attr->guid, CLSID_TestControl));
    coclass->ReleaseTypeAttr(attr);

    CComQIPtr<IPersistStreamInit> persist(control);
    CLSID persisted;
    EXPECT_EQ(S_OK, persist->GetClassID(&persisted));
    EXPECT_TRUE(InlineIsEqualGUID(persisted, CLSID_TestControl));
}

// Each row of the table loads one stream into a new control. After that a Greek caption is loaded,
// saved and loaded again to check the text and the round trip.
TEST_F(TestControl, LoadReadsEachStreamVersion)
{
    // "Ζυγός" in code page 1253, as a dialog's init data carries it.
    const std::string greek = "\xC6\xF5\xE3\xFC\xF2";
    const struct {
        const char* what;
        WORD version;
        std::string caption;
        COLORREF back, fore;
        bool truncate;
        HRESULT hr;
    } cases[] = {
        {"version 1", 1, greek, Teal, 0, false, S_OK},
        {"version 2", 2, "OK", Maroon, Teal, false, S_OK},
        {"empty caption", 1, "", Maroon, 0, false, S_OK},
        {"unknown version", 3, "new", Teal, 0, false, E_FAIL},
        {"version 0", 0, "old", Teal, 0, false, E_FAIL},
        {"short stream", 2, "cut", Teal, Maroon, true, E_FAIL},
    };
    for (const auto& c : cases) {
        CComPtr<ITestControl> fresh;
        ASSERT_EQ(S_OK, fresh.CoCreateInstance(CLSID_TestControl));
        CComQIPtr<IPersistStreamInit> persist(fresh);
        // Gives the failing rows a known state to be left in: white, no caption, version 0.
        ASSERT_EQ(S_OK, persist->InitNew());
        HRESULT hr = persist->Load(PropertyStream(c.version, c.caption, c.back, c.fore, c.truncate));
        EXPECT_EQ(c.hr, hr) << c.what;
        long back = 0, fore = 0;
        // -1 is neither a stream version nor the 0 of a new control, so a getter that wrote
        // nothing would show.
        short version = -1;
        fresh->get_BackColor(&back);
        fresh->get_ForeColor(&fore);
        fresh->get_Version(&version);
        if (SUCCEEDED(c.hr)) {
            EXPECT_EQ(long(c.back), back) << c.what;
            EXPECT_EQ(long(c.fore), fore) << c.what;
            EXPECT_EQ(short(c.version), version) << c.what;
        } else {
            // In the short stream row the caption and the background were read before the failure,
            // yet neither may show up in the control.
            EXPECT_EQ(long(RGB(255, 255, 255)), back) << c.what << ": the properties stay";
            EXPECT_EQ(L"", Caption(fresh)) << c.what;
            EXPECT_EQ(0, version) << c.what;
        }
    }

    CComPtr<ITestControl> greekControl;
    ASSERT_EQ(S_OK, greekControl.CoCreateInstance(CLSID_TestControl));
    CComQIPtr<IPersistStreamInit> persist(greekControl);
    ASSERT_EQ(S_OK, persist->Load(PropertyStream(1, greek, Teal)));
    // Five bytes become five characters, C6 turning into U+0396, which holds only where the
    // conversion uses code page 1253.
    EXPECT_EQ(L"\u0396\u03c5\u03b3\u03cc\u03c2", Caption(greekControl));

    // Save writes version 2, which loads back into another control.
    greekControl->put_ForeColor(Maroon);
    EXPECT_EQ(S_OK, persist->IsDirty());
    CComPtr<IStream> saved;
    CreateStreamOnHGlobal(NULL, TRUE, &saved);
    ASSERT_EQ(S_OK, persist->Save(saved, TRUE));
    EXPECT_EQ(S_FALSE, persist->IsDirty());
    LARGE_INTEGER zero = {};
    saved->Seek(zero, STREAM_SEEK_SET, NULL);
    CComPtr<ITestControl> copy;
    ASSERT_EQ(S_OK, copy.CoCreateInstance(CLSID_TestControl));
    CComQIPtr<IPersistStreamInit> copyPersist(copy);
    ASSERT_EQ(S_OK, copyPersist->Load(saved));
    EXPECT_EQ(Caption(greekControl), Caption(copy));
    long fore = 0;
    short version = 0;
    copy->get_ForeColor(&fore);
    copy->get_Version(&version);
    EXPECT_EQ(long(Maroon), fore);
    EXPECT_EQ(2, version);
}

TEST_F(TestControl, InPlaceActivationMakesAChildOfTheSiteWindow)
{
    Embed(PropertyStream(1, "OK", Teal));
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(window.hwnd(), GetParent(hwnd));
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // The two points are the corners of the RECT, taken from screen coordinates to client
    // coordinates of the container, in which m_rcPos is given.
    MapWindowPoints(NULL, window.hwnd(), reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(site->m_rcPos.left, rc.left);
    EXPECT_EQ(site->m_rcPos.top, rc.top);
    EXPECT_EQ(site->m_rcPos.right, rc.right);
    EXPECT_EQ(site->m_rcPos.bottom, rc.bottom);
    // The whole journal is compared: the site is asked before it is told, and nothing was
    // UI-activated on the way.
    EXPECT_EQ((std::vector<std::string>{"CanInPlaceActivate", "OnInPlaceActivate"}),
              site->m_journal);

    // The container moves it; the extent follows in HIMETRIC.
    CComQIPtr<IOleInPlaceObject> inPlace(control);
    RECT moved = {30, 40, 30 + 96, 40 + 48};
    EXPECT_EQ(S_OK, inPlace->SetObjectRects(&moved, &moved));
    GetWindowRect(hwnd, &rc);
    MapWindowPoints(NULL, window.hwnd(), reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(30, rc.left);
    EXPECT_EQ(40, rc.top);
    EXPECT_EQ(96, rc.right - rc.left);
    EXPECT_EQ(48, rc.bottom - rc.top);
    CComQIPtr<IOleObject> object(control);
    SIZEL extent = {};
    EXPECT_EQ(S_OK, object->GetExtent(DVASPECT_CONTENT, &extent));
    HDC screen = GetDC(NULL);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(NULL, screen);
    // One inch is 2540 HIMETRIC units, so 96 pixels are 2540 at 96 dpi and 1270 at 192.
    EXPECT_EQ(MulDiv(96, 2540, dpi), extent.cx);

    // Painted as loaded: the background at a corner, through Draw and through the window.
    CComQIPtr<IViewObject2> view(control);
    RECT bounds = {0, 0, 40, 20};
    EXPECT_EQ(Teal, DrawnPixel(view, bounds, 1, 1));
    control->put_BackColor(Maroon);
    EXPECT_EQ(Maroon, DrawnPixel(view, bounds, 38, 18));
    // Paints at once what the colour change invalidated; GetPixel could otherwise read the old
    // background.
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    EXPECT_EQ(Maroon, GetPixel(dc, 2, 2));
    ReleaseDC(hwnd, dc);
    control->put_Caption(CComBSTR(L"\u0396\u03c5\u03b3\u03cc\u03c2"));
    control->put_ForeColor(RGB(255, 255, 255));
    UpdateWindow(hwnd);
    WriteWindowPng(window.hwnd(), "atl_testcontrol.png", Capture::Screen);

    // Deactivation destroys the window and tells the site.
    EXPECT_EQ(S_OK, inPlace->InPlaceDeactivate());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(E_FAIL, inPlace->GetWindow(&hwnd));
    EXPECT_EQ("OnInPlaceDeactivate", site->m_journal.back());
    // And it comes back on the next verb.
    EXPECT_EQ(S_OK, object->DoVerb(OLEIVERB_SHOW, NULL, site, 0, window.hwnd(), &site->m_rcPos));
    EXPECT_EQ(S_OK, inPlace->GetWindow(&hwnd));
    EXPECT_TRUE(IsWindow(hwnd));
    Unembed();
    EXPECT_FALSE(IsWindow(hwnd)) << "Close destroys the window";
}

TEST_F(TestControl, UIActivationTakesTheFocusAndGivesItBack)
{
    Embed(PropertyStream(1, "UI", Teal));
    // Drops the entries of the in-place activation, so that the comparison below shows that UI
    // activation does not repeat them.
    site->m_journal.clear();
    CComQIPtr<IOleObject> object(control);
    EXPECT_EQ(S_OK, object->DoVerb(OLEIVERB_UIACTIVATE, NULL, site, 0, window.hwnd(),
                                   &site->m_rcPos));
    EXPECT_EQ(std::vector<std::string>{"OnUIActivate"}, site->m_journal);
    EXPECT_EQ(hwnd, GetFocus());
    CComQIPtr<IOleInPlaceObject> inPlace(control);
    EXPECT_EQ(S_OK, inPlace->UIDeactivate());
    EXPECT_EQ("OnUIDeactivate", site->m_journal.back());
    EXPECT_TRUE(IsWindow(hwnd)) << "still active in place";
    Unembed();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(TestControl, ASiteThatRefusesKeepsTheControlInactive)
{
    // S_FALSE is a success code, so the control has to compare with S_OK; a SUCCEEDED check would
    // activate it.
    site->m_canActivate = S_FALSE;
    CComQIPtr<IOleObject> object(control);
    ASSERT_EQ(S_OK, object->SetClientSite(site));
    EXPECT_EQ(E_FAIL, object->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, site, 0, window.hwnd(),
                                     &site->m_rcPos));
    CComQIPtr<IOleInPlaceObject> inPlace(control);
    EXPECT_EQ(E_FAIL, inPlace->GetWindow(&hwnd));
    EXPECT_EQ(NULL, GetWindow(window.hwnd(), GW_CHILD));

    CComPtr<IOleObject> unsited;
    ASSERT_EQ(S_OK, unsited.CoCreateInstance(CLSID_TestControl));
    EXPECT_EQ(E_UNEXPECTED, unsited->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, NULL, 0,
                                            window.hwnd(), &site->m_rcPos));
    // Embed was not used, so the control's hold on the site is given up by hand.
    object->SetClientSite(NULL);
}

TEST_F(TestControl, AClickFiresTheEventToTheContainersSink)
{
    Embed(PropertyStream(1, "Click", Teal));
    // SendMessageW returns after the window procedure has run, so the event is already recorded.
    // It is fired when the button goes down; letting it up adds none.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 6));
    ASSERT_EQ(1u, sink->m_events.size());
    EXPECT_EQ(1, sink->m_events[0].dispid);
    EXPECT_EQ((std::vector<long>{5, 6}), sink->m_events[0].args) << "x first";

    EXPECT_EQ(S_OK, control->FireClicked(70, 80));
    ASSERT_EQ(2u, sink->m_events.size());
    EXPECT_EQ((std::vector<long>{70, 80}), sink->m_events[1].args);

    // Frozen events are not fired.
    CComQIPtr<IOleControl> ole(control);
    EXPECT_EQ(S_OK, ole->FreezeEvents(TRUE));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(2u, sink->m_events.size());
    EXPECT_EQ(S_OK, ole->FreezeEvents(FALSE));
    control->FireClicked(1, 2);
    EXPECT_EQ(3u, sink->m_events.size());
    long clicks = 0;
    control->get_ClickCount(&clicks);
    // The click, FireClicked(70, 80) and FireClicked(1, 2) make 3; the frozen click is not
    // counted.
    EXPECT_EQ(3, clicks);
    Unembed();
}

TEST_F(TestControl, ReleasedCompletelyNothingIsLeft)
{
    // Taken before Embed, so that the test compares with the fixture's own references and not with
    // a fixed number.
    LONG siteRefs = site->m_dwRef;
    LONG sinkRefs = sink->m_dwRef;
    Embed(PropertyStream(2, "gone", Teal, Maroon));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    Unembed();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(siteRefs, site->m_dwRef) << "the control holds no site";
    EXPECT_EQ(sinkRefs, sink->m_dwRef) << "the control holds no sink";
    // S_FALSE because control still holds the object. After its release, S_OK also needs the
    // controls of earlier tests to be gone.
    EXPECT_EQ(S_FALSE, ControlDllCanUnloadNow());
    control.Release();
    EXPECT_EQ(S_OK, ControlDllCanUnloadNow()) << "no object of the control is alive";
}

// The container lets the control go from inside the click's event: the window procedure
// holds the control until the message is done.
TEST_F(TestControl, TheContainerMayReleaseTheControlDuringItsClick)
{
    Embed(PropertyStream(1, "bye", Teal));
    // Runs inside SendMessageW below, with Fire_Clicked of the control still on the stack, and
    // gives up the last reference the test holds.
    sink->m_onEvent = [&] {
        Unembed();
        control.Release();
    };
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    EXPECT_EQ(1u, sink->m_events.size());
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(S_OK, ControlDllCanUnloadNow());
}

// A sink that merges two duals under one IDispatch: the logger is the last part, so an
// untagged dispatch id 1 reaches Log, not Clicked. Only the vtable path reaches Clicked.
class ATL_NO_VTABLE EventsPart
    : public IDispatchImpl<ITestControlEvents, &IID_ITestControlEvents, &LIBID_ATLTESTCONTROLLib> {
public:
    STDMETHOD(Clicked)(long x, long y)
    {
        m_clicked.push_back({x, y});
        return S_OK;
    }
    std::vector<std::vector<long>> m_clicked;
};

// Log shares dispatch id 1 and the two long parameters with Clicked, so a call that lands on the
// wrong one still succeeds; only the two lists tell them apart.
class ATL_NO_VTABLE LoggerPart
    : public IDispatchImpl<ITestLogger, &IID_ITestLogger, &LIBID_ATLTESTCONTROLLib> {
public:
    STDMETHOD(Log)(long first, long second)
    {
        m_logged.push_back({first, second});
        return S_OK;
    }
    std::vector<std::vector<long>> m_logged;
};

class ATL_NO_VTABLE CMergedSink : public CComObjectRootEx<CComSingleThreadModel>,
                                  public EventsPart,
                                  public LoggerPart {
public:
    // Both parts bring their own IDispatch base, so the map has to name the one that answers for
    // it: that of ITestLogger.
    BEGIN_COM_MAP(CMergedSink)
        COM_INTERFACE_ENTRY(ITestControlEvents)
        COM_INTERFACE_ENTRY(ITestLogger)
        COM_INTERFACE_ENTRY2(IDispatch, ITestLogger)
    END_COM_MAP()

    DECLARE_MULTI_DISPATCH(EventsPart, LoggerPart)
};

TEST_F(TestControl, DualEventsAreFiredThroughTheSinksTable)
{
    CComObject<CMergedSink>* merged = nullptr;
    CComObject<CMergedSink>::CreateInstance(&merged);
    CComPtr<IUnknown> hold(merged->GetUnknown());

    // What a late-bound Invoke of id 1 would do.
    CComQIPtr<IDispatch> dispatch(hold);
    // DISPPARAMS runs backwards, so this is a call with (1, 2).
    VARIANT args[2];
    args[0].vt = VT_I4;
    args[0].lVal = 2;
    args[1].vt = VT_I4;
    args[1].lVal = 1;
    DISPPARAMS params = {args, NULL, 2, 0};
    EXPECT_EQ(S_OK, dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, NULL, NULL, NULL));
    EXPECT_EQ(1u, merged->m_logged.size()) << "the wrong interface";
    EXPECT_TRUE(merged->m_clicked.empty());

    DWORD vtableCookie = 0;
    // The connection is to the dual source, so the control calls Clicked through the interface's
    // own table instead of Invoke.
    ASSERT_EQ(S_OK, AtlAdvise(control, hold, IID_ITestControlEvents, &vtableCookie));
    EXPECT_EQ(S_OK, control->FireClicked(11, 12));
    EXPECT_EQ((std::vector<std::vector<long>>{{11, 12}}), merged->m_clicked);
    EXPECT_EQ(1u, merged->m_logged.size());
    EXPECT_EQ(S_OK, AtlUnadvise(control, IID_ITestControlEvents, vtableCookie));
    // The cookie is good for one Unadvise; the second finds no connection.
    EXPECT_EQ(CONNECT_E_NOCONNECTION, AtlUnadvise(control, IID_ITestControlEvents, vtableCookie));
}

}  // namespace
