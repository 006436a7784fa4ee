// A receipt's lines and totals, read from the lines' rows without an object per line, since
// the till asks for the total after every line; the discount rule both receipts and documents
// share.
#include "RetailReceipt.h"
#include "Money.h"
#include "ReceiptLine.h"

using namespace host;
using namespace shop;

double DateOf(const VARIANT& date)
{
    _variant_t d;
    if (FAILED(VariantChangeType(&d, const_cast<VARIANT*>(&date), 0, VT_DATE)))
        Fail(DISP_E_TYPEMISMATCH, L"The date is not a date");
    return d.date;
}

std::vector<CComPtr<IUnknown>> RetailReceipt::Lines()
{
    if (!IsStored())
        return {};
    return SelectObjects<ReceiptLine>(L"ReceiptID = " + std::to_wstring(IntOID()), L"Position, IntOID");
}

namespace {

// A stored number as ShopRecord::Real reads it; what is no number as 0.
double RealOf(const VARIANT* v)
{
    double real = 0.0;
    return v && StoredReal(*v, &real) ? real : 0.0;
}

} // namespace

// The lines' rows are read as they are stored (a stored line writes each change at once),
// without making an object of each: the till asks for the total after every line.
std::vector<LineAmounts> RetailReceipt::LineAmountsOf()
{
    std::vector<LineAmounts> amounts;
    if (!IsStored())
        return amounts;
    HostDatabase db = OpenShop(ReceiptLine::TableOf());
    db.EachRow(L"SELECT Quantity, Price, VatRate, DiscountPercent, DiscountValue FROM ReceiptLine WHERE ReceiptID = " +
                   std::to_wstring(IntOID()) + L" ORDER BY Position, IntOID",
               [&](const _variant_t* v) {
                   amounts.push_back(LineAmounts::Of(RealOf(&v[0]), RealOf(&v[1]), RealOf(&v[2]), RealOf(&v[3]), RealOf(&v[4])));
               });
    return amounts;
}

// One aggregate of the lines' rows (count or the last position); 0 for none.
long RetailReceipt::LineAggregate(const wchar_t* aggregate)
{
    if (!IsStored())
        return 0;
    HostDatabase db = OpenShop(ReceiptLine::TableOf());
    auto rows = db.Query(std::wstring(L"SELECT ") + aggregate + L" AS Result FROM ReceiptLine WHERE ReceiptID = " +
                         std::to_wstring(IntOID()));
    return rows.empty() ? 0 : static_cast<long>(RealOf(rows.front().Find(L"Result")));
}

ReceiptTotals DiscountedTotals(double lines, double percent, double amount, double net)
{
    ReceiptTotals t;
    t.lines = RoundCents(lines);
    t.discount = RoundCents(RoundCents(t.lines * percent / 100.0) + amount);
    t.payable = RoundCents(t.lines - t.discount);
    t.net = t.lines != 0.0 ? RoundCents(net * t.payable / t.lines) : 0.0;
    t.vat = RoundCents(t.payable - t.net);
    return t;
}

ReceiptTotals RetailReceipt::Totals()
{
    double lines = 0.0, net = 0.0;
    for (const LineAmounts& a : LineAmountsOf()) {
        lines += a.gross;
        net += a.net;
    }
    return DiscountedTotals(lines, Real(L"DiscountPercent"), Real(L"DiscountAmount"), net);
}

// The line goes into the receipt at once (the receipt is saved first when it is new): the
// till saves a receipt only before its first line.
STDMETHODIMP RetailReceipt::AddLine(IUnknown* line, long* position)
{
    return ShopCall(Where(L"AddLine").c_str(), IID__IRetailReceipt, [&] {
        CheckOut(position);
        CComPtr<ReceiptLine> own = ReceiptLine::Own(line);
        if (!own)
            Fail(E_INVALIDARG, L"Only receipt lines of the shop go into a receipt");
        if (own->Long(L"DocumentID") != 0 || (own->Long(L"ReceiptID") != 0 && own->Long(L"ReceiptID") != IntOID()))
            Fail(E_INVALIDARG, L"The line belongs to another receipt or document");
        if (!IsStored())
            ShopRecord::Save();
        if (own->Long(L"ReceiptID") == IntOID() && own->IsStored()) {
            *position = own->Long(L"Position");
            return;  // already in this receipt
        }
        const long last = LineAggregate(L"MAX(Position)");
        own->Put(L"ReceiptID", _variant_t(IntOID()));
        own->Put(L"Position", _variant_t(last + 1));
        own->ShopRecord::Save();
        *position = last + 1;
    });
}

