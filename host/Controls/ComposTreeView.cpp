// The composite tree view: reading the component tree, showing it, its selection and event.
#include "ComposTreeView.h"
#include "ComIdentity.h"
#include "PropertyStream.h"

#include <ComOut.h>
#include <windowsx.h>

using host::CheckOut;
using host::ComCall;
using host::Fail;

namespace {

const int TreeId = 1;

// Every COM call made while the tree is read goes through here, so the first failing HRESULT ends
// the reading and Reload still gets to show the nodes gathered so far.
void Check(HRESULT hr, const wchar_t* what)
{
    if (FAILED(hr))
        Fail(hr, what);
}

// A node's text: the component's name, else the persistent object's.
std::wstring NameOf(IUnknown* object)
{
    CComBSTR name;
    // An object with neither interface is no error; its node gets an empty name.
    CComQIPtr<_IComponent> component(object);
    if (component) {
        Check(component->GetName(&name), L"A node's name cannot be read");
    } else {
        CComQIPtr<_IPersistentObject> persistent(object);
        if (persistent)
            Check(persistent->GetName(&name), L"A node's name cannot be read");
    }
    // The length is passed on so that a name with embedded zero characters is kept whole, and a
    // NULL BSTR becomes an empty string.
    return name.m_str ? std::wstring(name.m_str, name.Length()) : std::wstring();
}

}  // namespace

// Reading the tree

long ComposTreeView::AddNode(IUnknown* object, long parent)
{
    // Tested before the push, so exactly 20000 nodes fit and the next one fails.
    if (m_nodes.size() >= MaxNodes)
        Fail(E_FAIL, L"The tree has too many nodes");
    // The identity is stored, not the pointer handed in, so nodes can be matched later by plain
    // pointer comparison. The item stays NULL until ShowNodes makes it.
    Node node = {IdentityOf(object), NameOf(object), parent, NULL};
    m_nodes.push_back(node);
    return static_cast<long>(m_nodes.size() - 1);
}

// Reads depth first, adding each node before its children. A shown root A with children B and C,
// where B holds D, gives A, B, D, C with parents -1, 0, 1, 0. ShowNodes relies on a parent coming
// before its children. The path holds the identities from the root down to this component.
void ComposTreeView::LoadChildren(_IComponent* component, long parent, std::vector<IUnknown*>& path)
{
    CComPtr<_IObjectCollection> children;
    Check(component->GetChildren(&children), L"A node's children cannot be read");
    if (!children)
        return;
    long count = 0;
    Check(children->GetCount(&count), L"A node's children cannot be counted");
    // The collection counts from 1. Empty places are skipped and get no node.
    for (long i = 1; i <= count; ++i) {
        CComPtr<_IPersistentObject> child;
        Check(children->Item(i, &child), L"A child node cannot be read");
        if (!child)
            continue;
        long index = AddNode(child, parent);
        // A component that is its own ancestor is shown once, without its children again.
        IUnknown* identity = m_nodes[index].object;
        // The path can hold plain pointers because m_nodes, or Load for the root, keeps a
        // reference to each ancestor while its children are read.
        bool cycle = false;
        for (IUnknown* above : path)
            cycle = cycle || above == identity;
        CComQIPtr<_IComponent> sub(child);
        if (sub && !cycle) {
            path.push_back(identity);
            LoadChildren(sub, index, path);
            path.pop_back();
        }
    }
}

void ComposTreeView::Load()
{
    // A counted reference, taken before the nodes are cleared, since they may hold the last one.
    CComPtr<IUnknown> selected = m_selected >= 0 ? m_nodes[m_selected].object : nullptr;
    m_nodes.clear();
    m_selected = -1;
    if (m_root) {
        std::vector<IUnknown*> path;
        CComPtr<IUnknown> root = IdentityOf(m_root);
        // The root goes on the path even when it is not shown, so a descendant that leads back to
        // it is not read again.
        path.push_back(root);
        // With a hidden root this stays -1, which makes the root's children top nodes.
        long top = -1;
        if (m_showRoot)
            top = AddNode(m_root, -1);
        LoadChildren(m_root, top, path);
    }
    // The selection stays on its object when the object is still in the tree.
    for (size_t i = 0; selected && i < m_nodes.size(); ++i)
        if (m_nodes[i].object == selected) {
            // An object reached by several ways has several nodes; the first one in reading order
            // gets the selection.
            m_selected = static_cast<long>(i);
            break;
        }
}

