// The demo shop's data as tables of values, the seeding that stores them through the
// registered components, and the scale labels the demo prints with their EAN check digits.
#include "DemoShop.h"
#include "HostDatabase.h"
#include "HostError.h"
#include "SchemaCatalog.h"
#include "ShopTable.h"
#include "ShopTransaction.h"
#include "SqlText.h"
#include <Devices_ptr.h>
#include <Durvance_ptr.h>
#include <Retail_ptr.h>
#include <BestEffort.h>
#include <utility>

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
    double shelfPrice;  // with VAT, as the shelf shows it
    int vat;            // index into the VAT categories
    int unit;           // 0 piece, 1 kilogram
    int category;       // index into the categories
};

const struct { const wchar_t* name; double rate; long code; } kVats[] = {
    {L"ΦΠΑ 24%", 24.0, 1}, {L"ΦΠΑ 13%", 13.0, 2}, {L"ΦΠΑ 6%", 6.0, 3}};

const wchar_t* const kCategories[] = {L"Καφέδες", L"Αρτοποιήματα", L"Οπωροπωλείο", L"Τυροκομικά", L"Διάφορα"};

// The shop sets its prices with VAT; the catalogue keeps the net price that gives them back
// exactly (not rounded to the cent), so a line of n comes to n times the shelf's price.
const Product kProducts[] = {
    {L"101", L"Ελληνικός καφές", 3.00, 0, 0, 0},
    {L"102", L"Φραπέ", 3.50, 0, 0, 0},
    {L"103", L"Εσπρέσο", 2.00, 0, 0, 0},
    {L"201", L"Κουλούρι Θεσσαλονίκης", 0.70, 1, 0, 1},
    {L"202", L"Τυρόπιτα", 2.00, 1, 0, 1},
    {L"301", L"Ντομάτες", 1.70, 1, 1, 2},
    {L"302", L"Μήλα", 1.90, 1, 1, 2},
    {L"303", L"Φέτα", 9.60, 1, 1, 3},
    {L"401", L"Εφημερίδα", 0.0, 2, 0, 4},
    {L"402", L"Βιβλίο", 10.00, 2, 0, 4},
};

// The tellers and their sales, in tables of the shop that the tellers' lists name by their
// data classes' stored definitions (the key field first).
struct TellerTable {
    const wchar_t* dataClass;
    const wchar_t* name;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> fields;  // name, SQL type
    std::vector<std::vector<_variant_t>> rows;                      // without the key
};

std::vector<TellerTable> TellerTables()
{
    return {
        {L"{C72A13D0-F6C5-47C4-AA60-0B8A18F5B4E9}", L"Teller",
         {{L"OID", L"INTEGER"}, {L"Code", L"VARCHAR(8)"}, {L"Name", L"VARCHAR(64)"}},
         {{L"01", L"Μαρία Παπαδοπούλου"}, {L"02", L"Γιώργος Νικολάου"}, {L"03", L"Ελένη Δημητρίου"}}},
        {L"{00492BF6-CB63-473C-B7FD-12104F6DB6F2}", L"TellersOrdersList",
         {{L"OID", L"INTEGER"}, {L"Teller", L"VARCHAR(64)"}, {L"Receipts", L"INTEGER"}, {L"Total", L"FLOAT"}},
         {{L"Μαρία Παπαδοπούλου", 42L, 318.40}, {L"Γιώργος Νικολάου", 35L, 271.15}, {L"Ελένη Δημητρίου", 28L, 196.80}}},
    };
}

// Inside the seeding's transaction: on its connection. Answers the definitions for the table
// store, which keeps them outside the database (RegisterTellers).
std::vector<std::pair<GUID, _ITableDefPtr>> SeedTellers()
{
    host::HostDatabase db = shop::ShopTransaction::Pinned();
    std::vector<std::pair<GUID, _ITableDefPtr>> definitions;
    for (const TellerTable& table : TellerTables()) {
        std::wstring columns, names;
        auto definition = New<_ITableDefPtr>(CLSID_TableDef, L"table definition");
        Persistent(definition)->SetName(table.name);
        for (const auto& field : table.fields) {
            columns += (columns.empty() ? L"" : L", ") + std::wstring(field.first) + L" " + db.Type(field.second);
            names += (names.empty() ? L"" : L", ") + std::wstring(field.first);
            auto f = New<_IFieldDefPtr>(CLSID_FieldDef, L"field definition");
            f->SetName(field.first);
            f->SetType(field.second);
            f->SetSize(0);
            definition->AddField(f);
        }
        GUID dataClass;
        CLSIDFromString(table.dataClass, &dataClass);
        definitions.emplace_back(dataClass, definition);
        if (db.TableExists(table.name))
            continue;
        db.Execute(L"CREATE TABLE " + std::wstring(table.name) + L" (" + columns + L")");
        long key = 0;
        for (const auto& row : table.rows) {
            std::wstring values = std::to_wstring(++key);
            for (const _variant_t& value : row)
                values += L", " + host::SqlLiteral(value, db.GetDialect());
            db.Execute(L"INSERT INTO " + std::wstring(table.name) + L" (" + names + L") VALUES (" + values + L")");
        }
    }
    return definitions;
}

// The tellers' tables registered with the table store, last before the seeding commits, all
// or none: a table the store refuses, or a seed that does not commit, takes them out again,
// and one killed before its commit leaves them naming tables that a rerun makes.
class TellerRegistration {
public:
    explicit TellerRegistration(const std::vector<std::pair<GUID, _ITableDefPtr>>& definitions)
    {
        try {
            _ITableStorePtr store = New<_ITableStorePtr>(CLSID_TableStore, L"schema store");
            for (const auto& d : definitions) {
                m_registered.push_back(d.first);
                store->CreateTable(d.first, d.second);
            }
        } catch (...) {
            // No destructor runs for an object whose constructor failed.
            TakeBack();
            throw;
        }
    }
    ~TellerRegistration() { TakeBack(); }
    TellerRegistration(const TellerRegistration&) = delete;
    TellerRegistration& operator=(const TellerRegistration&) = delete;
    // The seeding committed: the registrations stay.
    void Keep() { m_registered.clear(); }

private:
    void TakeBack() noexcept
    {
        for (const GUID& dataClass : m_registered)
            BestEffort(Dropped::AfterFailure, [&] { SchemaCatalog::Remove(dataClass); });
        m_registered.clear();
    }

    std::vector<GUID> m_registered;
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
    // One transaction: one flush for the whole catalogue, and a failure leaves none of it. It
    // is begun before the shop is asked whether it has products, so that a second seeding
    // waits for this one and then finds them.
    shop::ShopTransaction transaction;
    auto items = New<_IObjectContainerPtr>(CLSID_ItemStore, L"product store");
    if (items->GetCount() > 0)
        return false;

    // VAT categories and units.
    std::vector<_IVatCategoryPtr> vat;
    for (const auto& v : kVats) {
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
        item->SetPrice(p.shelfPrice / (1.0 + kVats[p.vat].rate / 100.0));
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

    const auto tellers = SeedTellers();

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
    TellerRegistration registration(tellers);
    transaction.Commit();
    registration.Keep();
    return true;
}

} // namespace demoshop
