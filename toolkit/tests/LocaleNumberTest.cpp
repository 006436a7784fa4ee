// Numbers in the Greek locale the tests run in. The worked examples are pinned as literal
// texts; the wider table takes its expected texts from GetNumberFormat of the Greek locale
// itself (with the digits each case implies).
#include <LocaleNumber.h>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <string>

namespace {

// Formats, parses and rounds numbers through the toolkit and compares the results with literal
// values or with what Windows itself produces. The locale tests print a value with "%f", hand that
// text to GetNumberFormatA with settings read from the Greek locale, and use the outcome as the
// expected text. They share a fixture that stops a test before its body when the default locales
// are not Greek. The remaining tests cover plain helpers for strings, step rounding and
// directories and make no such check.
const LCID kGreek = MAKELCID(MAKELANGID(LANG_GREEK, SUBLANG_DEFAULT), SORT_DEFAULT);

std::string GreekInfo(LCTYPE type)
{
    // The empty initial text is what comes back if the call fails; std::stoi on it would then
    // throw instead of yielding a plausible number.
    char buffer[16] = "";
    ::GetLocaleInfoA(kGreek, type, buffer, sizeof buffer);
    return buffer;
}

// The Greek number format of `text` with `digits` decimals; then up to `dropZeros` trailing
// zeros dropped (and a separator left at the end).
std::string Greek(const std::string& text, int digits, int dropZeros)
{
    // NUMBERFMTA takes writable pointers, so the separators are kept in local strings that must
    // live until the call returns.
    std::string decimal = GreekInfo(LOCALE_SDECIMAL), thousand = GreekInfo(LOCALE_STHOUSAND);
    NUMBERFMTA f = {};
    f.NumDigits = static_cast<UINT>(digits);
    f.LeadingZero = static_cast<UINT>(std::stoi(GreekInfo(LOCALE_ILZERO)));
    f.Grouping = 3;
    f.lpDecimalSep = &decimal[0];
    f.lpThousandSep = &thousand[0];
    f.NegativeOrder = static_cast<UINT>(std::stoi(GreekInfo(LOCALE_INEGNUMBER)));
    // The longest input is 1e300: 301 digits and 100 group separators, 401 characters, so this
    // buffer has ample room.
    char out[1024] = "";
    if (::GetNumberFormatA(kGreek, 0, text.c_str(), &f, out, sizeof out) <= 0) {
        // What the locale cannot format is reported by its error.
        switch (::GetLastError()) {
        case ERROR_INSUFFICIENT_BUFFER: return "Error 1";
        case ERROR_INVALID_FLAGS: return "Error 2";
        case ERROR_INVALID_PARAMETER: return "Error 3";
        default: return "Error";
        }
    }
    std::string s = out;
    // For 2.0001 with two decimals, "2,00" becomes "2," here and "2" after the next step.
    // dropZeros must not exceed digits: with no decimals, 10 would lose its own zero.
    for (int i = 0; i < dropZeros && !s.empty() && s.back() == '0'; ++i)
        s.pop_back();
    if (dropZeros && !s.empty() && s.back() == decimal[0])
        s.pop_back();
    return s;
}

std::string Fixed(double value)
{
    // The largest double prints as 309 digits, a point and six decimals, 317 characters with a
    // sign. The point comes from the C runtime's numeric locale, and GetNumberFormatA accepts only
    // a point, so LC_NUMERIC must be "C" when this text is passed to Greek.
    char text[400];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

class LocaleNumberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests run in the Greek locale; everything below relies on it.
        ASSERT_EQ(LANG_GREEK, PRIMARYLANGID(LANGIDFROMLCID(::GetUserDefaultLCID())));
        ASSERT_EQ(LANG_GREEK, PRIMARYLANGID(LANGIDFROMLCID(::GetSystemDefaultLCID())));
    }
};

// The locale's own separators ("," decimal, "." thousands), its two digits for -1, and its
// leading-zero setting for a value below one.
TEST_F(LocaleNumberTest, GivesTheWorkedExamplesToTheLetter)
{
    // These values can be overridden in the user's regional settings, so they are asserted first;
    // otherwise a mismatch in the literals below would look like a formatting error.
    ASSERT_EQ(",", GreekInfo(LOCALE_SDECIMAL));
    ASSERT_EQ(".", GreekInfo(LOCALE_STHOUSAND));
    ASSERT_EQ("2", GreekInfo(LOCALE_IDIGITS));
    EXPECT_STREQ("1.234,5", FormatLocaleNumber(1234.5, 2));
    EXPECT_STREQ("2", FormatLocaleNumber(2.0001, 2));
    EXPECT_STREQ("12", FormatLocaleNumber(12, 2));
    EXPECT_STREQ("12,50", FormatLocaleNumber(12.5, -1));
    EXPECT_STREQ(GreekInfo(LOCALE_ILZERO) == "0" ? ",5" : "0,5", FormatLocaleNumber(0.5, 2));
}