// The window shows what was read even when reading stopped part-way.
void ComposTreeView::Reload()
{
    try {
        Load();
    } catch (...) {
        ShowNodes();
        throw;
    }
    ShowNodes();
}

// Showing it

void ComposTreeView::ShowNodes()
{
    if (!m_tree)
        return;
    // A counter and not a flag, because Expand and ShowSelection raise and lower it too, and the
    // changes made here must stay silent until the last of them.
    ++m_syncing;
    SendMessageW(m_tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        Node& node = m_nodes[i];
        TVINSERTSTRUCTW insert = {};
        insert.hParent = node.parent >= 0 ? m_nodes[node.parent].item : TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = &node.name[0];
        // OnNotify reads this index back to find the node, so the items must be rebuilt whenever
        // m_nodes changes.
        insert.item.lParam = static_cast<LPARAM>(i);
        node.item = reinterpret_cast<HTREEITEM>(
            SendMessageW(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // Expanding needs the children in place, so it waits for the last insertion. The selection
    // follows, since bringing its item into view opens collapsed ancestors again.
    Expand();
    ShowSelection();
    --m_syncing;
}

// Mode 1 opens every node; any other mode opens the top nodes and collapses the rest.
void ComposTreeView::Expand()
{
    if (!m_tree)
        return;
    ++m_syncing;
    for (const Node& node : m_nodes) {
        bool top = node.parent < 0;
        UINT action = (m_mode == 1 || top) ? TVE_EXPAND : TVE_COLLAPSE;
        SendMessageW(m_tree, TVM_EXPAND, action, reinterpret_cast<LPARAM>(node.item));
    }
    --m_syncing;
}

void ComposTreeView::ShowSelection()
{
    if (!m_tree)
        return;
    ++m_syncing;
    HTREEITEM item = m_selected >= 0 ? m_nodes[m_selected].item : NULL;
    SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    if (item)
        SendMessageW(m_tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    --m_syncing;
}

// Fires event 1 without arguments, unless the container has frozen the control's events.
void ComposTreeView::Changed()
{
    if (!EventsFrozen())
        FireDispatch(1, NULL, 0);
}

// Window

LRESULT ComposTreeView::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    m_tree = CreateChild(ICC_TREEVIEW_CLASSES, WC_TREEVIEWW,
                         TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, TreeId);
    if (m_tree) {
        SendMessageW(m_tree, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        // The root may have been set before there was a window; the nodes read then are shown now.
        ShowNodes();
    }
    return 0;
}

LRESULT ComposTreeView::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    m_tree = NULL;
    // The item handles end with the tree window, but the nodes stay, so a window created later can
    // show them without reading the components again.
    for (Node& node : m_nodes)
        node.item = NULL;
    return 0;
}

LRESULT ComposTreeView::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || !m_tree || hdr->hwndFrom != m_tree || hdr->code != TVN_SELCHANGEDW) {
        bHandled = FALSE;
        return 0;
    }
    const NMTREEVIEWW* change = reinterpret_cast<const NMTREEVIEWW*>(lParam);
    long index = change->itemNew.hItem ? static_cast<long>(change->itemNew.lParam) : -1;
    // Deleting and inserting items can move the tree's own selection. Without this return, such a
    // notification would overwrite m_selected before ShowSelection has applied it.
    if (m_syncing)
        return 0;
    m_selected = index >= 0 && static_cast<size_t>(index) < m_nodes.size() ? index : -1;
    Changed();
    return 0;
}

HRESULT ComposTreeView::OnDraw(ATL_DRAWINFO& di)
{
    RECT rc = {di.prcBounds->left, di.prcBounds->top, di.prcBounds->right, di.prcBounds->bottom};
    FillRect(di.hdcDraw, &rc, GetSysColorBrush(COLOR_WINDOW));
    return S_OK;
}

// Stored properties: the data class.

HRESULT ComposTreeView::IPersistStreamInit_Load(IStream* stream)
{
    controls::PropertyReader in(stream);
    in.Header();
    std::wstring dataClass = in.String();
    if (FAILED(in.Result()))
        return in.Result();
    // Assigned after the whole stream was read without failure, so a failed load leaves the former
    // data class in place.
    m_dataClass = dataClass;
    return S_OK;
}

HRESULT ComposTreeView::IPersistStreamInit_Save(IStream* stream)
{
    controls::PropertyWriter out(stream);
    // IPersistStreamInit_Load reads a header and then the string, so these writes must keep their
    // order.
    out.Dword(0);
    out.Dword(controls::StreamVersion300);
    out.String(m_dataClass);
    return out.Result();
}

HRESULT ComposTreeView::IPersistStreamInit_InitNew()
{
    m_dataClass.clear();
    return S_OK;
}

// _IComposTreeView

STDMETHODIMP ComposTreeView::SetRoot(_IComponent* root, long showRoot)
{
    return ComCall(L"ComposTreeView::SetRoot", IID__IComposTreeView, [&] {
        m_root = root;
        m_showRoot = showRoot != 0;
        // Cleared first, or Load would look for the former selection under the new root. No event
        // is fired for this.
        m_selected = -1;
        Reload();
    });
}

STDMETHODIMP ComposTreeView::GetRoot(_IComponent** root)
{
    return ComCall(L"ComposTreeView::GetRoot", IID__IComposTreeView, [&] {
        CheckOut(root);
        *root = m_root;
        if (*root)
            (*root)->AddRef();
    });
}

STDMETHODIMP ComposTreeView::Refresh()
{
    return ComCall(L"ComposTreeView::Refresh", IID__IComposTreeView, [&] {
        Reload();
    });
}

STDMETHODIMP ComposTreeView::Clear()
{
    return ComCall(L"ComposTreeView::Clear", IID__IComposTreeView, [&] {
        // With the root gone, a later Refresh gives an empty tree. The selection is dropped
        // without an event.
        m_root.Release();
        m_nodes.clear();
        m_selected = -1;
        ShowNodes();
    });
}

STDMETHODIMP ComposTreeView::GetSelectedObject(IUnknown** obj)
{
    return ComCall(L"ComposTreeView::GetSelectedObject", IID__IComposTreeView, [&] {
        CheckOut(obj);
        *obj = m_selected >= 0 ? m_nodes[m_selected].object.p : nullptr;
        if (*obj)
            (*obj)->AddRef();
    });
}

STDMETHODIMP ComposTreeView::SelectObject(IUnknown* obj)
{
    HRESULT result = S_OK;
    HRESULT hr = ComCall(L"ComposTreeView::SelectObject", IID__IComposTreeView, [&] {
        // NULL takes the selection away; an object not in the tree changes nothing.
        CComPtr<IUnknown> identity = IdentityOf(obj);
        long found = -1;
        for (size_t i = 0; identity && i < m_nodes.size() && found < 0; ++i)
            if (m_nodes[i].object == identity)
                found = static_cast<long>(i);
        if (identity && found < 0) {
            result = S_FALSE;
            return;
        }
        // Selecting the current node again, or NULL with nothing selected (both are -1), fires no
        // event.
        if (found == m_selected)
            return;
        // Set before the tree is told: ShowSelection keeps OnNotify silent, so the event comes
        // once, from Changed below.
        m_selected = found;
        ShowSelection();
        Changed();
    });
    return FAILED(hr) ? hr : result;
}

STDMETHODIMP ComposTreeView::GetNodeCount(long* count)
{
    return ComCall(L"ComposTreeView::GetNodeCount", IID__IComposTreeView, [&] {
        // Counts nodes, not distinct objects: a component reached twice counts twice, and the root
        // counts when it is shown.
        CheckOut(count);
        *count = static_cast<long>(m_nodes.size());
    });
}

STDMETHODIMP ComposTreeView::GetDataClass(BSTR* dataClass)
{
    return ComCall(L"ComposTreeView::GetDataClass", IID__IComposTreeView,
                   [&] { host::PutBstr(dataClass, m_dataClass); });
}

STDMETHODIMP ComposTreeView::SetMode(long mode)
{
    return ComCall(L"ComposTreeView::SetMode", IID__IComposTreeView, [&] {
        // Kept as given, without a range check, and GetMode returns the same number.
        m_mode = mode;
        Expand();
    });
}

STDMETHODIMP ComposTreeView::GetMode(long* mode)
{
    return ComCall(L"ComposTreeView::GetMode", IID__IComposTreeView, [&] {
        CheckOut(mode);
        *mode = m_mode;
    });
}
