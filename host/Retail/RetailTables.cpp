// The columns of each retail table and the rows a new shop starts with: the category root,
// the item source and the dialog of retail documents.
#include "RetailTables.h"
#include "GuidText.h"
#include <Retail.h>

using namespace host;
using namespace shop;

namespace retail {

// {A10CFD90-9727-42A6-9E04-A2B9CB09C1EF}
const GUID kRetailDocumentDialog = {0xA10CFD90, 0x9727, 0x42A6, {0x9E, 0x04, 0xA2, 0xB9, 0xCB, 0x09, 0xC1, 0xEF}};

namespace {

using K = ColumnKind;

// The row comes by value, so the column added here does not show up in the caller's copy. The
// three seeds below end here, which gives their rows the same starting PRefCount.
void SeedOne(HostDatabase& db, const ShopTable& table, FieldValues row)
{
    // The L suffix picks the long constructor of _variant_t, so the value is stored as VT_I4.
    row.Set(L"PRefCount", _variant_t(0L));
    ShopTables::Insert(db, table, row);
}

// Name and PRefCount are set although CategoryTable() does not list them, so a table's column list
// is not the whole row. The name is fixed text; CategoryRootName in the settings plays no part
// here.
void SeedCategoryRoot(HostDatabase& db)
{
    FieldValues row;
    row.Set(L"Name", _variant_t(L"Είδη"));
    // Parent 0 stands for no parent, which makes this row the root.
    row.Set(L"ParentID", _variant_t(0L));
    row.Set(L"Position", _variant_t(0L));
    SeedOne(db, CategoryTable(), row);
}

void SeedItemSource(HostDatabase& db)
{
    FieldValues row;
    row.Set(L"Name", _variant_t(L"Κατάλογος"));
    SeedOne(db, ItemSourceTable(), row);
}

// Ties document kind 1 to its dialog, so that the dialog is looked up as data and not fixed in
// code.
void SeedDocumentDialog(HostDatabase& db)
{
    FieldValues row;
    row.Set(L"Name", _variant_t(L"Παραστατικό λιανικής"));
    row.Set(L"DocumentKind", _variant_t(1L));
    // The text made by KeyText is a temporary, but _variant_t copies it into a string of its own
    // before the statement ends.
    row.Set(L"DialogCLSID", _variant_t(KeyText(kRetailDocumentDialog).c_str()));
    SeedOne(db, DocumentDialogTable(), row);
}

} // namespace

// This and the functions below share one pattern: the description is a local static, built once on
// the first call, even with several threads, and returned by reference. Callers may keep its
// address, and no order of start-up between source files matters.
const ShopTable& VatCategoryTable()
{
    static const ShopTable t = {L"VatCategory", &CLSID_VatCategoryStore, {{L"Rate", K::Real}, {L"Code", K::Number}}};
    return t;
}

const ShopTable& ItemUnitTable()
{
    static const ShopTable t = {L"ItemUnit", &CLSID_UnitStore,
                                {{L"UnitText", K::Text}, {L"Decimals", K::Number}, {L"Chosen", K::Number},
                                 {L"ReferTo", K::Number}}};
    return t;
}

const ShopTable& ItemTable()
{
    static const ShopTable t = {L"Item", &CLSID_ItemStore,
                                {{L"Code", K::Text, true}, {L"BarCode", K::Text, true}, {L"Price", K::Real},
                                 {L"VatID", K::Number}, {L"UnitID", K::Number}, {L"CategoryID", K::Number, true}}};
    return t;
}

const ShopTable& CategoryTable()
{
    // The seed is passed as a function pointer and itself calls CategoryTable(). It may therefore
    // run only once this static is complete, since entering its initialisation again would be
    // undefined. The false is spelled out because the seed comes after it in the list.
    static const ShopTable t = {L"Category", &CLSID_CategoryStore, {{L"ParentID", K::Number}, {L"Position", K::Number}},
                                false, SeedCategoryRoot};
    return t;
}

const ShopTable& ItemSourceTable()
{
    // No columns of its own: the seed sets just the name and PRefCount.
    static const ShopTable t = {L"ItemSource", &CLSID_ItemSourceStore, {}, false, SeedItemSource};
    return t;
}

// One table serves both receipts and sales documents: SalesDocument::Lines() finds its lines by
// DocumentID and sorts them by Position. Price, VAT rate and unit text stand in the line itself,
// beside ItemID.
const ShopTable& ReceiptLineTable()
{
    static const ShopTable t = {L"ReceiptLine", &CLSID_ReceiptLineStore,
                                {{L"ReceiptID", K::Number, true}, {L"DocumentID", K::Number, true}, {L"Position", K::Number},
                                 {L"ItemID", K::Number}, {L"Quantity", K::Real}, {L"Price", K::Real},
                                 {L"VatRate", K::Real}, {L"VatCode", K::Number}, {L"Kind", K::Number},
                                 {L"LineGroup", K::Number}, {L"DiscountPercent", K::Real},
                                 {L"DiscountValue", K::Real}, {L"ExtraDiscountPercent", K::Real},
                                 {L"UnitText", K::Text}, {L"Comment", K::Text}},
                                true};
    return t;
}

// SalesDocument::TakeDiscountOf reads the two discount columns by these names and puts them under
// the same names in the document.
const ShopTable& RetailReceiptTable()
{
    static const ShopTable t = {L"RetailReceipt", &CLSID_RetailReceiptStore,
                                {{L"ReceiptDate", K::Real}, {L"DiscountPercent", K::Real}, {L"DiscountAmount", K::Real}},
                                true};
    return t;
}

const ShopTable& SalesDocumentTable()
{
    // DocDate is an OLE date held as a real number, in days from 30 December 1899: 2.5 is noon on
    // 1 January 1900. SetStatus writes Total.
    static const ShopTable t = {L"SalesDocument", &CLSID_SalesDocumentStore,
                                {{L"Kind", K::Number}, {L"ForSale", K::Number}, {L"DocDate", K::Real},
                                 {L"Number", K::Number}, {L"SeriesText", K::Text}, {L"Status", K::Number},
                                 {L"PartyID", K::Number}, {L"DeliveryPlace", K::Text}, {L"WithPrice", K::Number},
                                 {L"Total", K::Real}, {L"ReceiptID", K::Number}, {L"DiscountPercent", K::Real},
                                 {L"DiscountAmount", K::Real}, {L"Reprint", K::Number, false, true}}};
    return t;
}

const ShopTable& DocumentDialogTable()
{
    static const ShopTable t = {L"DocumentDialog", &CLSID_DocumentDialogMap,
                                {{L"DocumentKind", K::Number}, {L"DialogCLSID", K::Key}}, false, SeedDocumentDialog};
    return t;
}

const ShopTable& DocumentTypeTable()
{
    static const ShopTable t = {L"DocumentType", &CLSID_DocumentTypeStore,
                                {{L"ForSale", K::Number}, {L"InvDialCLSID", K::Key}, {L"PrinterName", K::Text},
                                 {L"PrintedOnDevice", K::Number}}};
    return t;
}

const ShopTable& DocumentSeriesTable()
{
    static const ShopTable t = {L"DocumentSeries", &CLSID_DocumentSeriesStore,
                                {{L"DocumentTypeID", K::Number}, {L"Counter", K::Number}, {L"Preferred", K::Number},
                                 {L"SeriesText", K::Text}}};
    return t;
}

// Has no seed, so a new shop starts without a settings row and readers must cope with an empty
// result, as RetailSettings::SecondCurrencyRate does.
const ShopTable& RetailSettingsTable()
{
    static const ShopTable t = {L"RetailSettings", &CLSID_RetailSettingsStore,
                                {{L"CategoryRootName", K::Text}, {L"ShowSecondAmount", K::Number},
                                 {L"SecondCurrencyRate", K::Real}, {L"BarcodeEnabled", K::Number}}};
    return t;
}

// The class id is that of the party itself, the one SalesDocument::GetParty creates its object
// from.
const ShopTable& PartyTable()
{
    static const ShopTable t = {L"Party", &CLSID_Party, {{L"TaxNumber", K::Text}}};
    return t;
}

const ShopTable& PartyAddressTable()
{
    static const ShopTable t = {L"PartyAddress", &CLSID_PartyAddress,
                                {{L"PartyID", K::Number}, {L"Town", K::Text}, {L"Selected", K::Number}}};
    return t;
}

} // namespace retail
