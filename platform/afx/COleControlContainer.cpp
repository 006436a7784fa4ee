// Sites of one window's ActiveX controls.
#include "COleControlContainer.h"
#include "COleControlSite.h"
#include "CWnd.h"
#include <new>

namespace {
// Keeps the control sites of one window and serves them as their in-place frame, giving out that
// window's handle. A site enters m_sites before its control is made and is dropped on failure or
// in the destructor, by Close and then Release. The enabled flag is only stored and reported here;
// CreateControl does not test it.
bool g_enabled = false;     // per module: each module links its own copy
}

void AfxEnableControlContainer() { g_enabled = true; }
BOOL AfxControlContainerEnabled() { return g_enabled; }

COleControlContainer::COleControlContainer(CWnd* pWnd) : m_pWnd(pWnd) {}

COleControlContainer::~COleControlContainer()
{
    std::vector<COleControlSite*> sites;
    // The list is emptied first, so a call back into the container during Close finds no site that
    // is going away.
    sites.swap(m_sites);
    for (COleControlSite* site : sites) {
        site->Close();
        site->Release();
    }
}

HRESULT COleControlContainer::CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                                            UINT nID, IStream* pStream, COleControlSite** ppSite)
{
    *ppSite = nullptr;
    COleControlSite* site = new (std::nothrow) COleControlSite(this, nID);
    if (!site)
        return E_OUTOFMEMORY;
    // Listed before creation, so FindItem can already find the site while its control is starting
    // up.
    m_sites.push_back(site);
    HRESULT hr = site->CreateControl(clsid, lpszWindowName, dwStyle, rect, pStream);
    if (FAILED(hr)) {
        // Taken off the list before Close, so neither FindItem nor the destructor meets the failed
        // site again.
        m_sites.pop_back();
        site->Close();
        site->Release();
        return hr;
    }
    *ppSite = site;
    return S_OK;
}

COleControlSite* COleControlContainer::FindItem(UINT nID) const
{
    // With duplicate ids the site added first wins.
    for (COleControlSite* site : m_sites)
        if (site->m_nID == nID)
            return site;
    return nullptr;
}

STDMETHODIMP COleControlContainer::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IOleInPlaceUIWindow ||
        riid == IID_IOleInPlaceFrame) {
        *ppv = static_cast<IOleInPlaceFrame*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleControlContainer::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_pWnd ? m_pWnd->m_hWnd : nullptr;
    // A missing CWnd and one without a window both give a null handle and E_FAIL.
    return *phwnd ? S_OK : E_FAIL;
}
