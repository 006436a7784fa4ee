// A VAT category of the catalogue: its rate in percent and its code on the tax device.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

// One stored row of rate and code. The rate is a percentage and not a fraction: 24.0 stands for 24
// %, as in the demo shop, where that category has code 1.
class ATL_NO_VTABLE VatCategory
    : public shop::ShopObject<VatCategory, _IVatCategory, &IID__IVatCategory, &LIBID_RETAILLib, &CLSID_VatCategory>,
      public ISupportErrorInfoImpl<&IID__IVatCategory, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"VatCategory";
    // The constructor below passes this same table to ShopObject; the accessors name their columns
    // by text, so "Rate" and "Code" must match it.
    static const shop::ShopTable& Table() { return retail::VatCategoryTable(); }
    VatCategory() : ShopObject(Table()) {}

    // The persistent object's interface is answered with the _IVatCategory pointer, and IDispatch
    // takes that branch too.
    DECLARE_REGISTRY_RESOURCEID(IDR_VatCategory)
    BEGIN_COM_MAP(VatCategory)
        COM_INTERFACE_ENTRY(_IVatCategory)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IVatCategory)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IVatCategory)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    SHOP_RESERVED(Reserved11, IID__IVatCategory)
    SHOP_RESERVED(Reserved12, IID__IVatCategory)
    SHOP_RESERVED(Reserved13, IID__IVatCategory)
    SHOP_RESERVED(Reserved14, IID__IVatCategory)
    SHOP_SET_REAL(SetRate, IID__IVatCategory, L"Rate")
    SHOP_GET_REAL(GetRate, IID__IVatCategory, L"Rate")
    SHOP_SET_LONG(SetCode, IID__IVatCategory, L"Code")
    SHOP_GET_LONG(GetCode, IID__IVatCategory, L"Code")
};

// Ties the store's class to the class of the objects it holds; callers create the store by
// CLSID_VatCategoryStore.
SHOP_STORE_CLASS(VatCategoryStore, VatCategory, CLSID_VatCategoryStore, CLSID_VatCategory);
