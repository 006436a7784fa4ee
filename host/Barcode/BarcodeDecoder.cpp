// The decoder table with its two seeded label formats, and the decoder's methods, which
// answer only for codes of their own kind and prefix (anything else reads as no value).
#include "BarcodeDecoder.h"
#include "LabelCode.h"

using namespace host;
using namespace shop;

namespace {

// Describes the decoder table and answers the decoder's COM calls. The methods run inside
// ShopCall, read the record's own Kind and Prefix, and leave the checking of the code to
// barcode::ParseLabel. GetAmount and GetQuantity go through ValueOf, which insists on one kind,
// while Decode takes either kind and passes other text through.
void SeedDecoders(HostDatabase& db)
{
    struct { const wchar_t* name; const wchar_t* prefix; long kind; } decoders[] = {
        {L"Ζυγιζόμενα είδη", L"21", BarcodeDecoder::Weighed},
        {L"Είδη με τιμή στην ετικέτα", L"22", BarcodeDecoder::Priced},
    };
    for (const auto& d : decoders) {
        FieldValues row;
        row.Set(L"Name", _variant_t(d.name));
        row.Set(L"PRefCount", _variant_t(0L));
        row.Set(L"Prefix", _variant_t(d.prefix));
        row.Set(L"Kind", _variant_t(d.kind));
        ShopTables::Insert(db, BarcodeDecoderTable(), row);
    }
}

} // namespace

const ShopTable& BarcodeDecoderTable()
{
    static const ShopTable t = {L"BarcodeDecoder", &CLSID_DecoderStore,
                                {{L"Prefix", ColumnKind::Text}, {L"Kind", ColumnKind::Number}}, false, SeedDecoders};
    return t;
}

long BarcodeDecoder::ValueOf(BSTR code, Kind kind)
{
    barcode::Label label;
    // The record's kind must match before the code is parsed. A label's value has five digits, 0
    // to 99999, so -1 cannot be mistaken for one.
    if (Long(L"Kind") != kind || !barcode::ParseLabel(FromBstr(code), Text(L"Prefix"), label))
        return -1;
    return label.value;
}

STDMETHODIMP BarcodeDecoder::GetAmount(BSTR code, double* amount)
{
    return ShopCall(Where(L"GetAmount").c_str(), IID__IBarcodeDecoder, [&] {
        CheckOut(amount);
        // With prefix 22, 2200303006374 holds 637 cents and gives 6.37.
        long cents = ValueOf(code, Priced);
        *amount = cents < 0 ? 0.0 : cents / 100.0;
    });
}

STDMETHODIMP BarcodeDecoder::GetQuantity(BSTR code, double* quantity)
{
    return ShopCall(Where(L"GetQuantity").c_str(), IID__IBarcodeDecoder, [&] {
        CheckOut(quantity);
        // With prefix 21, 2100301007505 holds 750 grams and gives 0.75.
        long grams = ValueOf(code, Weighed);
        *quantity = grams < 0 ? 0.0 : grams / 1000.0;
    });
}

STDMETHODIMP BarcodeDecoder::Decode(BSTR code, BSTR* itemCode)
{
    return ShopCall(Where(L"Decode").c_str(), IID__IBarcodeDecoder, [&] {
        barcode::Label label;
        std::wstring text = FromBstr(code);
        long kind = Long(L"Kind");
        // A label for item 00301 yields "301"; a product's own barcode such as 5201234001015 comes
        // back unchanged, so callers can look up either result.
        bool mine = (kind == Weighed || kind == Priced) && barcode::ParseLabel(text, Text(L"Prefix"), label);
        PutBstr(itemCode, mine ? label.itemCode : text);
    });
}
