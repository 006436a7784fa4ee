// Values as Field.Value gives them, text exact in both directions, and finding fields.
#include "AdoTestSupport.h"
#include "TextConversion.h"

namespace {

// Greek with accents and final sigma, and a character outside the 16-bit plane.
const wchar_t kGreek[] = L"Ζυγαριά Ταμείου — ΆΈΉΊΌΎΏ άέήίόύώ ς \U0001F600";

// Gives two uppercase digits per byte, high half first, the same form as SQL's hex(), so both
// strings compare directly: byte 0xCE becomes "CE".
std::wstring Hex(const std::string& bytes)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring out;
    // Read as unsigned char because a UTF-8 byte such as 0xCE would be negative in a signed char,
    // and b >> 4 would then index before the table.
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

} // namespace

TEST(AdoValues, EachTypeComesBackAsItsVariantType)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_values.db"));
    Exec(c, L"CREATE TABLE v (i INTEGER, r REAL, t NVARCHAR(80), n INTEGER, big INTEGER, bin BLOB)");
    // Values sit at type edges: -2147483648 is the lowest that fits VT_I4, 5000000000 needs more
    // than 32 bits and so VT_I8, and the blob starts with a zero byte, where handling as a C
    // string would stop.
    const std::wstring insert = std::wstring(L"INSERT INTO v VALUES (-2147483648, 2.5, '") + kGreek
        + L"', NULL, 5000000000, X'00FF10')";
    Exec(c, insert.c_str());

    _RecordsetPtr rs = Query(c, L"SELECT i, r, t, n, big, bin, hex(t) AS stored FROM v");
    const _variant_t i = Value(rs, L"i"), r = Value(rs, L"r"), t = Value(rs, L"t"), n = Value(rs, L"n"),
                     big = Value(rs, L"big"), bin = Value(rs, L"bin");
    EXPECT_EQ(VT_I4, V_VT(&i));
    // 2147483648 does not fit a 32-bit long, so the lowest long is written as a difference of two
    // values that do.
    EXPECT_EQ(-2147483647L - 1, V_I4(&i));
    EXPECT_EQ(VT_R8, V_VT(&r));
    EXPECT_EQ(2.5, V_R8(&r));
    // Fatal on a mismatch, because the next line reads the union as a BSTR pointer.
    ASSERT_EQ(VT_BSTR, V_VT(&t));
    // Takes the BSTR's own length instead of stopping at a terminator, so extra characters behind
    // the text fail too.
    EXPECT_EQ(std::wstring(kGreek), std::wstring(V_BSTR(&t), SysStringLen(V_BSTR(&t))));
    EXPECT_EQ(VT_NULL, V_VT(&n));
    EXPECT_EQ(VT_I8, V_VT(&big));
    EXPECT_EQ(5000000000LL, V_I8(&big));
    // This check and the next guard the read through pvData: index 1 exists only in a byte array,
    // and there it is the FF of 00FF10.
    ASSERT_EQ(VT_ARRAY | VT_UI1, V_VT(&bin));
    ASSERT_EQ(3u, V_ARRAY(&bin)->rgsabound[0].cElements);
    EXPECT_EQ(0xFF, static_cast<unsigned char*>(V_ARRAY(&bin)->pvData)[1]);

    // The file holds the text as UTF-8, byte for byte.
    const _variant_t stored = Value(rs, L"stored");
    EXPECT_EQ(Hex(testsupport::Narrow(kGreek, CP_UTF8)), std::wstring(V_BSTR(&stored)));

    // A Greek filter finds the row: the statement text crosses exactly too.
    const std::wstring filter = std::wstring(L"SELECT i FROM v WHERE t = '") + kGreek + L"'";
    EXPECT_EQ(VARIANT_FALSE, Query(c, filter.c_str())->get_EOF());
}

