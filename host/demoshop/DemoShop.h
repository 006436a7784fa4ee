// The host's set-up of a new demo shop: a small Greek catalogue (categories, products sold by
// the piece and by weight, VAT categories of 24%, 13% and 6%, a product without a price),
// the retail settings, document types with their series, the till's printing device, and a
// few tellers with their sales. It works through the registered retail, device and schema
// components (the tellers' tables through the database registry's connection), on the
// shop's main database ("Quelbrook"), and seeds a shop once: a catalogue that has products
// is left alone.
#pragma once
#include <string>
#include <vector>

namespace demoshop {

struct DemoLabel {
    std::wstring code;         // the label's EAN-13
    std::wstring description;  // what it stands for
};

// Seeds the shop; false when it already had products (nothing is changed then).
bool Seed();
// Labels of the demo's weighed and priced goods that the shop's decoders read.
std::vector<DemoLabel> Labels();
// The EAN-13 of twelve digits with its check digit.
std::wstring Ean13(const std::wstring& twelveDigits);

} // namespace demoshop
