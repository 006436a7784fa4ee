// The host's composite tree view control: a windowed ActiveX control showing a tree of
// _IComponent nodes (a tree view child), read from the root it is given. Its default source
// fires event 1 whenever the selected node changes.
#pragma once

#include <atlbase.h>
#include <atlcom.h>
#include <atlctl.h>

#include "Controls.h"
#include "ControlsResource.h"

#include <commctrl.h>
#include <string>
#include <vector>

class ATL_NO_VTABLE ComposTreeView
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<ComposTreeView, &CLSID_ComposTreeView>,
      public CComControl<ComposTreeView>,
      public IDispatchImpl<_IComposTreeView, &IID__IComposTreeView, &LIBID_CONTROLSLib, 1, 0>,
      public IOleObjectImpl<ComposTreeView>,
      public IOleInPlaceObjectImpl<ComposTreeView>,
      public IOleInPlaceActiveObjectImpl<ComposTreeView>,
      public IOleControlImpl<ComposTreeView>,
      public IViewObject2Impl<ComposTreeView>,
      public IPersistStreamInitImpl<ComposTreeView>,
      public IProvideClassInfo2Impl<&CLSID_ComposTreeView, &DIID__DComposTreeViewEvents, &LIBID_CONTROLSLib>,
      public IConnectionPointContainerImpl<ComposTreeView>,
      public IConnectionPointImpl<ComposTreeView, &DIID__DComposTreeViewEvents>,
      public ISupportErrorInfoImpl<&IID__IComposTreeView> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_COMPOSTREEVIEW)
    DECLARE_NOT_AGGREGATABLE(ComposTreeView)

    BEGIN_COM_MAP(ComposTreeView)
        COM_INTERFACE_ENTRY(_IComposTreeView)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(IOleObject)
        COM_INTERFACE_ENTRY(IOleInPlaceObject)
        COM_INTERFACE_ENTRY(IOleInPlaceActiveObject)
        COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObject)
        COM_INTERFACE_ENTRY(IOleControl)
        COM_INTERFACE_ENTRY(IViewObject2)
        COM_INTERFACE_ENTRY2(IViewObject, IViewObject2)
        COM_INTERFACE_ENTRY(IPersistStreamInit)
        COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
        COM_INTERFACE_ENTRY(IProvideClassInfo2)
        COM_INTERFACE_ENTRY2(IProvideClassInfo, IProvideClassInfo2)
        COM_INTERFACE_ENTRY(IConnectionPointContainer)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(ComposTreeView)
        CONNECTION_POINT_ENTRY(DIID__DComposTreeViewEvents)
    END_CONNECTION_POINT_MAP()

    BEGIN_MSG_MAP(ComposTreeView)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        CHAIN_MSG_MAP(CComControl<ComposTreeView>)
    END_MSG_MAP()

    // _IComposTreeView
    STDMETHOD(SetRoot)(_IComponent* root, long showRoot) override;
    STDMETHOD(GetRoot)(_IComponent** root) override;
    STDMETHOD(Refresh)() override;
    STDMETHOD(Clear)() override;
    STDMETHOD(GetSelectedObject)(IUnknown** obj) override;
    STDMETHOD(SelectObject)(IUnknown* obj) override;
    STDMETHOD(GetNodeCount)(long* count) override;
    STDMETHOD(GetDataClass)(BSTR* dataClass) override;
    STDMETHOD(Reserved9)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved10)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved11)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved12)() override { return E_NOTIMPL; }
    STDMETHOD(SetMode)(long mode) override;
    STDMETHOD(GetMode)(long* mode) override;

    HRESULT OnDraw(ATL_DRAWINFO& di) override;
    HRESULT IPersistStreamInit_Load(IStream* stream);
    HRESULT IPersistStreamInit_Save(IStream* stream);
    HRESULT IPersistStreamInit_InitNew();

    HWND TreeWindow() const { return m_tree; }

private:
    struct Node {
        CComPtr<IUnknown> object;  // identity
        std::wstring name;
        long parent;               // index in m_nodes, -1 for a top node
        HTREEITEM item;
    };
    // The most nodes a tree reads: a guard against a component tree without end.
    static const size_t MaxNodes = 20000;

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnNotify(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);

    // Reads the tree from the root; raises the first failing call (what was read stays).
    void Load();
    void Reload();  // Load, then ShowNodes (also after a failure)
    void LoadChildren(_IComponent* component, long parent, std::vector<IUnknown*>& path);
    long AddNode(IUnknown* object, long parent);
    void ShowNodes();
    void ShowSelection();
    void Expand();
    void Changed();

    CComPtr<_IComponent> m_root;
    bool m_showRoot = true;
    long m_mode = 0;
    std::wstring m_dataClass;
    std::vector<Node> m_nodes;
    long m_selected = -1;
    HWND m_tree = NULL;
    int m_syncing = 0;  // selection changes of our own making fire nothing
};
