// Database keys and dialects, DDL type texts checked and translated, and "#" date literals
// rewritten into the text form the databases keep.
#include "SqlDialect.h"
#include "HostError.h"
#include "SqlChars.h"
#include <cwctype>

namespace host {

namespace {

// The dialect a database type or key names (letter case aside); false for none.
bool DialectNamed(const std::wstring& name, Dialect* dialect)
{
    // The result is written only on a match, so the callers may use their uninitialised variable
    // only after true.
    const std::wstring n = UpperAscii(name);
    if (n == L"ACCESS" || n == L"MSSQL") {
        *dialect = n == L"ACCESS" ? Dialect::Access : Dialect::SqlServer;
        return true;
    }
    return false;
}

} // namespace

Dialect DialectOfType(const std::wstring& type)
{
    Dialect dialect;
    if (DialectNamed(type, &dialect))
        return dialect;
    Fail(E_INVALIDARG, L"Unknown database type \"" + type + L"\" (known: ACCESS, MSSQL)");
}

// Gives the very words DialectNamed accepts, so DialectOfKey turns the result back into the same
// dialect.
std::wstring DatabaseKey(Dialect dialect)
{
    return dialect == Dialect::Access ? L"ACCESS" : L"MSSQL";
}

Dialect DialectOfKey(const std::wstring& key)
{
    Dialect dialect;
    if (DialectNamed(key, &dialect))
        return dialect;
    Fail(E_INVALIDARG, L"Unknown database key \"" + key + L"\"");
}

namespace {

std::wstring Trim(const std::wstring& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsSqlBlank(s[b]))
        ++b;
    while (e > b && IsSqlBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

struct TypeText {
    std::wstring name;   // upper case
    std::wstring args;   // "(n)" or "(n,m)" or empty
};

// Reads a name, then optionally one or two numbers in brackets, and drops the blanks between them:
// "decimal ( 10, 2 )" gives DECIMAL and "(10,2)". A second word is refused, so "DOUBLE PRECISION"
// is not a type here.
bool ParseTypeText(const std::wstring& text, TypeText& out)
{
    std::wstring s = Trim(text);
    size_t i = 0;
    // Digits and underscores count only after the first character, so a name starts with a letter.
    while (i < s.size() && (IsAsciiLetter(s[i]) || (i > 0 && (IsAsciiDigit(s[i]) || s[i] == L'_'))))
        ++i;
    if (i == 0)
        return false;
    out.name = UpperAscii(s.substr(0, i));
    while (i < s.size() && IsSqlBlank(s[i]))
        ++i;
    if (i == s.size())
        return true;
    if (s[i] != L'(')
        return false;
    std::wstring args = L"(";
    ++i;
    int numbers = 0;
    for (;;) {
        while (i < s.size() && IsSqlBlank(s[i]))
            ++i;
        size_t start = i;
        while (i < s.size() && IsAsciiDigit(s[i]))
            ++i;
        // Each number needs one to nine digits; "()" and "(10,)" fail here because no digit
        // follows.
        if (i == start || i - start > 9)
            return false;
        args += s.substr(start, i - start);
        ++numbers;
        while (i < s.size() && IsSqlBlank(s[i]))
            ++i;
        // A comma is taken only after the first number, so "(1,2,3)" falls through to the refusal
        // at its second comma.
        if (i < s.size() && s[i] == L',' && numbers < 2) {
            args += L',';
            ++i;
            continue;
        }
        if (i < s.size() && s[i] == L')') {
            args += L')';
            ++i;
            break;
        }
        return false;
    }
    // Nothing may follow the closing bracket: "INT(4) NOT NULL" is refused, which keeps further
    // DDL out of the type text.
    if (i != s.size())
        return false;
    out.args = args;
    return true;
}

} // namespace

// Maps the synonyms of a type to one name. Sizes survive only for the character types and for
// names not listed here: INT(4) becomes INTEGER, while DECIMAL(10,2) passes through unchanged.
std::wstring TranslateType(Dialect dialect, const std::wstring& typeText)
{
    TypeText t;
    if (!ParseTypeText(typeText, t))
        Fail(E_INVALIDARG, L"\"" + typeText + L"\" is not an SQL type");
    const std::wstring& n = t.name;
    bool access = dialect == Dialect::Access;
    // The auto-number column: each provider of the ADO stand-in numbers a COUNTER column
    // itself (the server provider translates it into the server's own).
    if (n == L"COUNTER" || n == L"AUTOINCREMENT" || n == L"IDENTITY")
        return L"COUNTER";
    // This test must come before the plain TEXT one: TEXT(50) is a short text and becomes
    // VARCHAR(50), TEXT alone the long type. A character type without a length gets (255).
    if (n == L"VARCHAR" || n == L"NVARCHAR" || n == L"CHAR" || n == L"NCHAR" ||
        (n == L"TEXT" && !t.args.empty()))
        return (n == L"CHAR" || n == L"NCHAR" ? L"CHAR" : L"VARCHAR") +
               (t.args.empty() ? std::wstring(L"(255)") : t.args);
    if (n == L"TEXT" || n == L"MEMO" || n == L"LONGTEXT" || n == L"NTEXT")
        return L"TEXT";
    if (n == L"INTEGER" || n == L"INT" || n == L"LONG")
        return L"INTEGER";
    if (n == L"SMALLINT" || n == L"SHORT")
        return L"SMALLINT";
    if (n == L"BYTE" || n == L"TINYINT")
        return access ? L"BYTE" : L"TINYINT";
    if (n == L"DOUBLE" || n == L"FLOAT")
        return access ? L"DOUBLE" : L"FLOAT";
    if (n == L"REAL" || n == L"SINGLE")
        return L"REAL";
    if (n == L"CURRENCY" || n == L"MONEY")
        return access ? L"CURRENCY" : L"MONEY";
    if (n == L"DATETIME" || n == L"DATE")
        return L"DATETIME";
    if (n == L"BIT" || n == L"YESNO" || n == L"LOGICAL" || n == L"BOOLEAN")
        return L"BIT";
    // Any other well-formed type is the database's to accept or refuse.
    return n + t.args;
}

namespace {

// A reading position in a text it only refers to, so the text must outlive it. Number may leave
// the position moved when it fails; the callers then rewind or give up.
struct Cursor {
    const std::wstring& s;
    size_t i;
    bool AtEnd() const { return i >= s.size(); }
    void SkipBlanks() { while (i < s.size() && IsSqlBlank(s[i])) ++i; }
    // A run of 1..maxDigits digits.
    bool Number(int& value, size_t& digits, size_t maxDigits)
    {
        size_t start = i;
        value = 0;
        // Stopping at maxDigits keeps the value far from overflow, and the check at the end
        // refuses a longer run instead of splitting it: "12345" read with a limit of 4 fails.
        while (i < s.size() && IsAsciiDigit(s[i]) && i - start < maxDigits) {
            value = value * 10 + (s[i] - L'0');
            ++i;
        }
        digits = i - start;
        return digits > 0 && !(i < s.size() && IsAsciiDigit(s[i]));
    }
    bool Char(wchar_t c)
    {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
};

// The month must already be known to be 1 to 12, as it indexes the table. 2000 is a leap year,
// 1900 is not.
int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// yyyy-mm-dd, yyyy/mm/dd, m/d/yyyy, m-d-yyyy, m/d/yy (the US order of "#" literals).
bool ParseDatePart(Cursor& c, int& y, int& m, int& d)
{
    size_t start = c.i;
    int a, b, e;
    size_t na, nb, ne;
    if (!c.Number(a, na, 4)) {
        c.i = start;
        return false;
    }
    wchar_t sep = c.AtEnd() ? 0 : c.s[c.i];
    // The second separator must equal the first, so "2024-01/02" is no date.
    if ((sep != L'-' && sep != L'/') || !c.Char(sep) || !c.Number(b, nb, 2) || !c.Char(sep) ||
        !c.Number(e, ne, 4)) {
        c.i = start;
        return false;
    }
    // Four leading digits mean the year comes first; otherwise the month does, and the year is
    // last with two or four digits.
    if (na == 4) {
        if (ne > 2)
            return false;
        y = a; m = b; d = e;
    } else {
        if (na > 2 || (ne != 2 && ne != 4))
            return false;
        m = a; d = b;
        // Two-digit years turn at 30: 29 is 2029 and 30 is 1930.
        y = ne == 2 ? (e < 30 ? 2000 + e : 1900 + e) : e;
    }
    // The order of these tests matters: the month is checked before DaysInMonth uses it. Years
    // start at 100, the first an OLE DATE can hold.
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

// Takes h:mm or h:mm:ss with an optional AM or PM, and must use up the rest of the text. Minutes
// and seconds need two digits: "7:05" passes, "7:5" does not.
bool ParseTimePart(Cursor& c, int& h, int& mi, int& sec)
{
    size_t n;
    if (!c.Number(h, n, 2) || !c.Char(L':') || !c.Number(mi, n, 2) || n != 2)
        return false;
    sec = 0;
    if (c.Char(L':') && (!c.Number(sec, n, 2) || n != 2))
        return false;
    c.SkipBlanks();
    if (!c.AtEnd()) {
        std::wstring rest = UpperAscii(c.s.substr(c.i));
        if (rest != L"AM" && rest != L"PM")
            return false;
        // With AM or PM the hour is on the twelve-hour clock, so "0:30 AM" and "13:00 PM" are
        // refused.
        if (h < 1 || h > 12)
            return false;
        // Twelve is the odd hour: 12:15 AM becomes 00:15 and 12:15 PM stays 12:15, while 7:30 PM
        // becomes 19:30.
        if (rest == L"AM" && h == 12)
            h = 0;
        if (rest == L"PM" && h != 12)
            h += 12;
        c.i = c.s.size();
    }
    return h <= 23 && mi <= 59 && sec <= 59;
}

// Tries a date with an optional time, then a time alone: #3/4/2024# gives '2024-03-04 00:00:00'
// and #7:30 PM# gives '1899-12-30 19:30:00'.
std::wstring DateLiteral(const std::wstring& inner)
{
    std::wstring body = Trim(inner);
    Cursor c{body, 0};
    int y = 1899, m = 12, d = 30, h = 0, mi = 0, sec = 0; // a time alone lies on day zero
    bool ok;
    if (ParseDatePart(c, y, m, d)) {
        c.SkipBlanks();
        ok = c.AtEnd() || ParseTimePart(c, h, mi, sec);
    } else {
        // A malformed date cannot slip through as a time: a date needs "-" or "/" after its first
        // number, a time needs ":". So a time accepted here still has the day zero set above.
        c.i = 0;
        ok = ParseTimePart(c, h, mi, sec);
    }
    if (!ok || !c.AtEnd())
        Fail(E_INVALIDARG, L"\"#" + inner + L"#\" is not a date literal");
    return L"'" + DateText(y, m, d, h, mi, sec) + L"'";
}

} // namespace

// One pass from left to right: quoted and bracketed stretches are copied whole, "#" literals are
// replaced, and everything else goes over character by character.
std::wstring TranslateQuery(Dialect, const std::wstring& text)
{
    // A file keeps dates as this text, and the server reads it as a timestamp literal, so the
    // rewrite is shared.
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        wchar_t ch = text[i];
        if (ch == L'\'' || ch == L'"' || ch == L'[') {
            // Copy quoted text and bracketed names unchanged; '' and "" stay inside.
            wchar_t close = ch == L'[' ? L']' : ch;
            size_t j = i + 1;
            for (;;) {
                // A quote or bracket that is never closed runs to the end of the text and is
                // copied as it is, without an error.
                if (j >= text.size())
                    break;
                if (text[j] == close) {
                    // A doubled quote is skipped as a pair, so 'it''s #1' is one stretch and its
                    // "#" is not taken for a date. Brackets have no such doubling: the first "]"
                    // ends the name.
                    if (close != L']' && j + 1 < text.size() && text[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            size_t end = j < text.size() ? j + 1 : j;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (ch == L'#') {
            // The next "#" closes the literal whatever stands between, and DateLiteral then
            // refuses anything that is not a date or time.
            size_t close = text.find(L'#', i + 1);
            if (close == std::wstring::npos)
                Fail(E_INVALIDARG, L"A \"#\" date literal is not closed");
            out += DateLiteral(text.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

} // namespace host