TEST(AdoValues, FieldsAreFoundByOrdinalOrByNameInAnyLetterCase)
{
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_fields.db"));
    // A name longer than most, folded apart from the others.
    const std::wstring longName = L"quantity_" + std::wstring(70, L'q');
    Exec(c, (L"create table orgsource (sourceid nchar(32), intoid integer, Όνομα ntext, " + longName + L" integer)").c_str());
    Exec(c, L"INSERT INTO orgsource VALUES ('ABC', 7, 'x', 9)");
    _RecordsetPtr rs = Query(c, L"SELECT OrgSource.* FROM OrgSource");
    FieldsPtr fields = rs->get_Fields();
    EXPECT_EQ(4, fields->get_Count());

    for (const wchar_t* name : {L"IntOID", L"intoid", L"INTOID", L"IntOid"}) {
        FieldPtr f = fields->get_Item(_variant_t(name));
        EXPECT_EQ(_bstr_t(L"intoid"), f->get_Name()) << name;
        EXPECT_EQ(7L, static_cast<long>(f->get_Value())) << name;
    }
    // Ό and ό differ outside ASCII, so folding only A to Z would miss this column.
    EXPECT_EQ(_bstr_t(L"Όνομα"), fields->get_Item(_variant_t(L"ΌΝΟΜΑ"))->get_Name());
    EXPECT_EQ(_bstr_t(L"sourceid"), fields->get_Item(_variant_t(0L))->get_Name());
    EXPECT_EQ(_bstr_t(L"intoid"), fields->get_Item(_variant_t(static_cast<short>(1)))->get_Name());
    std::wstring upper = longName;
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    EXPECT_EQ(9L, static_cast<long>(fields->get_Item(_variant_t(upper.c_str()))->get_Value()));

    // By reference, as a script passes its variables.
    _bstr_t byName(L"IntOid");
    // held borrows the string byName owns, and refs only point at held and ordinal, so all three
    // must outlive the lookups below.
    BSTR held = byName;
    long ordinal = 0;
    VARIANT refs[2];
    V_VT(&refs[0]) = VT_BSTR | VT_BYREF;
    V_BSTRREF(&refs[0]) = &held;
    V_VT(&refs[1]) = VT_I4 | VT_BYREF;
    V_I4REF(&refs[1]) = &ordinal;
    EXPECT_EQ(_bstr_t(L"intoid"), fields->get_Item(refs[0])->get_Name());
    EXPECT_EQ(_bstr_t(L"sourceid"), fields->get_Item(refs[1])->get_Name());

    // Four columns have ordinals 0 to 3, so 4 is the first past the end and -1 the last before the
    // start; an empty name must match nothing either.
    for (const _variant_t& missing : {_variant_t(L"nothere"), _variant_t(L""), _variant_t(4L), _variant_t(-1L)}) {
        const Outcome out = Try([&] { fields->get_Item(missing); });
        EXPECT_EQ(Code(0x800A0CC1), out.hr);
        EXPECT_FALSE(out.text.empty());
    }
    // The failed lookups above are reported by the call alone and leave nothing among the
    // connection's errors.
    EXPECT_EQ(0, ErrorCount(c));
}

TEST(AdoValues, TextsOfEveryLengthComeBackExactly)
{
    // Lengths around the point where a value's decoding moves from the stack to the string
    // itself (512 bytes of UTF-8): one- and two-byte characters, and a surrogate pair across it.
    const std::wstring emoji = L"\U0001F600";
    // Ω takes two bytes, so 255, 256 and 257 of them make 510, 512 and 514 bytes. The emoji takes
    // four: after 508 letters it ends exactly at byte 512, after 509 or 510 it straddles that
    // point.
    const std::wstring texts[] = {
        std::wstring(511, L'a'), std::wstring(512, L'a'), std::wstring(513, L'a'),
        std::wstring(255, L'Ω'), std::wstring(256, L'Ω'), std::wstring(257, L'Ω'),
        std::wstring(508, L'a') + emoji, std::wstring(509, L'a') + emoji, std::wstring(510, L'a') + emoji,
        std::wstring(5000, L'ς') + kGreek,
    };
    _ConnectionPtr c = OpenConnection(FreshDatabase(L"ado_text_lengths.db"));
    Exec(c, L"CREATE TABLE t (k INTEGER, t NTEXT)");
    // The index is stored as k, so ORDER BY k returns the rows in array order and the reading loop
    // can pair each with its text.
    for (size_t k = 0; k < std::size(texts); ++k)
        Exec(c, (L"INSERT INTO t VALUES (" + std::to_wstring(k) + L", '" + texts[k] + L"')").c_str());

    _RecordsetPtr rs = Query(c, L"SELECT t FROM t ORDER BY k");
    for (const std::wstring& text : texts) {
        ASSERT_EQ(VARIANT_FALSE, rs->get_EOF());
        const _variant_t v = Value(rs, L"t");
        ASSERT_EQ(VT_BSTR, V_VT(&v));
        EXPECT_EQ(text, std::wstring(V_BSTR(&v), SysStringLen(V_BSTR(&v)))) << text.size() << " units";
        rs->MoveNext();
    }
    EXPECT_EQ(VARIANT_TRUE, rs->get_EOF());
}
