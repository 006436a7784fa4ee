// Printing a document on its type's device or as reports of the host's report engine, and
// the document number taken from its series, once the series confirms it, in the transaction
// that stores it with the document.
#include "TaxDocPrinting1.h"
#include "GuidVariant.h"
#include "ShopOperationScope.h"
#include "SqlLiteral.h"
#include <BestEffort.h>
#include <map>
#include <set>
#include <string>

namespace {

typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> UnknownHolder;

// The keys under which the report engine takes the report's objects.
const GUID kVatCategoriesKey = {0xA9BE66A7, 0xDB48, 0x4218, {0xA7, 0xE9, 0xF0, 0x3C, 0xE0, 0x81, 0x6B, 0x55}};
const GUID kUnitsKey = {0x505B520F, 0x8F3E, 0x419C, {0x91, 0xAF, 0xEF, 0xD0, 0x15, 0x2E, 0xC9, 0x1E}};
const GUID kDocumentKey = {0x9B297C56, 0x67CF, 0x41AB, {0xBC, 0x5F, 0xF0, 0xF9, 0x1D, 0x22, 0x9E, 0xA8}};
const GUID kDocumentPartyLink = {0x04A5863E, 0x6E76, 0x4FF6, {0xAB, 0x4F, 0x61, 0x2B, 0xE6, 0x54, 0x96, 0x27}};
const GUID kDocumentLinesRelation = {0xBDC19412, 0x38C0, 0x4519, {0x90, 0x31, 0x0B, 0x80, 0xAE, 0xB2, 0x2C, 0x80}};
const GUID kSettingsKey = {0xC45AC5E8, 0xA9BA, 0x4F71, {0xBF, 0xC9, 0xDF, 0xA2, 0x22, 0xCE, 0x87, 0x80}};
const GUID kNoteLink = {0x3734B2BE, 0xB11B, 0x422B, {0xB6, 0xBC, 0xFB, 0x68, 0x70, 0x15, 0x65, 0xE6}};

const int kNumberAttempts = 5;
const long kUnitsOfGoods = 1;
const long kDefaultCurrencyDecimals = 2;

typedef std::map<std::wstring, _IItemUnitPtr> UnitMap;

template <class Holder>
Holder New(const CLSID& clsid)
{
    return Holder(clsid, nullptr, CLSCTX_ALL);
}

std::wstring Wide(const _bstr_t& text)
{
    return text.length() ? std::wstring(static_cast<const wchar_t*>(text), text.length()) : std::wstring();
}

// Raises hr with a description the caller can show.
void Raise(HRESULT hr, const wchar_t* description)
{
    ICreateErrorInfo* create = nullptr;
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetDescription(const_cast<LPOLESTR>(description));
        create->SetSource(const_cast<LPOLESTR>(L"Tillora.TaxDocPrinting1"));
        create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
        create->Release();
    }
    throw _com_error(hr, info, false);
}

// The units of goods by their unit text.
UnitMap UnitsByText(_IObjectContainerPtr& unitStore)
{
    UnitMap units;
    _IObjectCollectionPtr found = unitStore->Select(_bstr_t(L"WHERE ReferTo = ") + _bstr_t(std::to_wstring(kUnitsOfGoods).c_str()));
    for (long i = 1, n = found->GetCount(); i <= n; ++i) {
        _IItemUnitPtr unit = _IItemUnitPtr::QueryFrom(found->Item(i));
        if (unit != 0)
            units[Wide(unit->GetUnitText())] = unit;
    }
    return units;
}

// The document type of the document's dialog and sale direction; empty when none matches.
_IDocumentTypePtr DocumentTypeOf(_ISalesDocumentPtr& document)
{
    _IDocumentDialogMapPtr dialogs = New<_IDocumentDialogMapPtr>(CLSID_DocumentDialogMap);
    _IDocumentDialogPtr dialog =
        _IDocumentDialogPtr::QueryFrom(dialogs->GetDocumentDialog(UnknownHolder(document.GetInterfacePtr())));
    // A key is 32 hexadecimal digits and the sale direction a number: nothing to quote.
    const _bstr_t filter = _bstr_t(L"WHERE InvDialCLSID = '") + GuidVariant(dialog->GetDialogCLSID()).ToKeyString() +
                           _bstr_t(L"' AND ForSale = ") + _bstr_t(std::to_wstring(document->GetForSale()).c_str());
    _IObjectCollectionPtr types = New<_IObjectContainerPtr>(CLSID_DocumentTypeStore)->Select(filter);
    return _IDocumentTypePtr::QueryFrom(types->Item(1));
}

