// CString: the operations the modules rely on, with Greek text in code page 1253 (the
// narrow literals of this file are compiled to CP1253) and BSTRs through CP_ACP.
#include <afx.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "AfxTestIds.h"

namespace {

std::string Bytes(const CString& s) { return std::string(s.GetString(), s.GetLength()); }

struct Case {
    const char* name;
    std::function<CString()> run;
    const char* expected;
};

void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.expected), Bytes(c.run())) << c.name;
}

CString Trimmed(const char* text, CString& (CString::*trim)())
{
    CString s(text);
    (s.*trim)();
    return s;
}

} // namespace

TEST(CString, FormatsGreekTextAndNumbers)
{
    CString self("Γάλα");
    std::string longText(1000, 'x');
    RunCases({
        {"greek argument and literal", [] { CString s; s.Format("%s: %d τεμ.", "Γάλα", 3); return s; },
         "Γάλα: 3 τεμ."},
        {"decimal point stays '.'", [] { CString s; s.Format("%.2f", 12.5); return s; }, "12.50"},
        {"own text as argument", [self]() mutable { self.Format("%s %s", (LPCTSTR)self, "1 kg"); return self; },
         "Γάλα 1 kg"},
        {"longer than any first guess", [&] { CString s; s.Format("<%s>", longText.c_str()); return s; },
         ("<" + longText + ">").c_str()},
        {"format from a string resource", [] { CString s; s.Format(IDS_FORMAT, "Ψωμί", 2); return s; },
         "Ψωμί: 2 τεμ."},
    });
}

TEST(CString, TrimsOnlyWhiteSpace)
{
    // 0xA0 (no-break space) and 0x85 ("…" in 1253) are text, whatever the C runtime thinks.
    RunCases({
        {"both ends", [] { return Trimmed(" \t\r\n Ζυγός 1 \v\f", &CString::Trim); }, "Ζυγός 1"},
        {"left only", [] { return Trimmed("  ά  ", &CString::TrimLeft); }, "ά  "},
        {"right only", [] { return Trimmed("  ά  ", &CString::TrimRight); }, "  ά"},
        {"all blank", [] { return Trimmed(" \t ", &CString::Trim); }, ""},
        {"no-break space kept", [] { return Trimmed("\xA0Ω\xA0", &CString::Trim); }, "\xA0Ω\xA0"},
        {"ellipsis kept", [] { return Trimmed("Ω…", &CString::Trim); }, "Ω…"},
        {"target characters", [] { CString s("--Ω--"); s.Trim('-'); return s; }, "Ω"},
    });
}

TEST(CString, ReplacesEveryOccurrenceOnce)
{
    struct ReplaceCase {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
        int count;
    } cases[] = {
        {"c:\\host\\durvance.dll", "durvance.dll", "SQLCommands.txt", "c:\\host\\SQLCommands.txt", 1},
        {"INSERT INTO [TABLENAME] ([TABLENAME])", "[TABLENAME]", "Ζυγοί", "INSERT INTO Ζυγοί (Ζυγοί)", 2},
        {"aaa", "a", "aa", "aaaaaa", 3},          // the replacement is not searched again
        {"aaa", "aa", "b", "ba", 1},
        {"κείμενο", "", "x", "κείμενο", 0},       // an empty pattern changes nothing
        {"κείμενο", "χ", "y", "κείμενο", 0},
        {"a'b'", "'", "''", "a''b''", 2},
    };
    for (const ReplaceCase& c : cases) {
        CString s(c.text);
        EXPECT_EQ(c.count, s.Replace(c.from, c.to)) << c.text << " / " << c.from;
        EXPECT_EQ(std::string(c.expected), Bytes(s)) << c.text << " / " << c.from;
    }
    CString s("Ά-Β-Γ");
    EXPECT_EQ(2, s.Replace('-', '.'));
    EXPECT_EQ(std::string("Ά.Β.Γ"), Bytes(s));
}

TEST(CString, FindsCharactersAndSubstrings)
{
    const CString s("Ενημέρωση Ζυγών");
    struct FindCase {
        const char* what;
        int result;
        int expected;
    } cases[] = {
        {"substring", s.Find("Ζυγ"), 10},
        {"greek character", s.Find('ώ'), 13},
        {"from a start", s.Find('η', 3), 8},
        {"start past the end", s.Find('Ε', 40), -1},
        {"negative start", s.Find("Ε", -1), -1},
        {"absent", s.Find("ΧΨ"), -1},
        {"last occurrence", s.ReverseFind('η'), 8},
        {"one of a set", s.FindOneOf("ρω"), 5},
    };
    for (const FindCase& c : cases)
        EXPECT_EQ(c.expected, c.result) << c.what;
}

TEST(CString, CutsWithClampedBounds)
{
    const CString s("Ταμείο");
    RunCases({
        {"mid", [&] { return s.Mid(2, 3); }, "μεί"},
        {"mid to the end", [&] { return s.Mid(3); }, "είο"},
        {"mid past the end", [&] { return s.Mid(4, 10); }, "ίο"},
        {"mid start past the end", [&] { return s.Mid(9, 2); }, ""},
        {"mid negative start", [&] { return s.Mid(-2, 2); }, "Τα"},
        {"left", [&] { return s.Left(3); }, "Ταμ"},
        {"left too many", [&] { return s.Left(99); }, "Ταμείο"},
        {"left negative", [&] { return s.Left(-1); }, ""},
        {"right", [&] { return s.Right(2); }, "ίο"},
        {"right too many", [&] { return s.Right(99); }, "Ταμείο"},
    });
}

