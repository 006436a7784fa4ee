// The tables of the retail business objects in the shop's main database.
#pragma once
#include "ShopTable.h"

namespace retail {

const shop::ShopTable& VatCategoryTable();
const shop::ShopTable& ItemUnitTable();
const shop::ShopTable& ItemTable();
const shop::ShopTable& CategoryTable();    // starts with the root of the category tree
const shop::ShopTable& ItemSourceTable();  // starts with the one item source
const shop::ShopTable& ReceiptLineTable();
const shop::ShopTable& RetailReceiptTable();
const shop::ShopTable& SalesDocumentTable();
const shop::ShopTable& DocumentDialogTable();  // starts with the dialog of retail documents
const shop::ShopTable& DocumentTypeTable();
const shop::ShopTable& DocumentSeriesTable();
const shop::ShopTable& RetailSettingsTable();
const shop::ShopTable& PartyTable();
const shop::ShopTable& PartyAddressTable();

// The dialog that edits retail sales documents (kind 1).
extern const GUID kRetailDocumentDialog;

} // namespace retail