double WithVat(double amount, double vatRate)
{
    return amount * vatRate / 100 + amount;
}

// Prints every line on the device of that name and takes the number the device gives.
// False when no device has that name.
bool PrintOnDevice(_ISalesDocumentPtr& document, const _bstr_t& printerName)
{
    // The name is outside input: it goes into the filter as a literal with its quotes doubled,
    // and a name with a NUL names no device.
    std::wstring literal;
    if (!QuoteSqlText(static_cast<const wchar_t*>(printerName) ? static_cast<const wchar_t*>(printerName) : L"",
                      printerName.length(), literal))
        return false;
    _IObjectCollectionPtr devices =
        New<_IObjectContainerPtr>(CLSID_PrintDeviceStore)->Select(_bstr_t((L"WHERE Name = " + literal).c_str()));
    _IPrintDevicePtr device = _IPrintDevicePtr::QueryFrom(devices->Item(1));
    if (device == 0)
        return false;
    _IDeviceDriverPtr driver = _IDeviceDriverPtr::QueryFrom(device->GetDriver());
    _IObjectCollectionPtr lines = document->GetLines();
    for (long i = 1, n = lines->GetCount(); i <= n; ++i) {
        _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(lines->Item(i));
        const double vatRate = line->GetVatRate();
        double discountPercent = line->GetDiscountPercent();
        if (discountPercent == 0)
            discountPercent = line->GetExtraDiscountPercent();
        driver->PrintLine(line->GetName(), line->GetQuantity(), WithVat(line->GetPrice(), vatRate), line->GetKind(),
                          discountPercent, WithVat(line->GetDiscountValue(), vatRate), line->GetComment());
    }
    const long number = driver->Close(0);
    if (number != 0) {
        document->SetNumber(number);
        document->Save();
    }
    return true;
}

// The type's preferred series, else its last.
_IDocumentSeriesPtr SeriesOf(_IDocumentTypePtr& type)
{
    _IDocumentSeriesPtr series;
    _IObjectCollectionPtr all = type->GetSeries();
    for (long i = 1, n = all->GetCount(); i <= n; ++i) {
        series = _IDocumentSeriesPtr::QueryFrom(all->Item(i));
        if (series != 0 && series->GetPreferred() == 1)
            break;
    }
    return series;
}

// One report per copy of the series (copies by IntOID, ascending), one when it has none.
size_t RunsOf(_IDocumentSeriesPtr& series)
{
    std::set<long> copies;
    _IItemCollectionPtr all = series->GetCopies();
    for (short i = 1, n = all->GetCount(); i <= n; ++i)
        copies.insert(_IPersistentObjectPtr::QueryFrom(all->Item(i))->GetIntOID());
    return copies.empty() ? 1 : copies.size();
}

_IPrintLinePtr PrintLineOf(_IReceiptLinePtr& line, const UnitMap& units)
{
    _IPrintLinePtr print = New<_IPrintLinePtr>(CLSID_PrintLine);
    print->SetQuantity(line->GetQuantity());
    print->SetDiscountPercent(line->GetDiscountPercent());
    print->SetExtraDiscountPercent(line->GetExtraDiscountPercent());
    print->SetDiscountValue(line->GetDiscountValue());
    print->SetPrice(line->GetPrice());
    print->SetVatRate(line->GetVatRate());
    print->SetComment(line->GetComment());
    print->SetName(line->GetName());
    print->SetPoleAmount(line->GetPoleAmount(0));
    print->SetNetAmount(line->GetNetAmount(0));
    print->SetVatAmount(line->GetAmount(0) - print->GetNetAmount());
    print->SetAmount(line->GetAmount(0));
    print->SetSecondAmount(line->GetSecondAmount(0));
    const _bstr_t unitText = line->GetUnitText();
    print->SetUnitText(unitText);
    const UnitMap::const_iterator unit = units.find(Wide(unitText));
    print->SetDecimals(unit != units.end() ? _IItemUnitPtr(unit->second)->GetDecimals() : 0);
    print->SetIntOID(line->GetIntOID());
    return print;
}

