// The catalogue as the till sees it: the root of the category tree, the products found by a
// caller's filter (Select, see ShopFilter.h: WHERE (Code = 'x') OR (BarCode = 'x')) and the
// units. The store {88914920-...} holds one item source.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

class ATL_NO_VTABLE ItemSource
    : public shop::ShopObject<ItemSource, _IItemSource, &IID__IItemSource, &LIBID_RETAILLib, &CLSID_ItemSource>,
      public ISupportErrorInfoImpl<&IID__IItemSource, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"ItemSource";
    static const shop::ShopTable& Table() { return retail::ItemSourceTable(); }
    ItemSource() : ShopObject(Table()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_ItemSource)
    BEGIN_COM_MAP(ItemSource)
        COM_INTERFACE_ENTRY(_IItemSource)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IItemSource)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IItemSource)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(GetCategoryRoot)(IUnknown** root) override;
    SHOP_RESERVED(Reserved12, IID__IItemSource)
    SHOP_RESERVED(Reserved13, IID__IItemSource)
    SHOP_RESERVED(Reserved14, IID__IItemSource)
    SHOP_RESERVED(Reserved15, IID__IItemSource)
    SHOP_RESERVED(Reserved16, IID__IItemSource)
    SHOP_RESERVED(Reserved17, IID__IItemSource)
    SHOP_RESERVED(Reserved18, IID__IItemSource)
    SHOP_RESERVED(Reserved21, IID__IItemSource)
    STDMETHOD(Select)(BSTR filter, _IObjectCollection** items) override;
    STDMETHOD(GetAll)(_IObjectCollection** items) override;
    STDMETHOD(GetUnits)(_IObjectCollection** units) override;
};

SHOP_STORE_CLASS(ItemSourceStore, ItemSource, CLSID_ItemSourceStore, CLSID_ItemSource);
