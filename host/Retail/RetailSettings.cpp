// The rate of the second currency (0 with no settings row), and the way from the retail
// settings to the barcode component's.
#include "RetailSettings.h"
#include <Barcode.h>

using namespace host;
using namespace shop;

double RetailSettings::SecondCurrencyRate()
{
    auto all = SelectObjects<RetailSettings>(L"");
    return all.empty() ? 0.0 : RetailSettings::Own(all.front())->Real(L"SecondCurrencyRate");
}

// The barcode component's settings object, which leads to the till's scanner.
STDMETHODIMP RetailSettings::GetBarcodeSettings(IUnknown** barcodeSettings)
{
    return ShopCall(Where(L"GetBarcodeSettings").c_str(), IID__IRetailSettings, [&] {
        CheckOut(barcodeSettings);
        *barcodeSettings = nullptr;
        if (Long(L"BarcodeEnabled") == 0)
            return;
        HRESULT hr = CoCreateInstance(CLSID_BarcodeSettings, nullptr, CLSCTX_ALL, IID_IUnknown,
                                      reinterpret_cast<void**>(barcodeSettings));
        if (FAILED(hr))
            Fail(hr, L"The barcode component is not installed");
    });
}