struct ReportSources {
    _IRetailSettingsPtr settings;
    _IObjectContainerPtr unitStore;
    UnitMap units;
};

// One report of the document: its lines as print lines, the catalogue's VAT categories and
// units, the party (a blank one when the document has none), the number from the series, the
// settings and the report's notes; then Print or Preview on the type's printer.
void PrintReport(TaxDocPrinting1& printing, _ISalesDocumentPtr& document, _IDocumentSeriesPtr& series,
                 ReportSources& sources, const _bstr_t& printerName, bool flag)
{
    _IReportEnginePtr engine = New<_IReportEnginePtr>(CLSID_ReportEngine);
    _ICollectionBuilderPtr builder = New<_ICollectionBuilderPtr>(CLSID_ObjectCollection);
    _IObjectCollectionPtr lines = document->GetLines();
    for (long i = 1, n = lines->GetCount(); i <= n; ++i) {
        _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(lines->Item(i));
        builder->Add(_IPersistentStatePtr::QueryFrom(PrintLineOf(line, sources.units).GetInterfacePtr()));
    }
    engine->AddCollection(kVatCategoriesKey, New<_IObjectContainerPtr>(CLSID_VatCategoryStore)->GetAll());
    engine->AddCollection(kUnitsKey, sources.unitStore->GetAll());

    const UnknownHolder documentObject(document.GetInterfacePtr());
    _IDocumentPartyPtr party = _IDocumentPartyPtr::QueryFrom(document->GetParty());
    if (party != 0) {
        engine->AddCollection(CLSID_PartyAddress, party->GetAddresses());
        engine->AddObject(CLSID_Party, UnknownHolder(party.GetInterfacePtr()), 0);
    } else {
        // The report expects a party and an address: blank ones stand in.
        UnknownHolder blankParty = New<UnknownHolder>(CLSID_Party);
        engine->AddObject(CLSID_Party, blankParty, 0);
        engine->AddObject(CLSID_PartyAddress, New<UnknownHolder>(CLSID_PartyAddress), 0);
        engine->Link(kDocumentPartyLink, documentObject, blankParty);
    }

    const CString seriesText = printing.AssignNumber(document, series);

    UnknownHolder item = engine->AddObject(kDocumentKey, documentObject, 1);
    _IFieldBagPtr fields = _IFieldBagPtr::QueryFrom(item);
    _ISalesDocumentExtraPtr extra = _ISalesDocumentExtraPtr::QueryFrom(document.GetInterfacePtr());
    fields->SetField(_bstr_t(L"WithPrice"), _variant_t(extra != 0 ? extra->GetWithPrice() : 1L));
    if (extra != 0)
        fields->SetField(_bstr_t(L"DeliverPlace"), _variant_t(extra->GetDeliveryPlace()));
    _IItemUnitPtr currency = printing.FindCurrencyUnit();
    fields->SetField(_bstr_t(L"CurrencyDecPoint"),
                     _variant_t(currency != 0 ? currency->GetDecimals() : kDefaultCurrencyDecimals));
    if (party != 0) {
        _IObjectCollectionPtr addresses = party->GetAddresses();
        for (long i = 1, n = addresses->GetCount(); i <= n; ++i) {
            _IPartyAddressPtr address = _IPartyAddressPtr::QueryFrom(addresses->Item(i));
            if (address == 0 || address->GetSelected() == 0)
                continue;
            fields->SetField(_bstr_t(L"Address"), _variant_t(address->GetName()));
            fields->SetField(_bstr_t(L"Town"), _variant_t(address->GetTown()));
        }
    }
    _IReportItemPtr::QueryFrom(item)->Prepare();

    _IObjectCollectionPtr printLines = _IObjectCollectionPtr::QueryFrom(builder.GetInterfacePtr());
    engine->AddCollection(CLSID_PrintLine, printLines);
    engine->AddRelation(kDocumentLinesRelation, documentObject, printLines, 0);
    if (party != 0)
        engine->Link(kDocumentPartyLink, documentObject, UnknownHolder(party.GetInterfacePtr()));
    engine->AddObject(kSettingsKey, UnknownHolder(sources.settings.GetInterfacePtr()), 0);

    engine->AddObject(CLSID_ReportNote, New<UnknownHolder>(CLSID_ReportNote), 0);
    UnknownHolder note = New<UnknownHolder>(CLSID_ReportNote);
    UnknownHolder other = New<UnknownHolder>(CLSID_ReportNote);
    engine->Link(kNoteLink, note, other);

    engine->SetText(_bstr_t(static_cast<const char*>(seriesText)));
    if (flag)
        engine->Print(printerName);
    else
        engine->Preview(printerName);
}

} // namespace