TEST_F(LocaleNumberTest, FormatsAsTheLocaleDoesWithoutTrailingZeros)
{
    // Read from the locale so that the rows with -1 decimals hold for whatever digit count is set,
    // not just for 2.
    const int localeDigits = std::stoi(GreekInfo(LOCALE_IDIGITS));
    struct Case {
        double value;
        int decimals;
        std::string expected;
    } cases[] = {
        { 1234.5, 2, Greek(Fixed(1234.5), 2, 2) },
        { 2.0001, 2, Greek(Fixed(2.0001), 2, 2) },      // rounds to a whole number
        { 12, 2, Greek(Fixed(12), 0, 0) },              // whole: no decimals at all
        { 12.5, -1, Greek(Fixed(12.5), localeDigits, 0) },   // the locale's digits, zeros kept
        { 0.5, 2, Greek(Fixed(0.5), 2, 2) },
        { -1234.56, 2, Greek(Fixed(-1234.56), 2, 2) },
        { -0.005, 2, Greek(Fixed(-0.005), 2, 2) },      // rounds away from zero: stays negative
        { -1e-17, 2, Greek("0", 0, 0) },                // rounds to zero: 0, not -0
        { -0.004, 2, Greek("0", 2, 2) },
        { -0.004, -1, Greek("0", localeDigits, 0) },
        { 1e300, 2, Greek(Fixed(1e300), 0, 0) },        // longer than any fixed buffer
        { 123456789.125, 3, Greek(Fixed(123456789.125), 3, 3) },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected.c_str(), FormatLocaleNumber(c.value, c.decimals)) << c.value << " " << c.decimals;
    // Checked without the Greek helper, so a stray minus sign is caught even if the helper's
    // expected text were to contain one.
    EXPECT_EQ(std::string::npos, std::string(FormatLocaleNumber(-1e-17, 2)).find('-'));
}

TEST_F(LocaleNumberTest, CountsDecimalsUpToTheLastNonZero)
{
    // Counting works on six decimals: 1e-9 prints as "0.000000" and counts 0, while -3.000001 uses
    // all six. The position is the index of the point in that text, sign included, so it is 2 for
    // both 12 and -3.000001.
    struct Case {
        double value;
        int count;
    } cases[] = { { 12, 0 }, { 12.5, 1 }, { 0.105, 3 }, { 2.0001, 4 }, { -3.000001, 6 }, { 1e-9, 0 } };
    for (const Case& c : cases) {
        // No case expects -1, so an output that is left unwritten shows up as a failure.
        int position = -1, count = -1;
        CountDecimals(c.value, &position, &count);
        EXPECT_EQ(c.count, count) << c.value;
        EXPECT_EQ(static_cast<int>(Fixed(c.value).find('.')), position) << c.value;
    }
}

TEST_F(LocaleNumberTest, ParsesTypedTextWithTheMonetarySeparators)
{
    // One character is taken from each separator; an empty setting stays empty and simply adds
    // nothing to the typed text.
    const std::string mt = GreekInfo(LOCALE_SMONTHOUSANDSEP).substr(0, 1);
    const std::string md = GreekInfo(LOCALE_SMONDECIMALSEP).substr(0, 1);
    // The cut is visible in the magnitude: 120 ones are about 1.1e119, the first 99 about 1.1e98.
    const std::string ones(120, '1');
    struct Case {
        std::string text;
        double expected;
    } cases[] = {
        { "1" + mt + "234" + md + "50", 1234.5 },
        { "-0" + md + "5", -0.5 },
        { "12abc", 12 },
        { "abc", 0 },
        { "", 0 },
        // Long input is cut at 99 characters, whatever follows.
        { ones, std::atof(ones.substr(0, 99).c_str()) },
        { ones.substr(0, 99) + md + "9", std::atof(ones.substr(0, 99).c_str()) },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, ParseLocaleNumber(c.text.c_str())) << c.text;
    EXPECT_DOUBLE_EQ(0, ParseLocaleNumber(nullptr));
}

