// hostshow's view of the sales floor: the catalogue (category tree with its products, VAT
// categories, units, settings), the stored receipts and the sales documents with their lines
// and totals, read through the registered retail components. Amounts print with a "." and two
// decimals whatever the user's locale, so the output reads the same everywhere.
#pragma once

namespace salesshow {

void ShowCatalogue();
void ShowReceipts();
void ShowDocuments();

} // namespace salesshow
