// Number formatting and parsing with the locale's separators, independent of the C runtime's
// locale, and the small text and path helpers the screens share.
#include "LocaleNumber.h"
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string LocaleValue(LCTYPE type)
{
    char buffer[16] = "";
    ::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, type, buffer, sizeof buffer);
    return buffer;
}

int LocaleInt(LCTYPE type) { return std::atoi(LocaleValue(type).c_str()); }

// The C runtime's decimal point, which printf and atof use.
char RuntimePoint()
{
    const lconv* conv = std::localeconv();
    return conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
}

// printf of one double, with "." as the point and no leading blanks.
std::string PrintNumber(const char* format, double value)
{
    // The first call only measures: "%f" of a large double can run to over 300 digits, so no small
    // fixed buffer would do.
    int n = std::snprintf(nullptr, 0, format, value);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::snprintf(&text[0], text.size() + 1, format, value);
    const char point = RuntimePoint();
    if (point != '.')
        for (char& c : text)
            if (c == point)
                c = '.';
    text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
    return text;
}

// Drops up to `count` trailing "0" characters, then the surrounding blanks.
void DropTrailingZeros(std::string& text, int count)
{
    // Stops at the separator: "100.00" with a count of 2 gives "100.". A text without decimals
    // would lose zeros of its whole part, so the callers drop none when they asked for no
    // decimals.
    for (int i = 0; i < count && !text.empty() && text.back() == '0'; ++i)
        text.pop_back();
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

bool HasNonZeroDigit(const std::string& text)
{
    for (char c : text)
        if (c >= '1' && c <= '9')
            return true;
    return false;
}

// GetNumberFormat into a buffer that grows as long as it is too small (the text of a large
// value is long); false with the error text.
bool FormatNumber(const std::string& text, NUMBERFMTA& format, std::string& out)
{
    for (size_t size = 128; size <= 65536; size *= 2) {
        std::vector<char> buffer(size);
        if (::GetNumberFormatA(LOCALE_USER_DEFAULT, 0, text.c_str(), &format, buffer.data(),
                               static_cast<int>(buffer.size())) > 0) {
            out = buffer.data();
            return true;
        }
        // Only a buffer that is too small is worth another try; other errors would come back at
        // any size.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
    }
    switch (::GetLastError()) {
    case ERROR_INSUFFICIENT_BUFFER: out = "Error 1"; break;
    case ERROR_INVALID_FLAGS: out = "Error 2"; break;
    case ERROR_INVALID_PARAMETER: out = "Error 3"; break;
    default: out = "Error"; break;
    }
    return false;
}

} // namespace

// Works on the printed text: 12.34 prints as "12.340000", which gives position 2 and count 2.
// Decimals beyond the sixth are rounded away, so 0.0000001 counts as having none.
void CountDecimals(double value, int* separatorPosition, int* decimalCount)
{
    std::string text = PrintNumber("%f", value);
    size_t point = text.find('.');
    if (point == std::string::npos) {
        *separatorPosition = 0;
        *decimalCount = 0;
        return;
    }
    *separatorPosition = static_cast<int>(point);
    std::string decimals = text.substr(point + 1);
    size_t last = decimals.find_last_not_of('0');
    *decimalCount = last == std::string::npos ? 0 : static_cast<int>(last + 1);
}

// GetNumberFormat does the rounding and grouping, and the zeros are dropped afterwards. With ","
// for thousands and "." for decimals, 1234.5 at 2 decimals goes from "1234.500000" to "1,234.50"
// and then "1,234.5".
CString FormatLocaleNumber(double value, int decimals)
{
    std::string thousand = LocaleValue(LOCALE_STHOUSAND);
    std::string decimal = LocaleValue(LOCALE_SDECIMAL);
    const int leadingZero = LocaleInt(LOCALE_ILZERO);
    const int negativeOrder = LocaleInt(LOCALE_INEGNUMBER);
    const int localeDigits = LocaleInt(LOCALE_IDIGITS);

    int position = 0, significant = 0;
    CountDecimals(value, &position, &significant);
    // This also replaces -1, so a whole number does not get the locale's digits either.
    if (significant == 0)
        decimals = 0;   // a whole number never shows decimals
    // GetNumberFormat accepts only "." as the decimal point in its input, which PrintNumber
    // ensures.
    std::string text = PrintNumber("%f", value);
    const int digits = decimals == -1 ? (localeDigits < 7 ? localeDigits : 7) : decimals;

    NUMBERFMTA format = {};
    format.NumDigits = static_cast<UINT>(digits);
    format.LeadingZero = static_cast<UINT>(leadingZero);
    format.Grouping = 3;
    // The format holds bare pointers into these two strings, so they must stay alive and unchanged
    // until the last FormatNumber call.
    format.lpDecimalSep = &decimal[0];
    format.lpThousandSep = &thousand[0];
    format.NegativeOrder = static_cast<UINT>(negativeOrder);
    std::string out;
    if (!FormatNumber(text, format, out))
        return CString(out.c_str());
    // A negative value that rounds to zero at these digits is zero, not -0.
    if (!HasNonZeroDigit(out) && !text.empty() && text[0] == '-' && !FormatNumber(text.substr(1), format, out))
        return CString(out.c_str());
    // With -1 the zeros stay: 2.5 at two locale digits keeps its "2.50" form. Otherwise a
    // separator left at the end goes too, so "0.00" becomes "0." and then "0".
    if (decimals > 0) {
        DropTrailingZeros(out, decimals);
        if (!out.empty() && (out.back() == '.' || out.back() == ','))
            out.pop_back();
    }
    return CString(out.c_str());
}

