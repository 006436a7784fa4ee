// A minimal container for the control tests: a real top-level window, a site in it that
// answers IOleClientSite and IOleInPlaceSite and journals what the control asks of it, and
// an event sink for the control's dispinterface source.
#pragma once

#include <atlbase.h>
#include <atlcom.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class TestWindow {
public:
    TestWindow();
    ~TestWindow();
    HWND hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

// A fixture whose tests share one container window, made for the suite: destroying a shown
// top-level window waits for a window manager that the test display lacks.
class SharedWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_window = new TestWindow; }
    static void TearDownTestSuite()
    {
        delete s_window;
        s_window = nullptr;
    }
    static TestWindow* s_window;
};

// The bytes as a stream at its start, as a container hands a control its stored properties.
CComPtr<IStream> StreamOf(const std::string& bytes);

class ATL_NO_VTABLE CTestSite : public CComObjectRootEx<CComSingleThreadModel>,
                                public IOleClientSite,
                                public IOleInPlaceSite {
public:
    BEGIN_COM_MAP(CTestSite)
        COM_INTERFACE_ENTRY(IOleClientSite)
        COM_INTERFACE_ENTRY(IOleInPlaceSite)
        COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceSite)
    END_COM_MAP()

    // IOleClientSite
    STDMETHOD(SaveObject)() { return Note("SaveObject"); }
    STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** ppmk);
    STDMETHOD(GetContainer)(IOleContainer** ppContainer);
    STDMETHOD(ShowObject)() { return Note("ShowObject"); }
    STDMETHOD(OnShowWindow)(BOOL) { return S_OK; }
    STDMETHOD(RequestNewObjectLayout)() { return E_NOTIMPL; }
    // IOleWindow
    STDMETHOD(GetWindow)(HWND* phwnd);
    STDMETHOD(ContextSensitiveHelp)(BOOL) { return E_NOTIMPL; }
    // IOleInPlaceSite
    STDMETHOD(CanInPlaceActivate)() { Note("CanInPlaceActivate"); return m_canActivate; }
    STDMETHOD(OnInPlaceActivate)() { return Note("OnInPlaceActivate"); }
    STDMETHOD(OnUIActivate)() { return Note("OnUIActivate"); }
    STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                LPRECT lprcPosRect, LPRECT lprcClipRect,
                                LPOLEINPLACEFRAMEINFO lpFrameInfo);
    STDMETHOD(Scroll)(SIZE) { return E_NOTIMPL; }
    STDMETHOD(OnUIDeactivate)(BOOL) { return Note("OnUIDeactivate"); }
    STDMETHOD(OnInPlaceDeactivate)() { return Note("OnInPlaceDeactivate"); }
    STDMETHOD(DiscardUndoState)() { return S_OK; }
    STDMETHOD(DeactivateAndUndo)() { return S_OK; }
    STDMETHOD(OnPosRectChange)(LPCRECT) { return S_OK; }

    HRESULT Note(const char* what)
    {
        m_journal.push_back(what);
        return S_OK;
    }

    HWND m_hwnd = NULL;
    RECT m_rcPos = {10, 20, 110, 70};
    HRESULT m_canActivate = S_OK;
    std::vector<std::string> m_journal;
};

// Answers QueryInterface for the source's dispinterface with its IDispatch and records the
// events: dispatch id and arguments in parameter order.
class ATL_NO_VTABLE CDispatchSink : public CComObjectRootEx<CComSingleThreadModel>,
                                    public IDispatch {
public:
    BEGIN_COM_MAP(CDispatchSink)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY_IID(m_iid, IDispatch)
    END_COM_MAP()

    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo);
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
    STDMETHOD(Invoke)(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                      EXCEPINFO*, UINT*);

    struct Event {
        DISPID dispid;
        std::vector<long> args;
    };
    static IID m_iid;
    std::vector<Event> m_events;
    std::function<void()> m_onEvent;
};
