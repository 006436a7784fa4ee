// The composite tree view: created by CLSID in a container window, loaded from the receipt
// screen's stored properties, showing a tree of components, firing event 1 on selection.
#include "ControlTestSupport.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <Controls_ptr.h>

namespace {

const CLSID TreeClsid = {0xF4545E24, 0x11CB, 0x46E3, {0xBB, 0x80, 0x80, 0x81, 0x93, 0x82, 0x4C, 0x29}};

typedef CComPtr<CComObject<TestNode>> Node;

class ComposTree : public SharedWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(NULL, GetWindow(s_window->hwnd(), GW_CHILD)) << "a control window left behind";
        StoredProperties p;
        p.extent = false;
        p.strings = {L"{B81E83CC-E72B-44C8-BF6F-9D1A5E568901}"};
        ASSERT_EQ(S_OK, container.Create(TreeClsid, PropertyStream(p)));
        tree = _IComposTreeViewPtr::QueryFrom(container.control);
        ASSERT_TRUE(tree != 0);
        // Categories: drinks (coffee, tea), food.
        root = TestNode::Make(L"Κατηγορίες");
        drinks = TestNode::Make(L"drinks");
        coffee = TestNode::Make(L"coffee");
        tea = TestNode::Make(L"tea");
        food = TestNode::Make(L"food");
        root->AddChild(drinks);
        root->AddChild(food);
        drinks->AddChild(coffee);
        drinks->AddChild(tea);
    }

    HWND TreeView() const { return GetWindow(container.hwnd, GW_CHILD); }
    static _IComponent* AsComponent(CComObject<TestNode>* node) { return node; }
    CComPtr<IUnknown> Selected() { return IdentityOf(tree->GetSelectedObject().GetInterfacePtr()); }

    RECT position = {10, 10, 200, 220};
    EmbeddedControl container{s_window->hwnd(), position};
    _IComposTreeViewPtr tree;
    Node root, drinks, coffee, tea, food;
};

TEST_F(ComposTree, LoadsItsStoredPropertiesAndShowsTheTree)
{
    EXPECT_EQ(std::wstring(L"{B81E83CC-E72B-44C8-BF6F-9D1A5E568901}"), std::wstring(tree->GetDataClass()));

    tree->SetRoot(_IComponentPtr(AsComponent(root)), 1);
    tree->SetMode(1);
    EXPECT_EQ(5, tree->GetNodeCount());
    HWND view = TreeView();
    EXPECT_EQ(5u, TreeView_GetCount(view));
    HTREEITEM top = TreeView_GetRoot(view);
    wchar_t text[64] = {};
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = top;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(view, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(L"Κατηγορίες"), text);
    // Mode 1 expands every node: the second level is visible.
    HTREEITEM first = TreeView_GetChild(view, top);
    EXPECT_TRUE(TreeView_GetItemState(view, first, TVIS_EXPANDED) & TVIS_EXPANDED);

    // Without the root, its children are the top nodes.
    tree->SetRoot(_IComponentPtr(AsComponent(root)), 0);
    EXPECT_EQ(4, tree->GetNodeCount());
    EXPECT_TRUE(tree->GetSelectedObject() == 0);
}

TEST_F(ComposTree, FiresEventOneWhenTheSelectionChanges)
{
    tree->SetRoot(_IComponentPtr(AsComponent(root)), 1);
    tree->SetMode(1);
    EXPECT_TRUE(container.events->m_events.empty()) << "loading the tree selects nothing";

    EXPECT_EQ(S_OK, tree->SelectObject(AsComponent(tea)));
    EXPECT_EQ(IdentityOf(AsComponent(tea)), Selected());
    ASSERT_EQ(1u, container.events->m_events.size());
    EXPECT_EQ(1, container.events->m_events[0].dispid);
    EXPECT_TRUE(container.events->m_events[0].args.empty());
    EXPECT_EQ(S_FALSE, tree->SelectObject(IdentityOf(static_cast<_IComponent*>(TestNode::Make(L"x").p)).p));
    EXPECT_EQ(1u, container.events->m_events.size()) << "an object outside the tree changes nothing";

    // A click on a node selects it: event 1, and the node's object is the selection.
    HWND view = TreeView();
    HTREEITEM foodItem = TreeView_GetNextSibling(view, TreeView_GetChild(view, TreeView_GetRoot(view)));
    RECT rc;
    ASSERT_TRUE(TreeView_GetItemRect(view, foodItem, &rc, TRUE));
    LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    // The event handler asks for the selection, as the receipt screen does.
    CComPtr<IUnknown> seen;
    container.events->m_onEvent = [&] { seen = Selected(); };
    PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(view, WM_LBUTTONUP, 0, at);
    PumpMessages();
    container.events->m_onEvent = nullptr;
    EXPECT_EQ(2u, container.events->m_events.size());
    EXPECT_EQ(IdentityOf(AsComponent(food)), seen);

    // Frozen events (the container is busy) fire nothing.
    CComQIPtr<IOleControl> control(container.control);
    control->FreezeEvents(TRUE);
    tree->SelectObject(AsComponent(coffee));
    control->FreezeEvents(FALSE);
    EXPECT_EQ(2u, container.events->m_events.size());
    EXPECT_EQ(IdentityOf(AsComponent(coffee)), Selected());
}

TEST_F(ComposTree, ReadsTreesThatFailOrLoop)
{
    // A category under itself is shown once, without going round again.
    tea->AddChild(drinks);
    EXPECT_EQ(S_OK, tree.GetInterfacePtr()->SetRoot(AsComponent(root), 1));
    EXPECT_EQ(6, tree->GetNodeCount());

    // A node whose children cannot be read fails the call; what was read stays.
    food->childrenResult = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, tree.GetInterfacePtr()->SetRoot(AsComponent(root), 1));
    EXPECT_EQ(6, tree->GetNodeCount());
    EXPECT_EQ(S_OK, tree->Clear());
    EXPECT_EQ(0, tree->GetNodeCount());
    EXPECT_TRUE(tree->GetRoot() == 0);
}

}  // namespace
