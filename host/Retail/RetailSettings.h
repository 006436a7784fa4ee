// The shop's retail settings: the name of the category tree's root, whether the till shows
// the second-currency amount and at which rate, and whether a barcode scanner is in use. The
// store {7567E218-...} may be empty: then the till works with no settings row.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

// Holds one row of shop settings as a COM object. The accessors read and write columns by name, so
// a name given to a macro has to match one in retail::RetailSettingsTable(), whose description the
// constructor hands to the base. Two paths lead to the rate: GetSecondCurrencyRate is asked of one
// settings object, while the static SecondCurrencyRate selects the stored rows itself, takes the
// first and needs no object from its caller. SetBarcodeEnabled decides what GetBarcodeSettings
// does: with 0 in that column the caller gets a null pointer and no error, otherwise a newly
// created barcode settings object.
class ATL_NO_VTABLE RetailSettings
    : public shop::ShopObject<RetailSettings, _IRetailSettings, &IID__IRetailSettings, &LIBID_RETAILLib, &CLSID_RetailSettings>,
      public ISupportErrorInfoImpl<&IID__IRetailSettings, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    // Spelled like the table name in retail::RetailSettingsTable(), but a separate literal: a
    // change to one does not reach the other.
    static constexpr const wchar_t* kClassName = L"RetailSettings";
    // Has to be static: the constructor calls it to build the base, at a point where no member
    // function of the object may run yet.
    static const shop::ShopTable& Table() { return retail::RetailSettingsTable(); }
    RetailSettings() : ShopObject(Table()) {}

    // ATL expects a plain interface entry first in the map. The persistent object's id is answered
    // with the _IRetailSettings pointer, so that interface has to begin with the persistent
    // object's methods. The IDispatch entry names the branch to cast through. An id with no entry
    // here is refused by QueryInterface.
    DECLARE_REGISTRY_RESOURCEID(IDR_RetailSettings)
    BEGIN_COM_MAP(RetailSettings)
        COM_INTERFACE_ENTRY(_IRetailSettings)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IRetailSettings)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IRetailSettings)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // The second currency's rate of the first settings row; 0 without settings.
    static double SecondCurrencyRate();

    // The numbers are not continuous: 42, 43 and 62 to 65 have no entry. The order of a COM vtable
    // comes from the interface declaration, not from the order of these lines, so change this list
    // only together with the interface.
    SHOP_RESERVED(Reserved11, IID__IRetailSettings)
    SHOP_RESERVED(Reserved12, IID__IRetailSettings)
    SHOP_RESERVED(Reserved13, IID__IRetailSettings)
    SHOP_RESERVED(Reserved14, IID__IRetailSettings)
    SHOP_RESERVED(Reserved15, IID__IRetailSettings)
    SHOP_RESERVED(Reserved16, IID__IRetailSettings)
    SHOP_RESERVED(Reserved17, IID__IRetailSettings)
    SHOP_RESERVED(Reserved18, IID__IRetailSettings)
    SHOP_RESERVED(Reserved19, IID__IRetailSettings)
    SHOP_RESERVED(Reserved20, IID__IRetailSettings)
    SHOP_RESERVED(Reserved21, IID__IRetailSettings)
    SHOP_RESERVED(Reserved22, IID__IRetailSettings)
    SHOP_RESERVED(Reserved23, IID__IRetailSettings)
    SHOP_RESERVED(Reserved24, IID__IRetailSettings)
    SHOP_RESERVED(Reserved25, IID__IRetailSettings)
    SHOP_RESERVED(Reserved26, IID__IRetailSettings)
    SHOP_RESERVED(Reserved27, IID__IRetailSettings)
    SHOP_RESERVED(Reserved28, IID__IRetailSettings)
    SHOP_RESERVED(Reserved29, IID__IRetailSettings)
    SHOP_RESERVED(Reserved30, IID__IRetailSettings)
    SHOP_RESERVED(Reserved31, IID__IRetailSettings)
    SHOP_RESERVED(Reserved32, IID__IRetailSettings)
    SHOP_RESERVED(Reserved33, IID__IRetailSettings)
    SHOP_RESERVED(Reserved34, IID__IRetailSettings)
    SHOP_RESERVED(Reserved35, IID__IRetailSettings)
    SHOP_RESERVED(Reserved36, IID__IRetailSettings)
    SHOP_RESERVED(Reserved37, IID__IRetailSettings)
    SHOP_RESERVED(Reserved38, IID__IRetailSettings)
    SHOP_RESERVED(Reserved39, IID__IRetailSettings)
    SHOP_RESERVED(Reserved40, IID__IRetailSettings)
    SHOP_RESERVED(Reserved41, IID__IRetailSettings)
    SHOP_RESERVED(Reserved44, IID__IRetailSettings)
    SHOP_RESERVED(Reserved45, IID__IRetailSettings)
    SHOP_RESERVED(Reserved46, IID__IRetailSettings)
    SHOP_RESERVED(Reserved47, IID__IRetailSettings)
    SHOP_RESERVED(Reserved48, IID__IRetailSettings)
    SHOP_RESERVED(Reserved49, IID__IRetailSettings)
    SHOP_RESERVED(Reserved50, IID__IRetailSettings)
    SHOP_RESERVED(Reserved51, IID__IRetailSettings)
    SHOP_RESERVED(Reserved52, IID__IRetailSettings)
    SHOP_RESERVED(Reserved53, IID__IRetailSettings)
    SHOP_RESERVED(Reserved54, IID__IRetailSettings)
    SHOP_RESERVED(Reserved55, IID__IRetailSettings)
    SHOP_RESERVED(Reserved56, IID__IRetailSettings)
    SHOP_RESERVED(Reserved57, IID__IRetailSettings)
    SHOP_RESERVED(Reserved58, IID__IRetailSettings)
    SHOP_RESERVED(Reserved59, IID__IRetailSettings)
    SHOP_RESERVED(Reserved60, IID__IRetailSettings)
    SHOP_RESERVED(Reserved61, IID__IRetailSettings)
    SHOP_RESERVED(Reserved66, IID__IRetailSettings)
    SHOP_RESERVED(Reserved67, IID__IRetailSettings)
    SHOP_RESERVED(Reserved68, IID__IRetailSettings)
    SHOP_RESERVED(Reserved69, IID__IRetailSettings)
    SHOP_RESERVED(Reserved70, IID__IRetailSettings)
    SHOP_RESERVED(Reserved71, IID__IRetailSettings)
    SHOP_RESERVED(Reserved72, IID__IRetailSettings)
    SHOP_RESERVED(Reserved73, IID__IRetailSettings)
    SHOP_RESERVED(Reserved74, IID__IRetailSettings)
    SHOP_RESERVED(Reserved75, IID__IRetailSettings)
    SHOP_RESERVED(Reserved76, IID__IRetailSettings)
    SHOP_RESERVED(Reserved77, IID__IRetailSettings)
    SHOP_RESERVED(Reserved78, IID__IRetailSettings)
    SHOP_RESERVED(Reserved79, IID__IRetailSettings)
    SHOP_SET_TEXT(SetCategoryRootName, IID__IRetailSettings, L"CategoryRootName")
    SHOP_GET_TEXT(GetCategoryRootName, IID__IRetailSettings, L"CategoryRootName")
    SHOP_SET_LONG(SetShowSecondAmount, IID__IRetailSettings, L"ShowSecondAmount")
    SHOP_GET_LONG(GetShowSecondAmount, IID__IRetailSettings, L"ShowSecondAmount")
    SHOP_GET_REAL(GetSecondCurrencyRate, IID__IRetailSettings, L"SecondCurrencyRate")
    SHOP_SET_REAL(SetSecondCurrencyRate, IID__IRetailSettings, L"SecondCurrencyRate")
    SHOP_SET_LONG(SetBarcodeEnabled, IID__IRetailSettings, L"BarcodeEnabled")
    STDMETHOD(GetBarcodeSettings)(IUnknown** barcodeSettings) override;
};

// Has to follow the class, whose name it takes. The store's class id is also the one
// RetailSettingsTable() carries, so the two places must be changed together.
SHOP_STORE_CLASS(RetailSettingsStore, RetailSettings, CLSID_RetailSettingsStore, CLSID_RetailSettings);