TEST(CString, ChangesCaseByTheCodePage)
{
    RunCases({
        {"greek upper", [] { CString s("Ενημέρωση ζυγών"); s.MakeUpper(); return s; }, "ΕΝΗΜΈΡΩΣΗ ΖΥΓΏΝ"},
        {"greek lower", [] { CString s("ΠΩΛΗΣΕΙΣ"); s.MakeLower(); return s; }, "πωλησεισ"},
        {"path lower", [] { CString s("C:\\Host\\Bin\\DURVANCE.DLL"); s.MakeLower(); return s; },
         "c:\\host\\bin\\durvance.dll"},
    });
    EXPECT_EQ(0, CString("ΖΥΓΟΣ").CompareNoCase("ζυγοσ"));
}

TEST(CString, ComparesBytesAsUnsigned)
{
    // Greek letters (0xC1 and up) sort after every ASCII letter.
    EXPECT_TRUE(CString("Z") < CString("Α"));
    EXPECT_TRUE(CString("Α") > "Z");
    EXPECT_TRUE(CString("ab") < "abc");
    EXPECT_TRUE(CString("Ζυγός") == "Ζυγός");
    EXPECT_TRUE("Ζυγός" == CString("Ζυγός"));
    EXPECT_TRUE(CString("Ζυγός") != CString("Ζυγοί"));
    EXPECT_TRUE(CString() == static_cast<LPCSTR>(nullptr));
}

TEST(CString, ConcatenatesAndIndexes)
{
    CString s = CString("Σύνολο") + ": " + CString('€') + '5';
    s += " ";
    s += CString("ευρώ");
    s += L"!";
    EXPECT_EQ(std::string("Σύνολο: €5 ευρώ!"), Bytes(s));
    EXPECT_EQ('Σ', s[0]);
    EXPECT_EQ(static_cast<int>(strlen("Σύνολο: €5 ευρώ!")), s.GetLength());
    EXPECT_STREQ("Σύνολο: €5 ευρώ!", (LPCTSTR)s);
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ("", (LPCTSTR)s);
}

TEST(CString, GreekTextRoundTripsThroughBstr)
{
    const CString greek("Ενημέρωση Ζυγών €");
    BSTR b = greek.AllocSysString();
    ASSERT_NE(nullptr, b);
    EXPECT_STREQ(L"Ενημέρωση Ζυγών €", b);
    EXPECT_EQ(wcslen(L"Ενημέρωση Ζυγών €"), SysStringLen(b));
    EXPECT_EQ(greek, CString(b));

    BSTR empty = CString().AllocSysString();
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, SysStringLen(empty));
    SysFreeString(empty);

    CString("Πωλήσεις").SetSysString(&b);
    EXPECT_STREQ(L"Πωλήσεις", b);
    SysFreeString(b);

    CString assigned;
    assigned = L"Τελευταία";
    EXPECT_EQ(CString("Τελευταία"), assigned);
    EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
}

TEST(CString, BufferWritesAndRelease)
{
    CString s("παλιό");
    char* p = s.GetBuffer(32);
    lstrcpyA(p, "νέο κείμενο");
    s.ReleaseBuffer();
    EXPECT_EQ(std::string("νέο κείμενο"), Bytes(s));

    p = s.GetBuffer(0);
    p[0] = 'Ν';
    s.ReleaseBuffer(3);
    EXPECT_EQ(std::string("Νέο"), Bytes(s));

    CString path;
    DWORD n = GetModuleFileNameA(nullptr, path.GetBuffer(MAX_PATH), MAX_PATH);
    path.ReleaseBuffer(n);
    EXPECT_EQ(static_cast<int>(n), path.GetLength());
    EXPECT_NE(-1, path.Find(".exe"));
}

TEST(CString, LoadsTheCurrentModulesStrings)
{
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_SHARED));
    EXPECT_EQ(std::string("Κείμενο της εφαρμογής"), Bytes(s));
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(std::string("Μόνο στην εφαρμογή"), Bytes(CString(MAKEINTRESOURCEA(IDS_EXE_ONLY))));
}

TEST(CString, EditsInPlace)
{
    RunCases({
        {"insert", [] { CString s("ΑΓ"); s.Insert(1, "Β"); return s; }, "ΑΒΓ"},
        {"insert past the end", [] { CString s("Α"); s.Insert(9, 'Ω'); return s; }, "ΑΩ"},
        {"delete", [] { CString s("ΑΒΓΔ"); s.Delete(1, 2); return s; }, "ΑΔ"},
        {"delete past the end", [] { CString s("ΑΒ"); s.Delete(1, 9); return s; }, "Α"},
        {"remove", [] { CString s("1.234.567"); s.Remove('.'); return s; }, "1234567"},
        {"reverse", [] { CString s("ΑΒΓ"); s.MakeReverse(); return s; }, "ΓΒΑ"},
    });
}
