// Quoting, names, case-blind compares, date texts and the SQL literal of any VARIANT, each
// written in the C locale whatever the user's.
#include "SqlText.h"
#include "HostError.h"
#include "SqlLiteral.h"
#include <charconv>
#include <cmath>
#include <cstdio>

namespace host {

// The length goes along with the text, so a NUL inside is seen and refused rather than taken for
// its end.
std::wstring QuoteText(const std::wstring& text)
{
    std::wstring literal;
    if (!QuoteSqlText(text.data(), text.size(), literal))
        Fail(E_INVALIDARG, L"A text value holds a NUL character");
    return literal;
}

bool IsPlainIdentifier(const std::wstring& name)
{
    return IsPlainSqlName(name.data(), name.size());
}

void RequireIdentifier(const std::wstring& name)
{
    if (!IsPlainIdentifier(name))
        Fail(E_INVALIDARG, L"\"" + name + L"\" is not a valid column or table name");
}

// Only a to z change, whatever the locale: "i" always becomes "I", also for a Turkish user, and
// accented letters stay as they are. Names and keywords therefore compare the same on every
// machine.
std::wstring UpperAscii(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

std::wstring LowerAscii(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b)
{
    return UpperAscii(a) == UpperAscii(b);
}

// Every part is padded to a fixed width, so for four-digit years comparing the texts as strings
// gives the order in time.
std::wstring DateText(int year, int month, int day, int hour, int minute, int second)
{
    wchar_t buf[32];
    swprintf(buf, 32, L"%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

// Goes down to whole seconds; a fraction of a second has no place in the text.
std::wstring DateText(DATE date)
{
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(date, &st))
        Fail(DISP_E_OVERFLOW, L"The date value is out of range");
    return DateText(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

namespace {

// Widens byte by byte, which is right only for ASCII, and that is all std::to_chars writes.
std::wstring Widen(const char* begin, const char* end)
{
    return std::wstring(begin, end);
}

std::wstring DoubleText(double d)
{
    // std::to_chars would write "inf" or "nan" here, which are not SQL numbers.
    if (!std::isfinite(d))
        Fail(DISP_E_TYPEMISMATCH, L"An infinite or undefined number cannot be written as SQL");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d); // shortest round-trip, C locale
    return Widen(buf, r.ptr);
}

// The longest 64-bit number takes 20 characters, so the buffer cannot run out and the result code
// needs no check.
template <class Int>
std::wstring IntText(Int v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return Widen(buf, r.ptr);
}

std::wstring CurrencyText(CY cy)
{
    // Exact: the currency is a count of ten-thousandths.
    long long v = cy.int64;
    bool negative = v < 0;
    // Negating in unsigned arithmetic also works for the lowest 64-bit value, which has no
    // positive counterpart as a signed number.
    unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(v)
                                    : static_cast<unsigned long long>(v);
    std::wstring text = IntText(a / 10000);
    unsigned frac = static_cast<unsigned>(a % 10000);
    // An amount of 12.5 is held as 125000: 12 whole and 5000 left, written ".5000" and cut to
    // ".5". The padding keeps leading zeros, so -500 gives "-0.05".
    if (frac) {
        wchar_t buf[8];
        swprintf(buf, 8, L".%04u", frac);
        std::wstring f = buf;
        // The remainder is not zero, so the loop meets another digit before it could reach the
        // point.
        while (f.back() == L'0')
            f.pop_back();
        text += f;
    }
    return negative ? L"-" + text : text;
}

std::wstring DecimalText(const DECIMAL& dec)
{
    BSTR b = nullptr;
    // The US English locale without user overrides writes "." whatever the user picked.
    LCID lcid = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
    HRESULT hr = VarBstrFromDec(const_cast<DECIMAL*>(&dec), lcid, LOCALE_NOUSEROVERRIDE, &b);
    if (FAILED(hr))
        Fail(hr, L"The decimal value cannot be written as SQL");
    std::wstring text(b, SysStringLen(b));
    SysFreeString(b);
    return text;
}

} // namespace

// Works on its own copy of the value, which has to be cleared on both ways out.
std::wstring SqlLiteral(const VARIANT& in, Dialect dialect)
{
    VARIANT v;
    VariantInit(&v);
    // VariantCopyInd also follows a VT_BYREF value to what it points at, so the switch needs only
    // the plain types.
    HRESULT hr = VariantCopyInd(&v, const_cast<VARIANT*>(&in));
    if (FAILED(hr))
        Fail(hr, L"The value cannot be read");
    std::wstring out;
    try {
        switch (V_VT(&v)) {
        case VT_EMPTY:
        case VT_NULL: out = L"NULL"; break;
        // SysStringLen gives the length, so the text is not cut at a NUL inside, which QuoteText
        // then reports. It is 0 for a null BSTR, which is written as a text without characters,
        // not as NULL.
        case VT_BSTR: out = QuoteText(std::wstring(V_BSTR(&v) ? V_BSTR(&v) : L"",
                                                   SysStringLen(V_BSTR(&v)))); break;
        case VT_I1: out = IntText(static_cast<int>(V_I1(&v))); break;
        case VT_UI1: out = IntText(static_cast<int>(V_UI1(&v))); break;
        case VT_I2: out = IntText(static_cast<int>(V_I2(&v))); break;
        case VT_UI2: out = IntText(static_cast<int>(V_UI2(&v))); break;
        case VT_I4: out = IntText(static_cast<long>(V_I4(&v))); break;
        case VT_UI4: out = IntText(static_cast<unsigned long>(V_UI4(&v))); break;
        case VT_INT: out = IntText(V_INT(&v)); break;
        case VT_UINT: out = IntText(V_UINT(&v)); break;
        case VT_I8: out = IntText(static_cast<long long>(V_I8(&v))); break;
        case VT_UI8: out = IntText(static_cast<unsigned long long>(V_UI8(&v))); break;
        // A single is widened first and shows its exact value: 0.1 held as VT_R4 comes out as
        // 0.10000000149011612.
        case VT_R4: out = DoubleText(static_cast<double>(V_R4(&v))); break;
        case VT_R8: out = DoubleText(V_R8(&v)); break;
        case VT_CY: out = CurrencyText(V_CY(&v)); break;
        case VT_DECIMAL: out = DecimalText(V_DECIMAL(&v)); break;
        case VT_BOOL:
            // True is -1 in Access and 1 in a SQL Server BIT column, so a comparison with a stored
            // value needs the dialect's own number.
            out = V_BOOL(&v) ? (dialect == Dialect::Access ? L"-1" : L"1") : L"0";
            break;
        case VT_DATE: out = L"'" + DateText(V_DATE(&v)) + L"'"; break;
        default:
            // Arrays, objects and VT_ERROR, which stands for an argument left out, end here.
            Fail(DISP_E_TYPEMISMATCH, L"A value of this type cannot be written as SQL");
        }
    } catch (...) {
        // Fail leaves the switch by an exception, so the copy is freed here before the error goes
        // on to the caller.
        VariantClear(&v);
        throw;
    }
    VariantClear(&v);
    return out;
}

} // namespace host
