// Issuing a document: the type and preferred series it is numbered from, the number taken and
// stored in one transaction, and printing afterwards on the type's device.
#include "DocumentIssuer.h"
#include "DocumentDialog.h"
#include "DocumentSeries.h"
#include "DocumentType.h"
#include "ReceiptLine.h"
#include "SalesDocument.h"
#include "ShopTransaction.h"
#include <BestEffort.h>
#include <Devices_ptr.h>

using namespace host;
using namespace shop;

namespace {

const int kCounterAttempts = 5;

CComPtr<DocumentType> TypeOf(SalesDocument& document)
{
    GUID dialog = DocumentDialog::OfKind(document.Long(L"Kind"))->Key(L"DialogCLSID");
    auto types = SelectObjects<DocumentType>(L"InvDialCLSID = " + QuoteText(KeyText(dialog)) +
                                             L" AND ForSale = " + std::to_wstring(document.Long(L"ForSale")));
    if (types.empty())
        Fail(E_INVALIDARG, L"The shop has no document type for this document");
    return DocumentType::Own(types.front());
}

// The preferred series of the type, else its last one.
CComPtr<DocumentSeries> SeriesOf(DocumentType& type)
{
    auto all = type.Series();
    if (all.empty())
        Fail(E_INVALIDARG, L"The document type \"" + type.Name() + L"\" has no numbering series");
    for (auto& s : all)
        if (DocumentSeries::Own(s)->Long(L"Preferred") == 1)
            return DocumentSeries::Own(s);
    return DocumentSeries::Own(all.back());
}

// The next number of the series, confirmed by reading the counter back.
long TakeNumber(DocumentSeries& series)
{
    for (int attempt = 0; attempt < kCounterAttempts; ++attempt) {
        series.ShopRecord::Reload();
        long number = series.Long(L"Counter") + 1;
        series.WriteCounter(number);
        series.ShopRecord::Reload();
        if (series.Long(L"Counter") == number)
            return number;
    }
    Fail(E_FAIL, L"The counter of the series \"" + series.Text(L"SeriesText") + L"\" could not be confirmed");
}

void Print(SalesDocument& document, DocumentType& type, const std::wstring& title)
{
    std::wstring printer = type.Text(L"PrinterName");
    if (printer.empty())
        return;
    _IObjectContainerPtr devices(CLSID_PrintDeviceStore, nullptr, CLSCTX_ALL);
    if (devices == 0)
        Fail(REGDB_E_CLASSNOTREG, L"The printing devices are not installed");
    _IObjectCollectionPtr found = devices->Select(_bstr_t((L"WHERE Name = " + QuoteText(printer)).c_str()));
    _IPrintDevicePtr device;
    if (found->GetCount() > 0)
        device = _IPrintDevicePtr::QueryFrom(found->Item(1));
    if (device == 0)
        Fail(E_INVALIDARG, L"The printing device \"" + printer + L"\" does not exist");
    _IDeviceDriverPtr driver = _IDeviceDriverPtr::QueryFrom(device->GetDriver());
    if (driver == 0)
        Fail(E_NOINTERFACE, L"The printing device \"" + printer + L"\" has no driver");
    driver->Begin(title.c_str());
    for (auto& unknown : document.Lines()) {
        CComPtr<ReceiptLine> line = ReceiptLine::Own(unknown);
        double vat = 1.0 + line->Real(L"VatRate") / 100.0;
        driver->PrintLine(line->Name().c_str(), line->Real(L"Quantity"), line->Real(L"Price") * vat,
                          line->Long(L"Kind"), line->Real(L"DiscountPercent"), line->Real(L"DiscountValue") * vat,
                          line->Text(L"Comment").c_str());
    }
    // The receipt's discount as a line of its own, so that the printed total is what was paid.
    const double discount = document.Totals().discount;
    if (discount != 0.0)
        driver->PrintLine(L"Έκπτωση", 1.0, -discount, 1, 0.0, 0.0, L"");
    driver->Close(0);
}

// An issued document on the type's device. Its mark for reprinting is cleared first, in the
// transaction the print runs in: the slip comes out only once the mark could be cleared, and a
// print that fails keeps the mark. A failure is reported with the number the document keeps.
void PrintIssued(SalesDocument& document, DocumentType& type, long number)
{
    if (type.Text(L"PrinterName").empty())
        return;
    const std::wstring seriesText = document.Text(L"SeriesText");
    const FieldValues before = document.Fields();
    const bool modified = document.IsModified();
    bool printed = false;
    try {
        ShopTransaction transaction;
        if (document.Long(L"Reprint") != 0) {
            document.Put(L"Reprint", _variant_t(0L));
            document.ShopRecord::Save();
        }
        Print(document, type, type.Name() + L" " + seriesText + L" " + std::to_wstring(number));
        printed = true;
        transaction.Commit();
    } catch (const _com_error& e) {
        document.Restore(before, modified);
        const _bstr_t why = e.Description();
        Fail(e.Error(), L"The document was issued as number " + std::to_wstring(number) +
                            (printed ? L" and printed, but it is still marked for reprinting: do not print it again"
                                     : L" and is marked for reprinting: it could not be printed") +
                            (why.length() ? L" (" + std::wstring(static_cast<const wchar_t*>(why)) + L")" : L""));
    }
}

// A print that waits for the commit of the caller's operation the number was taken in.
struct PrintAfterCommit {
    CComPtr<SalesDocument> document;
    CComPtr<DocumentType> type;
    long number;
};

// Runs where nothing may leave: a print that fails leaves the document marked for reprinting,
// as the device did not confirm it.
void PrintOnceCommitted(void* context, bool rolledBack)
{
    PrintAfterCommit* print = static_cast<PrintAfterCommit*>(context);
    if (!rolledBack)
        BestEffort(Dropped::AfterFailure, [&] { PrintIssued(*print->document, *print->type, print->number); });
    delete print;
}

} // namespace

