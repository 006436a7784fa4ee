// The scanner's Scan, which hands a code to each advised client and counts those that took
// it, journaling the ones that failed.
#include "BarcodeSource.h"
#include "ComOut.h"
#include "ShopSwitches.h"

using namespace host;

STDMETHODIMP BarcodeSource::Scan(BSTR code, long* delivered)
{
    return shop::ShopCall(L"BarcodeSource::Scan", IID__IBarcodeSource, [&] {
        CheckOut(delivered);
        *delivered = 0;
        std::wstring text = FromBstr(code);
        Journal::Note(L"scanned " + text);
        long taken = 0;
        IConnectionPointImpl<BarcodeSource, &IID__IBarcodeClient>::FireVtable<_IBarcodeClient>(
            [&](_IBarcodeClient* client) {
                HRESULT hr = client->OnBarcodeScanned(code, GetUnknown());
                if (SUCCEEDED(hr))
                    ++taken;
                else
                    Journal::Failure(L"BarcodeSource::Scan (a client)", hr, text.c_str());
                return hr;
            });
        *delivered = taken;
    });
}

STDMETHODIMP BarcodeSource::GetClientCount(long* count)
{
    return shop::ShopCall(L"BarcodeSource::GetClientCount", IID__IBarcodeSource, [&] {
        CheckOut(count);
        *count = static_cast<long>(GetConnectionCount());
    });
}
