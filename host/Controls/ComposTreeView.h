// The host's composite tree view control: a windowed ActiveX control showing a tree of
// _IComponent nodes (a tree view child), read from the root it is given. Its default source
// fires event 1 whenever the selected node changes.
#pragma once

#include "ControlParts.h"
#include "ControlsResource.h"

#include <commctrl.h>
#include <string>
#include <vector>

class ATL_NO_VTABLE ComposTreeView
    : public ControlParts<ComposTreeView, &CLSID_ComposTreeView, _IComposTreeView, &IID__IComposTreeView,
                          &DIID__DComposTreeViewEvents> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_COMPOSTREEVIEW)
    DECLARE_NOT_AGGREGATABLE(ComposTreeView)

    BEGIN_COM_MAP(ComposTreeView)
        COM_INTERFACE_ENTRY(_IComposTreeView)
        COM_INTERFACE_ENTRY(IDispatch)
        CONTROL_PARTS_COM_ENTRIES()
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(ComposTreeView)
        CONNECTION_POINT_ENTRY(DIID__DComposTreeViewEvents)
    END_CONNECTION_POINT_MAP()

    BEGIN_MSG_MAP(ComposTreeView)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        CHAIN_MSG_MAP(ControlParts)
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

    // The tree view inside the control's window (NULL while it has none).
    HWND ChildWindow() const { return m_tree; }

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