STDMETHODIMP DocumentIssuer::Reserved1()
{
    return ShopCall(L"DocumentIssuer::Reserved1", IID__IDocumentIssuer, [] { NotImplemented(); });
}

// The number is taken, and the document's number and status stored, in one transaction that
// also commits the document's pending writes: a document is kept whole with its number or not
// at all, and a failure gives the number back. Printing comes after the commit (the commit of
// the caller's operation, when the document was made inside one); until the device confirms
// it, the document is marked for reprinting.
STDMETHODIMP DocumentIssuer::Issue(IUnknown* document, long, long* number)
{
    const HRESULT hr = IssueOnce(document, number);
    if (FAILED(hr))
        MarkNotIssued(document);
    return hr;
}

// Whatever made the issue fail, a document made for it is not to be kept by its release.
void DocumentIssuer::MarkNotIssued(IUnknown* document) noexcept
{
    BestEffort(Dropped::AfterFailure, [&] {
        if (CComPtr<SalesDocument> d = SalesDocument::Own(document))
            if (d->Long(L"Status") != SalesDocument::Issued)
                d->MarkFailed();
    });
}

HRESULT DocumentIssuer::IssueOnce(IUnknown* document, long* number)
{
    return ShopCall(L"DocumentIssuer::Issue", IID__IDocumentIssuer, [&] {
        CheckOut(number);
        CComPtr<SalesDocument> d = SalesDocument::Own(document);
        if (!d)
            Fail(E_INVALIDARG, L"Only sales documents of the shop are issued");
        if (!d->IsStored())
            Fail(E_INVALIDARG, L"The document has not been saved yet");
        if (d->Long(L"Status") == SalesDocument::Issued)
            Fail(kAlreadyIssued, L"The document has been issued already, as number " +
                                     std::to_wstring(d->Long(L"Number")));
        d->SettleOtherWrites();
        // Inside a caller's operation the number is kept only with it: the print waits for its
        // commit, and a print that fails then leaves the document marked for reprinting.
        const bool enclosed = ShopTransaction::Active() && !d->WritesPending();
        const FieldValues before = d->Fields();
        const bool modified = d->IsModified();
        CComPtr<DocumentType> type;
        long n = 0;
        try {
            ShopTransaction transaction;
            type = TypeOf(*d);
            CComPtr<DocumentSeries> series = SeriesOf(*type);
            n = TakeNumber(*series);
            d->Put(L"Number", _variant_t(n));
            d->Put(L"SeriesText", _variant_t(series->Text(L"SeriesText").c_str()));
            d->Put(L"Status", _variant_t(static_cast<long>(SalesDocument::Issued)));
            d->Put(L"Total", _variant_t(d->Totals().payable));
            d->Put(L"Reprint", _variant_t(type->Text(L"PrinterName").empty() ? 0L : 1L));
            d->ShopRecord::Save();
            transaction.Commit();
            d->SettleWrites(true);
        } catch (...) {
            const bool lost = !d->IsStored();  // its pending writes could not be committed
            d->Restore(before, modified);
            if (lost)
                d->ForgetRow();
            throw;
        }
        *number = n;
        if (enclosed)
            ShopTransaction::AtEnd(PrintOnceCommitted, new PrintAfterCommit{d, type, n});
        else
            PrintIssued(*d, *type, n);
    });
}
