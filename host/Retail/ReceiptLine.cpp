// A line's amounts to the cent, its copy into a document, the removal of the lines with the
// receipt or document that holds them, and its product and amount methods.
#include "ReceiptLine.h"
#include "Item.h"
#include "ItemUnit.h"
#include "Money.h"
#include "RetailLinks.h"
#include "RetailSettings.h"

using namespace host;
using namespace shop;

// Works out a line's money from its stored columns and carries lines through linking, copying and
// deletion. The amount methods read the current columns through Amounts on each call, so a changed
// price or discount shows at once. Net and gross come from the same unrounded base, so gross can
// differ by a cent from the rounded net with VAT added: 3 x 1.99 less 10 % is 5.373, giving net
// 5.37 and, at 20 % VAT, gross 6.45 rather than 6.44.
LineAmounts LineAmounts::Of(double quantity, double price, double vatRate, double discountPercent,
                            double discountValue)
{
    // The percentage comes off first, then the fixed value once for the whole line, not per unit:
    // 2 x 10.00 with 10 % and 1.00 off is 17.00.
    double base = quantity * price * (1.0 - discountPercent / 100.0) - discountValue;
    LineAmounts a;
    a.net = RoundCents(base);
    a.gross = RoundCents(base * (1.0 + vatRate / 100.0));
    return a;
}

LineAmounts ReceiptLine::Amounts() const
{
    return LineAmounts::Of(Real(L"Quantity"), Real(L"Price"), Real(L"VatRate"), Real(L"DiscountPercent"),
                           Real(L"DiscountValue"));
}

void ReceiptLine::Removal::Remove(HostDatabase& db, const std::vector<CComPtr<IUnknown>>& lines)
{
    m_lines.clear();
    for (auto& unknown : lines) {
        // Holding the object here keeps it alive until Forget, which must know the outcome of the
        // transaction first.
        m_lines.push_back(ReceiptLine::Own(unknown));
        m_lines.back()->DeleteRow(db);
    }
}

void ReceiptLine::Removal::Forget(bool done, const wchar_t* ownerColumn)
{
    // After a failed deletion the objects keep their owner, as their rows are still stored.
    if (done)
        for (auto& line : m_lines) {
            line->ForgetDeletedRow();
            line->Put(ownerColumn, _variant_t(0L));
        }
    m_lines.clear();
}

void ReceiptLine::CopyFrom(const ReceiptLine& other)
{
    for (const wchar_t* c : {L"Name", L"ItemID", L"Quantity", L"Price", L"VatRate", L"VatCode", L"Kind", L"LineGroup",
                             L"DiscountPercent", L"DiscountValue", L"ExtraDiscountPercent", L"UnitText", L"Comment"})
        Put(c, _variant_t(*other.Fields().Find(c)));
}

STDMETHODIMP ReceiptLine::GetItem(IUnknown** item)
{
    return ShopCall(Where(L"GetItem").c_str(), IID__IReceiptLine,
                    [&] { PutInterface(item, Item::FromId(Long(L"ItemID"))); });
}

// The product's unit text goes with it, for the printed document.
STDMETHODIMP ReceiptLine::SetItem(IUnknown* item)
{
    return ShopCall(Where(L"SetItem").c_str(), IID__IReceiptLine, [&] {
        // Fails before either column is written, so a refused product leaves the line as it was; a
        // null item stores 0.
        long id = retail::StoredIdOf(item, L"product");
        std::wstring unitText;
        if (CComPtr<Item> product = Item::Own(item))
            if (CComPtr<ItemUnit> unit = ItemUnit::Own(ItemUnit::FromId(product->Long(L"UnitID"))))
                unitText = unit->Text(L"UnitText");
        Put(L"ItemID", _variant_t(id));
        Put(L"UnitText", _variant_t(unitText.c_str()));
    });
}

STDMETHODIMP ReceiptLine::GetAmount(long, double* amount)
{
    return ShopCall(Where(L"GetAmount").c_str(), IID__IReceiptLine, [&] {
        CheckOut(amount);
        *amount = Amounts().gross;
    });
}

STDMETHODIMP ReceiptLine::GetNetAmount(long, double* amount)
{
    return ShopCall(Where(L"GetNetAmount").c_str(), IID__IReceiptLine, [&] {
        CheckOut(amount);
        *amount = Amounts().net;
    });
}

STDMETHODIMP ReceiptLine::GetSecondAmount(long, double* amount)
{
    return ShopCall(Where(L"GetSecondAmount").c_str(), IID__IReceiptLine, [&] {
        // Converts the gross already rounded to the cent, then rounds again.
        CheckOut(amount);
        *amount = RoundCents(Amounts().gross * RetailSettings::SecondCurrencyRate());
    });
}

STDMETHODIMP ReceiptLine::GetPoleAmount(long, double* amount)
{
    return ShopCall(Where(L"GetPoleAmount").c_str(), IID__IReceiptLine, [&] {
        CheckOut(amount);
        *amount = Amounts().gross;
    });
}
