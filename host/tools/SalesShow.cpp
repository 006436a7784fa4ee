// Printing the catalogue, the receipts and the sales documents, each walked through the
// retail components' interfaces as a module would walk them.
#include "SalesShow.h"
#include "ToolOutput.h"
#include <Retail_ptr.h>
#include <cstdio>
#include <string>

namespace salesshow {

namespace {

// Prints the catalogue, receipts and sales documents as indented text lines. Each public function
// opens its stores through All, walks the returned collections from index 1, and asks the objects
// for the interfaces it needs with QueryFrom. ShowCatalogue descends through ShowCategory to
// ShowProduct, while receipts and documents share ShowLines. COM must be initialised first, and an
// error thrown here is left to the caller, as in hostshow's wmain.
typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> UnknownHolder;

using tooloutput::Out;
using tooloutput::Text;

// Fixed(12.5, 3) gives "12.500". The decimal point is "." while the process stays in the C locale,
// in which a C program starts.
std::wstring Fixed(double value, int decimals)
{
    wchar_t buf[64];
    swprintf(buf, 64, L"%.*f", decimals, value);
    return buf;
}

std::wstring Money(double value) { return Fixed(value, 2); }

std::wstring Date(const _variant_t& date)
{
    _variant_t d;
    SYSTEMTIME st;
    // The conversion writes to d and leaves the caller's variant alone. Day zero of the VT_DATE
    // scale, 0.0, counts as no date.
    if (FAILED(VariantChangeType(&d, const_cast<_variant_t*>(&date), 0, VT_DATE)) || d.date == 0.0 ||
        !VariantTimeToSystemTime(d.date, &st))
        return L"(no date)";
    wchar_t buf[32];
    swprintf(buf, 32, L"%04u-%02u-%02u %02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
    return buf;
}

// Whether the document waits for a reprint (its print was not confirmed): a column of the
// host's own, read through the object's fields.
bool MarkedForReprint(_ISalesDocumentPtr& d)
{
    _IFieldBagPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(d.GetInterfacePtr());
    if (bag == 0 || state == 0)
        return false;
    // The object writes its fields into a fresh bag, and the mark is then read from there.
    state->WriteFields(bag);
    _variant_t flag = bag->GetField(L"Reprint");
    // An empty variant converts to 0 and a null one fails to convert, so both mean not marked. A
    // VT_BOOL true becomes -1, which counts as marked.
    return SUCCEEDED(VariantChangeType(&flag, &flag, 0, VT_I4)) && flag.lVal != 0;
}

// Throws when the store yields no container, so callers use the collection without testing for
// that case.
_IObjectCollectionPtr All(const CLSID& store)
{
    _IObjectContainerPtr container(store, nullptr, CLSCTX_ALL);
    if (container == 0)
        _com_issue_error(REGDB_E_CLASSNOTREG);
    return container->GetAll();
}

// Gives an empty name for an object that has no _IPersistentObject interface.
std::wstring NameOf(IUnknown* object)
{
    _IPersistentObjectPtr p = _IPersistentObjectPtr::QueryFrom(object);
    return p == 0 ? std::wstring() : Text(p->GetName());
}

void ShowProduct(IUnknown* object, const std::wstring& indent)
{
    _IItemPtr item = _IItemPtr::QueryFrom(object);
    if (item == 0)
        return;
    std::wstring line = indent + Text(item->GetCode()) + L"  " + NameOf(object);
    double price = item->GetPrice();
    _IVatCategoryPtr vat = _IVatCategoryPtr::QueryFrom(item->GetVatCategory());
    // A product without a VAT category is shown at 0%.
    double rate = vat == 0 ? 0.0 : vat->GetRate();
    // A net price of 2.50 at 13% comes to 2.825. The added 1e-9 makes it print as 2.83 even if the
    // double lies just below the half cent.
    line += L"  " + Money(price) + L" + ΦΠΑ " + Fixed(rate, 0) + L"% = " +
            Money(price * (1.0 + rate / 100.0) + 1e-9);
    _IItemUnitPtr unit = _IItemUnitPtr::QueryFrom(item->GetUnit());
    // A unit that allows decimals marks the product as sold by weight.
    if (unit != 0)
        line += L" / " + Text(unit->GetUnitText()) + (unit->GetDecimals() > 0 ? L" (ζυγίζεται)" : L"");
    if (price == 0.0)
        line += L"  (τιμή στο ταμείο)";
    line += L"  barcode " + Text(item->GetBarCode());
    Out(line);
}

// Prints the category's name, then its products, then its subcategories by recursion. The depth
// limit ends the descent if the tree loops back on itself: a category at depth 17 still gets its
// name printed, but nothing below it.
void ShowCategory(IUnknown* object, const std::wstring& indent, int depth)
{
    Out(indent + NameOf(object));
    _ICategoryNodePtr node = _ICategoryNodePtr::QueryFrom(object);
    if (node == 0 || depth > 16)
        return;
    _IItemCollectionPtr items = node->GetItems();
    for (short i = 1; i <= items->GetCount(); ++i)
        ShowProduct(items->Item(i), indent + L"    ");
    // Products come from the category node interface, subcategories from the component interface
    // of the same object.
    _IComponentPtr component = _IComponentPtr::QueryFrom(object);
    _IObjectCollectionPtr children = component->GetChildren();
    for (long i = 1; i <= children->GetCount(); ++i)
        ShowCategory(children->Item(i), indent + L"  ", depth + 1);
}

void ShowLines(_IObjectCollectionPtr lines, const std::wstring& indent)
{
    for (long i = 1; i <= lines->GetCount(); ++i) {
        _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(lines->Item(i));
        if (line == 0)
            continue;
        // The printed number is the position in the collection, so a skipped entry leaves a gap in
        // the numbering.
        Out(indent + std::to_wstring(i) + L". " + Fixed(line->GetQuantity(), 3) + L" x " + NameOf(line) + L"  " +
            Money(line->GetPrice()) + L" + ΦΠΑ " + Fixed(line->GetVatRate(), 0) + L"%  = " + Money(line->GetAmount(0)));
    }
}

} // namespace

void ShowCatalogue()
{
    Out(L"Catalogue:");
    _IObjectCollectionPtr sources = All(CLSID_ItemSourceStore);
    _IItemSourcePtr source = _IItemSourcePtr::QueryFrom(sources->Item(1));
    if (source == 0) {
        Out(L"  (no item source)");
        return;
    }
    // The root is held as plain IUnknown, because ShowCategory asks for the interfaces it needs.
    UnknownHolder root = source->GetCategoryRoot();
    if (root != 0)
        ShowCategory(root, L"  ", 0);
    Out(L"VAT categories:");
    _IObjectCollectionPtr vats = All(CLSID_VatCategoryStore);
    for (long i = 1; i <= vats->GetCount(); ++i) {
        _IVatCategoryPtr v = _IVatCategoryPtr::QueryFrom(vats->Item(i));
        Out(L"  " + NameOf(v) + L"  rate " + Fixed(v->GetRate(), 2) + L"%  code " + std::to_wstring(v->GetCode()));
    }
    Out(L"Retail settings:");
    _IObjectCollectionPtr settings = All(CLSID_RetailSettingsStore);
    if (settings->GetCount() == 0)
        Out(L"  (none)");
    for (long i = 1; i <= settings->GetCount(); ++i) {
        _IRetailSettingsPtr s = _IRetailSettingsPtr::QueryFrom(settings->Item(i));
        Out(L"  " + NameOf(s) + L": category root \"" + Text(s->GetCategoryRootName()) + L"\", second amount " +
            (s->GetShowSecondAmount() ? L"shown" : L"hidden") + L" at " + Fixed(s->GetSecondCurrencyRate(), 2) +
            L", barcodes " + (s->GetBarcodeSettings() != 0 ? L"on" : L"off"));
    }
}

void ShowReceipts()
{
    Out(L"Receipts:");
    _IObjectCollectionPtr receipts = All(CLSID_RetailReceiptStore);
    if (receipts->GetCount() == 0)
        Out(L"  (none)");
    for (long i = 1; i <= receipts->GetCount(); ++i) {
        _IRetailReceiptObjectPtr r = _IRetailReceiptObjectPtr::QueryFrom(receipts->Item(i));
        std::wstring head = L"  Receipt " + std::to_wstring(_IPersistentObjectPtr::QueryFrom(r)->GetIntOID()) + L"  " +
                            Date(r->GetDate());
        // The percentage and the amount are tested separately, so a receipt can show both
        // discounts, one or none.
        if (r->GetDiscountPercent() != 0.0)
            head += L"  discount " + Fixed(r->GetDiscountPercent(), 2) + L"%";
        if (r->GetDiscountAmount() != 0.0)
            head += L"  discount " + Money(r->GetDiscountAmount());
        Out(head);
        ShowLines(r->GetLines(), L"    ");
        // GetTotal is asked twice: with 1 for the receipt's total and with 0 for the figure
        // labelled as lines.
        Out(L"    total " + Money(r->GetTotal(1)) + L" (lines " + Money(r->GetTotal(0)) + L", net " +
            Money(r->GetNetTotal()) + L", VAT " + Money(r->GetVatTotal()) + L")");
    }
}

void ShowDocuments()
{
    Out(L"Sales documents:");
    _IObjectCollectionPtr documents = All(CLSID_SalesDocumentStore);
    if (documents->GetCount() == 0)
        Out(L"  (none)");
    static const wchar_t* const kStatus[] = {L"new", L"prepared", L"completed", L"issued"};
    for (long i = 1; i <= documents->GetCount(); ++i) {
        _ISalesDocumentPtr d = _ISalesDocumentPtr::QueryFrom(documents->Item(i));
        long status = d->GetStatus();
        // The range test protects the table lookup: status 2 prints "completed", while 4 or -1
        // prints "?".
        std::wstring head = L"  " + NameOf(d) + L"  " + Date(d->GetDate()) + L"  " +
                            (status >= 0 && status <= 3 ? kStatus[status] : L"?");
        // Number 0 means that none has been given, and the series is then left out as well.
        if (d->GetNumber() != 0)
            head += L"  " + Text(d->GetSeriesText()) + L" " + std::to_wstring(d->GetNumber());
        if (MarkedForReprint(d))
            head += L"  to be reprinted";
        Out(head);
        ShowLines(d->GetLines(), L"    ");
        // The discount sits on a second interface. A document without that interface is printed
        // without a discount line.
        _ISalesDocumentExtraPtr extra = _ISalesDocumentExtraPtr::QueryFrom(d.GetInterfacePtr());
        if (extra && extra->GetDiscount() != 0.0)
            Out(L"    discount " + Money(extra->GetDiscount()));
        Out(L"    total " + Money(d->GetTotal()));
    }
}

} // namespace salesshow
