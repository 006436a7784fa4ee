// Reading an in-store label: digits, prefix and EAN check digit, kept free of COM so the
// decoders and their tests share one parser.
#include "LabelCode.h"

namespace barcode {

int EanCheckDigit(const std::wstring& digits)
{
    int sum = 0;
    for (size_t i = 0; i < 12; ++i)
        sum += (digits[i] - L'0') * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

bool ParseLabel(const std::wstring& code, const std::wstring& prefix, Label& out)
{
    if (code.size() != 13 || prefix.size() != 2 || code.compare(0, 2, prefix) != 0)
        return false;
    for (wchar_t c : code)
        if (c < L'0' || c > L'9')
            return false;
    if (EanCheckDigit(code) != code[12] - L'0')
        return false;
    std::wstring item = code.substr(2, 5);
    size_t first = item.find_first_not_of(L'0');
    out.itemCode = first == std::wstring::npos ? L"0" : item.substr(first);
    out.value = std::stol(code.substr(7, 5));
    return true;
}

} // namespace barcode
