// A unit of measure: goods sold by the piece (0 decimals) or by weight (3), and currencies
// (ReferTo 2), of which the chosen one is the shop's own.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

// Presents a row of the unit table through two interface branches: persistence from the ShopObject
// base, and the unit's own values from a second IDispatchImpl on _IItemUnit. Its values are plain
// columns behind generated accessors, so the class needs no source file for them. Products refer
// to a unit by its id in their UnitID column, and Item::GetUnit comes back here through FromId.
class ATL_NO_VTABLE ItemUnit
    : public shop::ShopObject<ItemUnit, _IPersistentObject, &IID__IPersistentObject, &LIBID_DURVANCELib, &CLSID_ItemUnit>,
      public IDispatchImpl<_IItemUnit, &IID__IItemUnit, &LIBID_RETAILLib, 1, 0>,
      public ISupportErrorInfoImpl<&IID__IItemUnit, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"ItemUnit";
    static const shop::ShopTable& Table() { return retail::ItemUnitTable(); }
    ItemUnit() : ShopObject(Table()) {}

    // Unlike in DocumentType, _IPersistentObject is a base in its own right and gets a plain
    // entry. IDispatch is reachable through both branches, so the map settles it on _IItemUnit.
    DECLARE_REGISTRY_RESOURCEID(IDR_ItemUnit)
    BEGIN_COM_MAP(ItemUnit)
        COM_INTERFACE_ENTRY(_IItemUnit)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IItemUnit)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    SHOP_RESERVED(Reserved1, IID__IItemUnit)
    SHOP_RESERVED(Reserved2, IID__IItemUnit)
    SHOP_RESERVED(Reserved3, IID__IItemUnit)
    SHOP_RESERVED(Reserved4, IID__IItemUnit)
    SHOP_RESERVED(Reserved5, IID__IItemUnit)
    SHOP_RESERVED(Reserved6, IID__IItemUnit)
    SHOP_GET_LONG(GetChosen, IID__IItemUnit, L"Chosen")
    SHOP_SET_LONG(SetChosen, IID__IItemUnit, L"Chosen")
    SHOP_GET_LONG(GetDecimals, IID__IItemUnit, L"Decimals")
    SHOP_SET_LONG(SetDecimals, IID__IItemUnit, L"Decimals")
    SHOP_GET_LONG(GetReferTo, IID__IItemUnit, L"ReferTo")
    SHOP_SET_TEXT(SetUnitText, IID__IItemUnit, L"UnitText")
    SHOP_GET_TEXT(GetUnitText, IID__IItemUnit, L"UnitText")
    SHOP_SET_LONG(SetReferTo, IID__IItemUnit, L"ReferTo")
};

SHOP_STORE_CLASS(UnitStore, ItemUnit, CLSID_UnitStore, CLSID_ItemUnit);