STDMETHODIMP RetailReceipt::RemoveLine(IUnknown* line, long* removed)
{
    return ShopCall(Where(L"RemoveLine").c_str(), IID__IRetailReceipt, [&] {
        CheckOut(removed);
        *removed = 0;
        CComPtr<ReceiptLine> own = ReceiptLine::Own(line);
        if (own && IsStored() && own->IsStored() && own->Long(L"ReceiptID") == IntOID()) {
            own->ShopRecord::Delete();
            own->Put(L"ReceiptID", _variant_t(0L));
            *removed = 1;
        }
    });
}

STDMETHODIMP RetailReceipt::GetLines(_IObjectCollection** lines)
{
    return ShopCall(Where(L"GetLines").c_str(), IID__IRetailReceipt, [&] {
        CheckOut(lines);
        *lines = nullptr;
        PutInterface(lines, MakeCollection(Lines()).GetInterfacePtr());
    });
}

// Kind 1: what the customer pays; kind 0: the lines before the receipt's discount.
STDMETHODIMP RetailReceipt::GetTotal(long kind, double* total)
{
    return ShopCall(Where(L"GetTotal").c_str(), IID__IRetailReceipt, [&] {
        CheckOut(total);
        if (kind != 0 && kind != 1)
            Fail(E_INVALIDARG, L"GetTotal knows kind 1 (payable) and kind 0 (before the discount)");
        ReceiptTotals t = Totals();
        *total = kind == 1 ? t.payable : t.lines;
    });
}

STDMETHODIMP RetailReceipt::GetLineCount(long* count)
{
    return ShopCall(Where(L"GetLineCount").c_str(), IID__IRetailReceipt, [&] {
        CheckOut(count);
        *count = LineAggregate(L"COUNT(*)");
    });
}

// The shop rounds every amount to the cent, so there is no cash rounding to add.
STDMETHODIMP RetailReceipt::GetAdjustment(double* adjustment)
{
    return ShopCall(Where(L"GetAdjustment").c_str(), IID__IRetailReceipt, [&] {
        CheckOut(adjustment);
        *adjustment = 0.0;
    });
}

STDMETHODIMP RetailReceipt::GetDate(VARIANT* date)
{
    return ShopCall(Where(L"GetDate").c_str(), IID__IRetailReceipt, [&] {
        CheckOut(date);
        VariantInit(date);
        V_VT(date) = VT_DATE;
        V_DATE(date) = Real(L"ReceiptDate");
    });
}

STDMETHODIMP RetailReceipt::SetDate(VARIANT date)
{
    return ShopCall(Where(L"SetDate").c_str(), IID__IRetailReceipt, [&] { Put(L"ReceiptDate", _variant_t(DateOf(date))); });
}

void RetailReceipt::CheckDiscount(double percent, double amount)
{
    double lines = 0.0;
    for (const LineAmounts& a : LineAmountsOf())
        lines += a.gross;
    const ReceiptTotals t = DiscountedTotals(lines, percent, amount);
    if (percent > 100.0 || (t.discount > 0.0 && t.payable < 0.0))
        Fail(E_INVALIDARG, L"The discount is larger than the receipt's total");
}

STDMETHODIMP RetailReceipt::SetDiscountPercent(double percent)
{
    return ShopCall(Where(L"SetDiscountPercent").c_str(), IID__IRetailReceipt, [&] {
        CheckDiscount(percent, Real(L"DiscountAmount"));
        Put(L"DiscountPercent", _variant_t(percent));
    });
}

STDMETHODIMP RetailReceipt::SetDiscountAmount(double amount)
{
    return ShopCall(Where(L"SetDiscountAmount").c_str(), IID__IRetailReceipt, [&] {
        CheckDiscount(Real(L"DiscountPercent"), amount);
        Put(L"DiscountAmount", _variant_t(amount));
    });
}

STDMETHODIMP RetailReceipt::GetNetTotal(double* total)
{
    return ShopCall(Where(L"GetNetTotal").c_str(), IID__IRetailReceiptObject, [&] {
        CheckOut(total);
        *total = Totals().net;
    });
}

STDMETHODIMP RetailReceipt::GetVatTotal(double* total)
{
    return ShopCall(Where(L"GetVatTotal").c_str(), IID__IRetailReceiptObject, [&] {
        CheckOut(total);
        *total = Totals().vat;
    });
}

// A deleted receipt takes its lines with it, in one transaction.
void RetailReceipt::BeforeDelete(HostDatabase& db)
{
    m_removal.Remove(db, Lines());
}

void RetailReceipt::AfterDelete(bool done)
{
    m_removal.Forget(done, L"ReceiptID");
}
