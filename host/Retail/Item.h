// A product of the catalogue: code, barcode, net price, VAT category, unit and category.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

// Joins two separate interface branches in one product object: persistence comes through the
// ShopObject base on _IPersistentObject, the product's own methods through a second IDispatchImpl
// on _IItem. Simple values go straight to named columns by the generated accessors. The VAT
// category, unit and category are objects to the caller but ids in the row, so their methods are
// written out in Item.cpp.
class ATL_NO_VTABLE Item
    : public shop::ShopObject<Item, _IPersistentObject, &IID__IPersistentObject, &LIBID_DURVANCELib, &CLSID_Item>,
      public IDispatchImpl<_IItem, &IID__IItem, &LIBID_RETAILLib, 1, 0>,
      public ISupportErrorInfoImpl<&IID__IItem, &IID__IInventoryItem, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"Item";
    static const shop::ShopTable& Table() { return retail::ItemTable(); }
    // The base receives the table description that the static Table() gives, the same one for
    // every product.
    Item() : ShopObject(Table()) {}

    // Both branches lead to IDispatch, so the map names _IItem as the one that answers for it;
    // script callers thus reach the product's methods and not just the persistence ones.
    // _IInventoryItem has no base of its own here and is served by the _IItem pointer, which
    // therefore must derive from it.
    DECLARE_REGISTRY_RESOURCEID(IDR_Item)
    BEGIN_COM_MAP(Item)
        COM_INTERFACE_ENTRY(_IItem)
        COM_INTERFACE_ENTRY_IID(IID__IInventoryItem, _IItem)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IItem)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    SHOP_RESERVED(Reserved1, IID__IInventoryItem)
    SHOP_RESERVED(Reserved2, IID__IInventoryItem)
    SHOP_RESERVED(Reserved3, IID__IInventoryItem)
    SHOP_RESERVED(Reserved4, IID__IInventoryItem)
    SHOP_RESERVED(Reserved5, IID__IInventoryItem)
    SHOP_RESERVED(Reserved6, IID__IInventoryItem)
    SHOP_RESERVED(Reserved7, IID__IInventoryItem)
    SHOP_RESERVED(Reserved8, IID__IInventoryItem)
    SHOP_RESERVED(Reserved11, IID__IInventoryItem)
    SHOP_RESERVED(Reserved12, IID__IInventoryItem)
    SHOP_RESERVED(Reserved17, IID__IInventoryItem)
    SHOP_RESERVED(Reserved18, IID__IInventoryItem)
    SHOP_RESERVED(Reserved19, IID__IInventoryItem)
    SHOP_RESERVED(Reserved20, IID__IInventoryItem)
    SHOP_RESERVED(Reserved21, IID__IInventoryItem)
    SHOP_RESERVED(Reserved22, IID__IInventoryItem)
    SHOP_RESERVED(Reserved23, IID__IInventoryItem)
    SHOP_RESERVED(Reserved24, IID__IInventoryItem)
    SHOP_RESERVED(Reserved25, IID__IInventoryItem)
    SHOP_RESERVED(Reserved26, IID__IInventoryItem)
    SHOP_RESERVED(Reserved27, IID__IInventoryItem)
    SHOP_RESERVED(Reserved28, IID__IInventoryItem)
    SHOP_RESERVED(Reserved29, IID__IInventoryItem)
    SHOP_RESERVED(Reserved30, IID__IInventoryItem)
    SHOP_RESERVED(Reserved31, IID__IInventoryItem)
    SHOP_SET_REAL(SetPrice, IID__IInventoryItem, L"Price")
    SHOP_GET_REAL(GetPrice, IID__IInventoryItem, L"Price")
    STDMETHOD(SetVatCategory)(IUnknown* vatCategory) override;
    STDMETHOD(GetVatCategory)(IUnknown** vatCategory) override;
    // Code and BarCode are separate columns, and their accessors report errors under different
    // interfaces: _IInventoryItem for the code, _IItem for the barcode.
    SHOP_SET_TEXT(SetCode, IID__IInventoryItem, L"Code")
    SHOP_GET_TEXT(GetCode, IID__IInventoryItem, L"Code")
    STDMETHOD(SetUnit)(IUnknown* unit) override;
    STDMETHOD(GetUnit)(IUnknown** unit) override;
    SHOP_GET_TEXT(GetBarCode, IID__IItem, L"BarCode")
    SHOP_SET_TEXT(SetBarCode, IID__IItem, L"BarCode")
    STDMETHOD(GetCategory)(IUnknown** category) override;
    STDMETHOD(SetCategory)(IUnknown* category) override;
};

SHOP_STORE_CLASS(ItemStore, Item, CLSID_ItemStore, CLSID_Item);
