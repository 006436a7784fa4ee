// In-store labels of weighed and priced goods, as scales print them: EAN-13 "PP IIIII VVVVV C"
// (13 digits): a two-digit prefix that names the kind of label, a five-digit item code, a
// five-digit value (the weight in grams, or the amount in cents) and the EAN check digit.
#pragma once
#include <string>

namespace barcode {

struct Label {
    std::wstring itemCode;  // without leading zeros ("0" for 00000)
    long value = 0;         // grams or cents
};

// True and the label's parts when `code` is a label with this prefix and a right check digit.
bool ParseLabel(const std::wstring& code, const std::wstring& prefix, Label& out);
// The EAN check digit of the first twelve digits.
int EanCheckDigit(const std::wstring& twelveDigits);

} // namespace barcode
