// A category's methods: its products and sub-categories found by their link columns, and
// hanging a category under another without letting the tree close into a ring.
#include "CategoryNode.h"
#include "Item.h"
#include "ItemList.h"
#include "RetailLinks.h"

using namespace host;
using namespace shop;

// Null when no category has ParentID 0.
CComPtr<IUnknown> CategoryNode::Root()
{
    auto roots = SelectObjects<CategoryNode>(L"ParentID = 0");
    return roots.empty() ? nullptr : roots.front();
}

STDMETHODIMP CategoryNode::AddItem(IUnknown* item)
{
    return ShopCall(Where(L"AddItem").c_str(), IID__ICategoryNode, [&] {
        CComPtr<Item> product = Item::Own(item);
        if (!product)
            Fail(E_INVALIDARG, L"Only products of the catalogue go into a category");
        // The product stores this category's IntOID, so the category needs its row first.
        if (!IsStored())
            ShopRecord::Save();
        product->Put(L"CategoryID", _variant_t(IntOID()));
        product->ShopRecord::Save();
    });
}

STDMETHODIMP CategoryNode::GetItems(_IItemCollection** items)
{
    return ShopCall(Where(L"GetItems").c_str(), IID__ICategoryNode, [&] {
        CheckOut(items);
        *items = nullptr;
        std::vector<CComPtr<IUnknown>> found;
        // A category without a row cannot be named by a product, so it answers an empty list
        // without a query.
        if (IsStored())
            found = SelectObjects<Item>(L"CategoryID = " + std::to_wstring(IntOID()));
        PutInterface(items, ItemList::Make(found).p);
    });
}

STDMETHODIMP CategoryNode::GetChildren(_IObjectCollection** children)
{
    return ShopCall(Where(L"GetChildren").c_str(), IID__IComponent, [&] {
        CheckOut(children);
        *children = nullptr;
        std::vector<CComPtr<IUnknown>> found;
        // Position decides the order, and IntOID settles equal positions so that the order stays
        // the same between calls.
        if (IsStored())
            found = SelectObjects<CategoryNode>(Under(), L"Position, IntOID");
        PutInterface(children, MakeCollection(found).GetInterfacePtr());
    });
}

STDMETHODIMP CategoryNode::Add(_IComponent* child, long* result)
{
    return ShopCall(Where(L"Add").c_str(), IID__IComponent, [&] {
        CheckOut(result);
        CComPtr<CategoryNode> node = CategoryNode::Own(child);
        if (!node)
            Fail(E_INVALIDARG, L"Only categories hang under a category");
        if (!IsStored())
            ShopRecord::Save();
        // Hanging a category under one of its own descendants would make the tree a ring.
        long up = IntOID();
        // Climbs from this category to the top. With A over B over C, adding A to C visits C, B
        // and then A, which is the node itself, and is refused. The depth limit ends the climb if
        // the stored links already form a ring.
        for (int depth = 0; up != 0 && depth < 1000; ++depth) {
            if (up == node->IntOID() || node.p == this)
                Fail(E_INVALIDARG, L"A category cannot hang under itself or under one of its own sub-categories");
            CComPtr<CategoryNode> parent = CategoryNode::Own(CategoryNode::FromId(up));
            // A parent whose row cannot be found ends the climb like a top category.
            up = parent ? parent->Long(L"ParentID") : 0;
        }
        // A category has one ParentID, so adding it here also takes it from its former parent.
        node->Put(L"ParentID", _variant_t(IntOID()));
        node->ShopRecord::Save();
        *result = 0;
    });
}

STDMETHODIMP CategoryNode::Remove(_IComponent* child, long* result)
{
    return ShopCall(Where(L"Remove").c_str(), IID__IComponent, [&] {
        CheckOut(result);
        *result = 1;
        CComPtr<CategoryNode> node = CategoryNode::Own(child);
        // Only a direct child is let go; for anything else the result stays 1 and nothing is
        // written.
        if (node && IsStored() && node->Long(L"ParentID") == IntOID()) {
            // The category is kept and moves to the top level, where Root also looks; its own
            // sub-categories stay under it.
            node->Put(L"ParentID", _variant_t(0L));
            node->ShopRecord::Save();
            *result = 0;
        }
    });
}

STDMETHODIMP CategoryNode::GetKind(long* kind)
{
    return ShopCall(Where(L"GetKind").c_str(), IID__IComponent, [&] {
        CheckOut(kind);
        *kind = 1;  // a node that may hold others
    });
}