double ParseLocaleNumber(LPCSTR text)
{
    const std::string thousand = LocaleValue(LOCALE_SMONTHOUSANDSEP);
    const std::string decimal = LocaleValue(LOCALE_SMONDECIMALSEP);
    const char thousandChar = thousand.empty() ? '\0' : thousand[0];
    const char decimalChar = decimal.empty() ? '\0' : decimal[0];
    // atof reads the runtime's own point, so separators are turned into that one and not into a
    // fixed ".".
    const char point = RuntimePoint();
    const size_t kMaxChars = 99;    // longer input is cut, never written past the copy
    std::string copy;
    for (const char* p = text ? text : ""; *p && copy.size() < kMaxChars; ++p) {
        // This test must come before the one for the point, since "." may be the thousands
        // separator: with "." and "," the text "1.234,5" gives 1234.5, while the other order would
        // leave two points.
        if (thousandChar && *p == thousandChar)
            continue;
        copy += *p == decimalChar || *p == '.' ? point : *p;
    }
    return std::atof(copy.c_str());
}

// 2.5 at 3 decimals prints "2.500" and gives "2.5"; 3 at 2 decimals gives "3.". A negative count
// prints six decimals and drops none.
CString FormatFixedNumber(double value, int decimals)
{
    static const char* const formats[] = { "%.0f", "%.1f", "%.2f", "%.3f", "%.4f", "%.5f" };
    const char* format = decimals >= 0 && decimals <= 5 ? formats[decimals] : "%.6f";
    std::string text = PrintNumber(format, value);
    DropTrailingZeros(text, decimals > 0 ? decimals : 0);
    return CString(text.c_str());
}

// The search runs over a copy of the source and continues behind each match, so "aaa" with "aa"
// replaced by "b" gives "ba". A null replacement deletes the matches.
int ReplaceAll(CString& text, LPCSTR searched, LPCSTR replacement)
{
    if (!searched || !*searched)
        return 0;
    const std::string from(searched), to(replacement ? replacement : "");
    std::string source(static_cast<LPCSTR>(text)), result;
    size_t at = 0;
    for (size_t found; (found = source.find(from, at)) != std::string::npos; at = found + from.size())
        result.append(source, at, found - at).append(to);
    result.append(source, at, std::string::npos);
    text = result.c_str();
    return 0;
}

// "abc" gives "a\nb\nc"; a null text gives an empty result.
CString MakeVerticalText(LPCSTR text)
{
    CString result;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (p != text)
            result += '\n';
        result += *p;
    }
    return result;
}

// Only the first decimal digit of value / step decides. With step 5, 7.5 gives q 15 and rounds up
// to 10, while 7.4 gives q 14 and stays at 5. For -7.5 the rest is -5, which never reaches 5.0, so
// the result is -5.
double RoundToStep(double value, double step)
{
    if (step == 0)
        return value;
    const double q = std::trunc(value / step * 10.0);
    double whole = std::trunc(q / 10.0);
    if (q - whole * 10.0 >= 5.0)
        whole += 1.0;
    return whole * step;
}

// The result of each CreateDirectory call is ignored, because levels that already exist make it
// fail; the attribute check at the end decides.
BOOL CreateDirectoryPath(LPCSTR path)
{
    const std::string full(path ? path : "");
    const size_t drive = full.find(":\\");
    if (drive == std::string::npos)
        return FALSE;
    std::string built = full.substr(0, drive + 2);
    bool first = true;
    size_t at = drive + 2;
    while (at <= full.size()) {
        size_t end = full.find('\\', at);
        if (end == std::string::npos)
            end = full.size();
        // Skips the empty parts that doubled or trailing backslashes leave.
        if (end > at) {
            // The drive part already ends in a backslash, so the first level gets none.
            if (!first)
                built += '\\';
            built.append(full, at, end - at);
            ::CreateDirectoryA(built.c_str(), nullptr);
            first = false;
        }
        at = end + 1;
    }
    const DWORD attributes = ::GetFileAttributesA(built.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}