TEST_F(LocaleNumberTest, RuntimeLocaleWithACommaChangesNothing)
{
    // Taken before the runtime locale changes, as the reference for the same call afterwards.
    const std::string formatted(FormatLocaleNumber(1234.5, 2));
    const std::string md = GreekInfo(LOCALE_SMONDECIMALSEP).substr(0, 1);
    const char* names[] = { "Greek", "el-GR", "el_GR", "German" };
    const char* set = nullptr;
    // setlocale returns null for a name it does not know and leaves the locale as it was. A known
    // name without a decimal comma does change it, which is why the skip branch below also
    // restores "C".
    for (const char* name : names)
        if ((set = std::setlocale(LC_NUMERIC, name)) && std::localeconv()->decimal_point[0] == ',')
            break;
    if (!set || std::localeconv()->decimal_point[0] != ',') {
        std::setlocale(LC_NUMERIC, "C");
        GTEST_SKIP() << "no C runtime locale with a decimal comma";
    }
    EXPECT_STREQ(formatted.c_str(), FormatLocaleNumber(1234.5, 2));
    EXPECT_DOUBLE_EQ(1234.5, ParseLocaleNumber(("1234" + md + "5").c_str()));
    // Unlike the locale formatter, the fixed one must go on writing a point while the runtime's
    // own separator is a comma.
    EXPECT_STREQ("1.5", FormatFixedNumber(1.5, 2));
    int position = 0, count = 0;
    CountDecimals(0.25, &position, &count);
    EXPECT_EQ(2, count);
    // The numeric locale belongs to the whole process; left with a comma it would spoil the "%f"
    // texts of later tests.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberUtilities, FixedNumbersDropTrailingZerosButKeepThePoint)
{
    // 1.25 is exact in binary, so one decimal is a true tie, expected as 1.2 and not 1.3. Nine
    // decimals still give six, and the zero of "10." stays because it stands before the point.
    struct Case {
        double value;
        int decimals;
        const char* expected;
    } cases[] = {
        { 1.5, 2, "1.5" }, { 2, 2, "2." }, { 2, 0, "2" }, { 1.25, 1, "1.2" }, { 1.23456789, 9, "1.234568" },
        { 10, 6, "10." }, { -0.5, 3, "-0.5" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, FormatFixedNumber(c.value, c.decimals)) << c.value << " " << c.decimals;
}

TEST(NumberUtilities, ReplaceAllMakesOnePass)
{
    // Searching resumes after the inserted text. Otherwise "X" to "XX" would never end, and "aaaa"
    // would shrink to "a" instead of "aa".
    struct Case {
        const char* text;
        const char* searched;
        const char* replacement;
        const char* expected;
    } cases[] = {
        { "a-b-c", "-", "+", "a+b+c" },
        { "aXbXc", "X", "XX", "aXXbXXc" },     // the replacement holds the searched text
        { "abc", "", "z", "abc" },             // nothing to search for
        { "aaaa", "aa", "a", "aa" },
        { "abc", "x", "y", "abc" },
    };
    for (const Case& c : cases) {
        CString text(c.text);
        // The result is 0 whether or not something was replaced, so it is not a count of
        // replacements.
        EXPECT_EQ(0, ReplaceAll(text, c.searched, c.replacement));
        EXPECT_STREQ(c.expected, text) << c.text;
    }
}

TEST(NumberUtilities, VerticalTextAndRoundingToSteps)
{
    EXPECT_STREQ("a\nb\nc", MakeVerticalText("abc"));
    EXPECT_STREQ("", MakeVerticalText(""));
    // Ties go upwards: 1.25 / 0.5 is 2.5 and gives 3 steps, -1.25 / 0.5 is -2.5 and gives -2
    // steps. Step 0 returns the value unchanged, and 1e12 / 0.5 needs 2e12 steps, more than a
    // 32-bit integer holds.
    struct Case {
        double value, step, expected;
    } cases[] = {
        { 1.25, 0.5, 1.5 }, { 1.0625, 0.25, 1.0 }, { -1.25, 0.5, -1.0 }, { 7, 0, 7 }, { 0.74, 0.5, 0.5 },
        { 1e12, 0.5, 1e12 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, RoundToStep(c.value, c.step)) << c.value << " / " << c.step;
}

TEST(NumberUtilities, CreateDirectoryPathTellsWhetherTheDirectoryIsThere)
{
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    // The process id keeps simultaneous runs apart. GetTempPathA ends its path with a backslash,
    // so none is added.
    std::string base = std::string(temp) + "toolkit-dirs-" + std::to_string(::GetCurrentProcessId());
    std::string deep = base + "\\a\\b\\c";
    EXPECT_TRUE(CreateDirectoryPath(deep.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(deep.c_str()));
    EXPECT_TRUE(CreateDirectoryPath((deep + "\\").c_str()));    // already there

    EXPECT_FALSE(CreateDirectoryPath("relative\\path"));
    // A file in the way: nothing can be made below it.
    std::string file = base + "\\file";
    HANDLE h = ::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ::CloseHandle(h);
    EXPECT_FALSE(CreateDirectoryPath((file + "\\below").c_str()));

    ::DeleteFileA(file.c_str());
    // RemoveDirectoryA takes only empty directories, so the file goes first and then the deepest
    // directory before its parents.
    for (const std::string& d : { deep, base + "\\a\\b", base + "\\a", base })
        ::RemoveDirectoryA(d.c_str());
}

} // namespace
