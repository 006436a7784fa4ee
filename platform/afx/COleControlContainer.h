// The ActiveX controls among one window's children: their sites, created from a dialog
// template's items and dialog-init data or one by one (CWnd::CreateControl). It is also the
// in-place frame the controls are given. Owned by the window (CWnd::m_pCtrlCont), closed
// when the window is destroyed.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <vector>

class CWnd;
class COleControlSite;

class COleControlContainer : public IOleInPlaceFrame {
public:
    explicit COleControlContainer(CWnd* pWnd);
    virtual ~COleControlContainer();

    HRESULT CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, UINT nID,
                          IStream* pStream, COleControlSite** ppSite);
    COleControlSite* FindItem(UINT nID) const;

    CWnd* m_pWnd;

    // IUnknown: the container's life is its window's, not counted.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // IOleWindow
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // IOleInPlaceUIWindow
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    // IOleInPlaceFrame
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return E_NOTIMPL; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    COleControlContainer(const COleControlContainer&) = delete;
    COleControlContainer& operator=(const COleControlContainer&) = delete;

    std::vector<COleControlSite*> m_sites;     // each holds one reference
};

// Turns containment on for the module; without it a template with ActiveX items fails.
void AfxEnableControlContainer();
BOOL AfxControlContainerEnabled();
