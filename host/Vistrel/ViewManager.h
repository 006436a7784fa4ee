// The host's view manager: the host's modal state (1 while a module runs a modal dialog) and
// the views that dialogs handed to ShowView appear in. One object per process (a singleton
// class object), so every dialog and the host's shell see one modal state. The shell names its
// frame as the view window (_IViewHost); ShowView queues the dialog and posts
// "VistrelViewPending" to that window, and the shell takes the dialog and shows it there, after
// the module's own Show has returned. Without a view window ShowView fails: nothing could show
// the dialog, and a silent success would lose it.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Vistrel.h>
#include <VistrelRegistrar.h>
#include <deque>

class ATL_NO_VTABLE ViewManager : public CComObjectRootEx<CComSingleThreadModel>,
                                  public CComCoClass<ViewManager, &CLSID_ViewManager>,
                                  public ISupportErrorInfoImpl<&IID__IViewManager, &IID__IViewHost>,
                                  public IDispatchImpl<_IViewManager, &IID__IViewManager, &LIBID_VISTRELLib, 1, 0>,
                                  public IDispatchImpl<_IViewHost, &IID__IViewHost, &LIBID_VISTRELLib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_ViewManager)
    DECLARE_CLASSFACTORY_SINGLETON(ViewManager)

    BEGIN_COM_MAP(ViewManager)
        COM_INTERFACE_ENTRY(_IViewManager)
        COM_INTERFACE_ENTRY(_IViewHost)
        COM_INTERFACE_ENTRY2(IDispatch, _IViewManager)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    void FinalRelease();

    // _IViewManager
    STDMETHOD(ShowView)(_IDialog* dialog) override;
    STDMETHOD(GetModalState)(long* modal) override;
    STDMETHOD(SetModalState)(long modal) override;

    // _IViewHost
    STDMETHOD(SetViewWindow)(long window) override;
    STDMETHOD(GetViewWindow)(long* window) override;
    STDMETHOD(TakeView)(_IDialog** dialog) override;
    STDMETHOD(GetPendingCount)(long* count) override;

private:
    long m_modal = 0;
    HWND m_viewWindow = nullptr;
    std::deque<_IDialog*> m_pending;  // each holds a reference
};
