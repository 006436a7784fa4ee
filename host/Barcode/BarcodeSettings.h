// The barcode settings of the retail settings: they lead to the till's scanner.
#pragma once
#include <Barcode.h>
#include <BarcodeRegistrar.h>
#include "ShopAccessors.h"
#include "ShopObject.h"

// Exposes the barcode settings record as a COM object and leads from it to the till's scanner.
// ShopObject supplies the record side, working on the table that BarcodeSettingsTable describes.
// GetBarcodeSource stores no scanner; it asks COM for one by class id on each call.
const shop::ShopTable& BarcodeSettingsTable();

class ATL_NO_VTABLE BarcodeSettings
    : public shop::ShopObject<BarcodeSettings, _IBarcodeSettings, &IID__IBarcodeSettings, &LIBID_BARCODELib,
                              &CLSID_BarcodeSettings>,
      public ISupportErrorInfoImpl<&IID__IBarcodeSettings, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"BarcodeSettings";
    static const shop::ShopTable& Table() { return BarcodeSettingsTable(); }
    BarcodeSettings() : ShopObject(Table()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_BarcodeSettings)
    BEGIN_COM_MAP(BarcodeSettings)
        COM_INTERFACE_ENTRY(_IBarcodeSettings)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IBarcodeSettings)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IBarcodeSettings)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(GetBarcodeSource)(IUnknown** source) override
    {
        return shop::ShopCall(Where(L"GetBarcodeSource").c_str(), IID__IBarcodeSettings, [&] {
            // The pointer is checked before it is written, then nulled, so a failed creation does
            // not leave the caller with a stale value.
            host::CheckOut(source);
            *source = nullptr;
            // BarcodeSource has a singleton class factory, so this reaches the object that clients
            // have already advised rather than a fresh scanner with no listeners. The caller owns
            // the returned reference.
            HRESULT hr = CoCreateInstance(CLSID_BarcodeSource, nullptr, CLSCTX_ALL, IID_IUnknown,
                                          reinterpret_cast<void**>(source));
            if (FAILED(hr))
                host::Fail(hr, L"The scanner cannot be reached");
        });
    }
};