_IItemUnitPtr TaxDocPrinting1::FindCurrencyUnit()
{
    _IObjectCollectionPtr sources = New<_IObjectContainerPtr>(CLSID_ItemSourceStore)->GetAll();
    _IItemSourcePtr source = _IItemSourcePtr::QueryFrom(sources->Item(1));
    _IObjectCollectionPtr units = source->GetUnits();
    _IItemUnitPtr unit;
    for (long i = 1, n = units->GetCount(); i <= n; ++i) {
        unit = _IItemUnitPtr::QueryFrom(units->Item(i));
        if (unit != 0 && unit->GetChosen() != 0)
            break;
    }
    return unit;
}

// The number is taken in the transaction that stores it with the document: a failed save
// gives it back, and another till's numbering waits for this one.
CString TaxDocPrinting1::AssignNumber(_ISalesDocumentPtr document, _IDocumentSeriesPtr series)
{
    const long before = document->GetNumber();
    bool numbered = false;
    ShopOperationScope writes;
    try {
        long number = before;
        if (number == 0) {
            bool confirmed = false;
            for (int attempt = 0; attempt < kNumberAttempts && !confirmed; ++attempt) {
                number = series->GetCounter() + 1;
                series->SetCounter(number);
                // The series keeps a counter only while it still holds the value read here; a
                // save refused because another till numbered first is a failed attempt, and the
                // next one starts from the series read again.
                try {
                    series->Save();
                } catch (const _com_error&) {
                    series->Reload();
                    continue;
                }
                series->Reload();
                confirmed = series->GetCounter() == number;
            }
            // Keeping the last number tried could give two documents one number.
            if (!confirmed)
                Raise(E_FAIL, L"The series did not confirm a new document number; the document has no number");
        }
        numbered = true;
        document->SetNumber(number);
        document->Save();
        writes.Commit();
    } catch (const _com_error&) {
        writes.Abandon();
        // Rolled back: the document and the series hold what they held.
        BestEffort<_com_error>(Dropped::AfterFailure, [&] {
            if (numbered)
                document->SetNumber(before);
            series->Reload();
        });
        throw;
    }
    const _bstr_t text = series->GetSeriesText();
    return CString(static_cast<const char*>(text));
}

bool TaxDocPrinting1::Print(_ISalesDocumentPtr document, bool flag)
{
    if (document == 0)
        return false;
    ReportSources sources;
    sources.settings = _IRetailSettingsPtr::QueryFrom(New<_IObjectContainerPtr>(CLSID_RetailSettingsStore)->GetAll()->Item(1));
    sources.unitStore = New<_IObjectContainerPtr>(CLSID_UnitStore);
    sources.units = UnitsByText(sources.unitStore);
    _IDocumentTypePtr type = DocumentTypeOf(document);
    if (type == 0)
        return false;
    const _bstr_t printerName = type->GetPrinterName();
    if (type->GetPrintedOnDevice() != 0)
        return PrintOnDevice(document, printerName);

    _IDocumentSeriesPtr series = SeriesOf(type);
    for (size_t run = 0, runs = RunsOf(series); run < runs; ++run)
        PrintReport(*this, document, series, sources, printerName, flag);
    return true;
}
