// The test container's window, site and dispatch sink.
#include "TestContainer.h"

// Gives a control under test something to live in: a shown popup window, a site that hands out
// that window and a fixed position, and a sink that records the events fired at it. The window
// comes first and its handle is copied into the site, whose GetWindow fails until then. The sink's
// interface id is shared by all sinks and is filled in by the test before a sink is advised.
IID CDispatchSink::m_iid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

namespace {

const wchar_t ContainerClass[] = L"AtlTestContainer";

LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

TestWindow::TestWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ContainerProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = ContainerClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, ContainerClass, L"container", WS_POPUP | WS_CLIPCHILDREN,
                             0, 0, 320, 240, NULL, NULL, GetModuleHandleW(NULL), NULL);
    ShowWindow(m_hwnd, SW_SHOW);
    UpdateWindow(m_hwnd);
}

TestWindow* SharedWindowTest::s_window = nullptr;

CComPtr<IStream> StreamOf(const std::string& bytes)
{
    CComPtr<IStream> stream;
    CreateStreamOnHGlobal(NULL, TRUE, &stream);
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), NULL);
    // Write leaves the position after the last byte, so without the rewind a reader would find
    // nothing.
    LARGE_INTEGER zero = {};
    stream->Seek(zero, STREAM_SEEK_SET, NULL);
    return stream;
}

TestWindow::~TestWindow()
{
    if (IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
}

STDMETHODIMP CTestSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk)
        *ppmk = NULL;
    return E_NOTIMPL;
}

STDMETHODIMP CTestSite::GetContainer(IOleContainer** ppContainer)
{
    if (ppContainer)
        *ppContainer = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP CTestSite::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_hwnd;
    return m_hwnd ? S_OK : E_FAIL;
}

STDMETHODIMP CTestSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                         LPRECT lprcPosRect, LPRECT lprcClipRect,
                                         LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect)
        return E_POINTER;
    *ppFrame = NULL;
    *ppDoc = NULL;
    *lprcPosRect = m_rcPos;
    *lprcClipRect = m_rcPos;
    if (lpFrameInfo) {
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = m_hwnd;
        lpFrameInfo->haccel = NULL;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP CDispatchSink::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CDispatchSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params,
                                   VARIANT*, EXCEPINFO*, UINT*)
{
    Event e{dispid, {}};
    // rgvarg holds the arguments last first, so the walk goes down from cArgs: a click at (5, 6)
    // arrives as {6, 5} and is stored as {5, 6}.
    for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
        const VARIANT& v = params->rgvarg[i - 1];
        // An argument of another type keeps its place in the list as -999999, so the count still
        // matches.
        e.args.push_back(v.vt == VT_I4 ? v.lVal : -999999);
    }
    m_events.push_back(e);
    // The event is stored first, so a callback that lets the control go still leaves the record
    // behind.
    if (m_onEvent)
        m_onEvent();
    return S_OK;
}
