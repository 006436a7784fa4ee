// A label decoder of the shop: one in-store label format (LabelCode.h) with its prefix and
// kind (1: weight in grams, given as a quantity in kilograms; 2: amount in cents). A new
// decoder table starts with the shop's two formats: prefix 21 weighed, prefix 22 priced.
#pragma once
#include <Barcode.h>
#include <BarcodeRegistrar.h>
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

const shop::ShopTable& BarcodeDecoderTable();

class ATL_NO_VTABLE BarcodeDecoder
    : public shop::ShopObject<BarcodeDecoder, _IBarcodeDecoder, &IID__IBarcodeDecoder, &LIBID_BARCODELib, &CLSID_BarcodeDecoder>,
      public ISupportErrorInfoImpl<&IID__IBarcodeDecoder, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"BarcodeDecoder";
    static const shop::ShopTable& Table() { return BarcodeDecoderTable(); }
    enum Kind { Weighed = 1, Priced = 2 };
    BarcodeDecoder() : ShopObject(Table()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_BarcodeDecoder)
    BEGIN_COM_MAP(BarcodeDecoder)
        COM_INTERFACE_ENTRY(_IBarcodeDecoder)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IBarcodeDecoder)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IBarcodeDecoder)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(GetAmount)(BSTR code, double* amount) override;
    STDMETHOD(GetQuantity)(BSTR code, double* quantity) override;
    STDMETHOD(Decode)(BSTR code, BSTR* itemCode) override;
    SHOP_GET_TEXT(GetPrefix, IID__IBarcodeDecoder, L"Prefix")
    SHOP_SET_TEXT(SetPrefix, IID__IBarcodeDecoder, L"Prefix")
    SHOP_GET_LONG(GetKind, IID__IBarcodeDecoder, L"Kind")
    SHOP_SET_LONG(SetKind, IID__IBarcodeDecoder, L"Kind")

private:
    // The value of a label of this decoder's kind, or -1 for any other code.
    long ValueOf(BSTR code, Kind kind);
};

SHOP_STORE_CLASS(DecoderStore, BarcodeDecoder, CLSID_DecoderStore, CLSID_BarcodeDecoder);
