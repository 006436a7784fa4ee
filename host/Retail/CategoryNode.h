// A category of the catalogue's tree. Its sub-categories hang under it (ParentID) and are its
// _IComponent children in position order; its products name it (CategoryID) and are its items
// in the order they were stored.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include <Tessery.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

class ATL_NO_VTABLE CategoryNode
    : public shop::ShopObject<CategoryNode, _IPersistentObject, &IID__IPersistentObject, &LIBID_DURVANCELib, &CLSID_CategoryNode>,
      public IDispatchImpl<_ICategoryNode, &IID__ICategoryNode, &LIBID_RETAILLib, 1, 0>,
      public IDispatchImpl<_IComponent, &IID__IComponent, &LIBID_TESSERYLib, 1, 0>,
      public ISupportErrorInfoImpl<&IID__ICategoryNode, &IID__IComponent, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"CategoryNode";
    static const shop::ShopTable& Table() { return retail::CategoryTable(); }
    CategoryNode() : ShopObject(Table()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_CategoryNode)
    BEGIN_COM_MAP(CategoryNode)
        COM_INTERFACE_ENTRY(_ICategoryNode)
        COM_INTERFACE_ENTRY(_IComponent)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _ICategoryNode)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // The root of the tree: the first category under no other.
    static CComPtr<IUnknown> Root();

    // _ICategoryNode
    SHOP_RESERVED(Reserved1, IID__ICategoryNode)
    SHOP_RESERVED(Reserved2, IID__ICategoryNode)
    STDMETHOD(AddItem)(IUnknown* item) override;
    STDMETHOD(GetItems)(_IItemCollection** items) override;
    // _IComponent (GetName and SetName answer _IPersistentObject too)
    STDMETHOD(GetChildren)(_IObjectCollection** children) override;
    STDMETHOD(Add)(_IComponent* child, long* result) override;
    STDMETHOD(Remove)(_IComponent* child, long* result) override;
    STDMETHOD(GetName)(BSTR* name) override { return ShopObject::GetName(name); }
    STDMETHOD(SetName)(BSTR name) override { return ShopObject::SetName(name); }
    STDMETHOD(GetKind)(long* kind) override;

private:
    std::wstring Under() const { return L"ParentID = " + std::to_wstring(IntOID()); }
};

SHOP_STORE_CLASS(CategoryStore, CategoryNode, CLSID_CategoryStore, CLSID_CategoryNode);
