#include "DemoShop.h"
#include "HostError.h"
#include <Devices_ptr.h>
#include <Retail_ptr.h>

using namespace host;

namespace demoshop {

namespace {

typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> UnknownHolder;

template <class Holder>
Holder New(const CLSID& clsid, const wchar_t* what)
{
    Holder h(clsid, nullptr, CLSCTX_ALL);
    if (h == 0)
        Fail(REGDB_E_CLASSNOTREG, std::wstring(L"The host cannot make a ") + what);
    return h;
}

_IPersistentObjectPtr Persistent(IUnknown* object)
{
    return _IPersistentObjectPtr::QueryFrom(object);
}

void SaveNamed(IUnknown* object, const wchar_t* name)
{
    _IPersistentObjectPtr p = Persistent(object);
    p->SetName(name);
    p->Save();
}

struct Product {
    const wchar_t* code;
    const wchar_t* name;
    double netPrice;
    int vat;        // index into the VAT categories
    int unit;       // 0 piece, 1 kilogram
    int category;   // index into the categories
};

const wchar_t* const kCategories[] = {L"Καφέδες", L"Αρτοποιήματα", L"Οπωροπωλείο", L"Τυροκομικά", L"Διάφορα"};

// Net prices chosen so that the prices with VAT are round.
const Product kProducts[] = {
    {L"101", L"Ελληνικός καφές", 2.42, 0, 0, 0},
    {L"102", L"Φραπέ", 2.82, 0, 0, 0},
    {L"103", L"Εσπρέσο", 1.61, 0, 0, 0},
    {L"201", L"Κουλούρι Θεσσαλονίκης", 0.62, 1, 0, 1},
    {L"202", L"Τυρόπιτα", 1.77, 1, 0, 1},
    {L"301", L"Ντομάτες", 1.51, 1, 1, 2},
    {L"302", L"Μήλα", 1.69, 1, 1, 2},
    {L"303", L"Φέτα", 8.49, 1, 1, 3},
    {L"401", L"Εφημερίδα", 0.0, 2, 0, 4},
    {L"402", L"Βιβλίο", 9.43, 2, 0, 4},
};

} // namespace

std::wstring Ean13(const std::wstring& digits)
{
    int sum = 0;
    for (size_t i = 0; i < 12 && i < digits.size(); ++i)
        sum += (digits[i] - L'0') * (i % 2 == 0 ? 1 : 3);
    return digits.substr(0, 12) + static_cast<wchar_t>(L'0' + (10 - sum % 10) % 10);
}

std::vector<DemoLabel> Labels()
{
    return {
        {Ean13(L"210030100750"), L"Ντομάτες 0,750 kg (ζυγιζόμενα, πρόθεμα 21)"},
        {Ean13(L"210030201250"), L"Μήλα 1,250 kg (ζυγιζόμενα, πρόθεμα 21)"},
        {Ean13(L"220030300637"), L"Φέτα 6,37 € (τιμή στην ετικέτα, πρόθεμα 22)"},
    };
}

bool Seed()
{
    auto items = New<_IObjectContainerPtr>(CLSID_ItemStore, L"product store");
    if (items->GetCount() > 0)
        return false;

    // VAT categories and units.
    const struct { const wchar_t* name; double rate; long code; } vats[] = {
        {L"ΦΠΑ 24%", 24.0, 1}, {L"ΦΠΑ 13%", 13.0, 2}, {L"ΦΠΑ 6%", 6.0, 3}};
    std::vector<_IVatCategoryPtr> vat;
    for (const auto& v : vats) {
        auto c = New<_IVatCategoryPtr>(CLSID_VatCategory, L"VAT category");
        c->SetRate(v.rate);
        c->SetCode(v.code);
        SaveNamed(c, v.name);
        vat.push_back(c);
    }
    const struct { const wchar_t* name; const wchar_t* text; long decimals; long referTo; long chosen; } units[] = {
        {L"Τεμάχιο", L"τεμ.", 0, 1, 0}, {L"Κιλό", L"κιλ.", 3, 1, 0}, {L"Ευρώ", L"€", 2, 2, 1}};
    std::vector<_IItemUnitPtr> unit;
    for (const auto& u : units) {
        auto x = New<_IItemUnitPtr>(CLSID_ItemUnit, L"unit");
        x->SetUnitText(u.text);
        x->SetDecimals(u.decimals);
        x->SetReferTo(u.referTo);
        x->SetChosen(u.chosen);
        SaveNamed(x, u.name);
        unit.push_back(x);
    }

    // The category tree under the catalogue's root.
    auto sources = New<_IObjectContainerPtr>(CLSID_ItemSourceStore, L"item source store");
    _IItemSourcePtr source = _IItemSourcePtr::QueryFrom(sources->GetAll()->Item(1));
    if (source == 0)
        Fail(E_UNEXPECTED, L"The catalogue has no item source");
    _IComponentPtr root = _IComponentPtr::QueryFrom(source->GetCategoryRoot());
    if (root == 0)
        Fail(E_UNEXPECTED, L"The catalogue has no category tree");
    std::vector<_ICategoryNodePtr> category;
    for (const wchar_t* name : kCategories) {
        auto node = New<_IComponentPtr>(CLSID_CategoryNode, L"category");
        SaveNamed(node, name);
        root->Add(node);
        category.push_back(_ICategoryNodePtr::QueryFrom(node));
    }

    // Products: barcodes 520 (Greece) 1234 and the code.
    for (const Product& p : kProducts) {
        auto item = New<_IItemPtr>(CLSID_Item, L"product");
        item->SetCode(p.code);
        item->SetBarCode(Ean13(std::wstring(L"520123400") + p.code).c_str());
        item->SetPrice(p.netPrice);
        item->SetVatCategory(UnknownHolder(vat[static_cast<size_t>(p.vat)].GetInterfacePtr()));
        item->SetUnit(UnknownHolder(unit[static_cast<size_t>(p.unit)].GetInterfacePtr()));
        SaveNamed(item, p.name);
        category[static_cast<size_t>(p.category)]->AddItem(UnknownHolder(item.GetInterfacePtr()));
    }

    // Settings: barcodes on, the second currency (drachmas) shown at the fixed rate.
    auto settings = New<_IRetailSettingsPtr>(CLSID_RetailSettings, L"retail settings");
    settings->SetCategoryRootName(L"Κατηγορίες");
    settings->SetShowSecondAmount(0);
    settings->SetSecondCurrencyRate(340.75);
    settings->SetBarcodeEnabled(1);
    SaveNamed(settings, L"Ρυθμίσεις λιανικής");

    // The till's tax printer, and the document types of retail sales with their series.
    auto device = New<_IPrintDevicePtr>(CLSID_PrintDevice, L"printing device");
    SaveNamed(device, L"Ταμειακή");

    auto probe = New<_ISalesDocumentPtr>(CLSID_SalesDocument, L"sales document");
    probe->SetKind(1);
    auto dialogs = New<_IDocumentDialogMapPtr>(CLSID_DocumentDialogMap, L"document dialog map");
    _IDocumentDialogPtr dialog = _IDocumentDialogPtr::QueryFrom(dialogs->GetDocumentDialog(UnknownHolder(probe.GetInterfacePtr())));
    GUID retailDialog = dialog->GetDialogCLSID();
    wchar_t braced[40];
    StringFromGUID2(retailDialog, braced, 40);

    const struct { const wchar_t* name; long forSale; const wchar_t* series; const wchar_t* printer; } types[] = {
        {L"Απόδειξη Λιανικής Πώλησης", 1, L"ΑΛΠ", L"Ταμειακή"},
        {L"Απόδειξη Επιστροφής", 0, L"ΑΕΠ", L"Ταμειακή"},
    };
    for (const auto& t : types) {
        auto type = New<_IDocumentTypePtr>(CLSID_DocumentType, L"document type");
        type->SetForSale(t.forSale);
        type->SetDialogCLSID(_variant_t(braced));
        type->SetPrinterName(t.printer);
        type->SetPrintedOnDevice(1);
        SaveNamed(type, t.name);
        auto series = New<_IDocumentSeriesPtr>(CLSID_DocumentSeries, L"document series");
        series->SetDocumentTypeID(Persistent(type)->GetIntOID());
        series->SetCounter(0);
        series->SetPreferred(1);
        series->SetSeriesText(t.series);
        SaveNamed(series, t.series);
    }
    return true;
}

} // namespace demoshop
