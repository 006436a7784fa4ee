// Scanned codes come from outside the till: a fixed, generated run of hostile codes with valid
// ones mixed in goes through the host's BarcodeSource to a shown receipt screen, which must
// take every one, sell exactly the products valid codes name and change nothing else stored.
// Typed keypad entries of any length stay bounded.
#include "DialogClassIds.h"
#include "ReceiptScannerOwner.h"
#include "ReceiptScreenFixture.h"
#include "ReceiptStoredRows.h"

#include <KeypadKeys.h>
#include <LocaleNumber.h>
#include <WindowPng.h>
#include <Vistrel_ptr.h>
#include <atlbase.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

CComModule _Module;

using namespace receipt_screen;

namespace {

const wchar_t kCommandCode[] = L"2594DOJ83876";

// One code of the run and what it must sell: the product's code and quantity, or nothing.
struct ScanCase {
    std::wstring code;
    std::wstring product;   // empty: sells nothing
    double quantity;
    bool command;           // closes the open receipt into an issued document
};

// The code as a readable text for messages: anything outside printable ASCII as \uXXXX.
std::string Printable(const std::wstring& code)
{
    std::string text;
    for (size_t i = 0; i < code.size() && text.size() < 80; ++i) {
        const wchar_t c = code[i];
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            text += escaped;
        }
    }
    if (code.size() > 40)
        text += "... (" + std::to_string(code.size()) + " characters)";
    return text;
}

// A fixed pseudo-random sequence, so that every run tries the same codes.
class Generator {
public:
    unsigned Next(unsigned bound)
    {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) % bound;
    }

private:
    unsigned m_state = 20261216u;
};

// A lone high and a lone low surrogate: no character at all.
std::wstring Surrogates()
{
    return std::wstring{static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0xDC00)};
}

// Characters that have a meaning in SQL, in LIKE patterns, to the terminal or to code-page
// conversion: every generated code holds at least one.
const std::wstring kHostile = std::wstring(L"'\"%_;-*/\\()=[]<>,.!?&|^$#@ \t\r\n\x01\x1B\x7F") + std::wstring(1, L'\0') +
                              L"\u00AA\u00D2\u00FF\uFFFF\u2028\uFF11\uFF10" + Surrogates();
const std::wstring kPlain = L"0123456789ORANDSELECTFROMWHEREItemCodeBarΑΒΓαβγ";

std::vector<ScanCase> HostileCodes()
{
    auto none = [](std::wstring code) { return ScanCase{std::move(code), L"", 0.0, false}; };
    std::vector<ScanCase> codes;
    for (const wchar_t* code :
         {L"'", L"''", L"' OR '1'='1", L"5201234001015' OR '1'='1", L"101' OR Code LIKE '%", L"%", L"%%", L"5201234%",
          L"_", L"___", L"520123400101_", L"10_", L"%' --", L"'; DROP TABLE Item; --", L"\"; DELETE FROM ReceiptLine; --",
          L"1); DELETE FROM Item; --", L"') OR (Code = '101", L"101') OR ('1' = '1", L"101' UNION SELECT * FROM Item --",
          L"101' AND 1=1 --", L"[Item]", L"\\", L"\\'", L"/* */101", L"101 --", L"101;", L"x' AND BarCode LIKE '%",
          L"WHERE Code = '101'", L"101'||'", L"CHAR(49)", L"0x313031", L"\x01\x02", L"101\r\n", L"\t101", L"\x1B[2J",
          L"5201234001015\x7F", L"\u0391\u0392\u0393", L"10\u00AA", L"\u00D2\u00FF", L"\uFFFF",
          L"\uFF11\uFF10\uFF11", L"\uFF15\uFF12\uFF10\uFF11\uFF12\uFF13\uFF14\uFF10\uFF10\uFF11\uFF10\uFF11\uFF15",
          L"101\uFF07", L"101\u02BC", L"101\u2032", L"101\uFF3C", L"101\u037E", L"101\uFF07 OR \uFF071\uFF07=\uFF071",
          L"x\uFF07) OR (Code = \uFF07101",
          L"2594doj83876", L"2594DOJ8387", L"2594 DOJ83876", L"2594DOJ83876'", L" ", L"", L"  \t  "})
        codes.push_back(none(code));
    codes.push_back(none(Surrogates().substr(0, 1)));
    codes.push_back(none(L"101" + Surrogates().substr(1)));
    // Codes with a NUL inside: a valid code, or the command, before it names neither.
    codes.push_back(none(std::wstring(L"5201234001015\0x", 15)));
    codes.push_back(none(std::wstring(L"101\0' OR '1'='1", 15)));
    codes.push_back(none(std::wstring(L"2594DOJ83876\0", 13)));
    codes.push_back(none(std::wstring(L"\0", 1)));
    codes.push_back(none(std::wstring(L"\0" L"101", 4)));
    // Ten thousand characters.
    codes.push_back(none(std::wstring(10000, L'1')));
    codes.push_back(none(std::wstring(10000, L'\'')));
    codes.push_back(none(std::wstring(10000, L'%')));
    codes.push_back(none(L"5201234001015" + std::wstring(10000 - 13, L' ')));
    Generator g;
    std::wstring mixed;
    for (int i = 0; i < 10000; ++i)
        mixed += kHostile[g.Next(static_cast<unsigned>(kHostile.size()))];
    codes.push_back(none(mixed));
    return codes;
}

// A generated code of 1 to 40 characters with at least one hostile character.
std::wstring RandomCode(Generator& g)
{
    const unsigned length = 1 + g.Next(40);
    std::wstring code;
    for (unsigned i = 0; i < length; ++i) {
        const bool hostile = g.Next(3) == 0;
        const std::wstring& from = hostile ? kHostile : kPlain;
        code += from[g.Next(static_cast<unsigned>(from.size()))];
    }
    code[g.Next(length)] = kHostile[g.Next(static_cast<unsigned>(kHostile.size()))];
    return code;
}

// Codes that name a product: its code, its barcode, the shop's weighed and priced labels.
std::vector<ScanCase> ValidCodes()
{
    std::vector<ScanCase> codes;
    for (const wchar_t* product : {L"101", L"102", L"103", L"201", L"202", L"301", L"302", L"303", L"402"}) {
        codes.push_back({product, product, 1.0, false});
        codes.push_back({demoshop::Ean13(std::wstring(L"520123400") + product), product, 1.0, false});
    }
    // Weight in grams; amount in cents, which pays for the product with its 13 % VAT.
    codes.push_back({demoshop::Ean13(L"210030100750"), L"301", 0.750, false});
    codes.push_back({demoshop::Ean13(L"210030201250"), L"302", 1.250, false});
    codes.push_back({demoshop::Ean13(L"220030300637"), L"303", 6.37 / 9.60, false});
    return codes;
}

// The whole run: hostile codes and generated ones, a valid code after every few, now and then
// the command code with blanks around it.
std::vector<ScanCase> BadInputRun()
{
    std::vector<ScanCase> run;
    const std::vector<ScanCase> valid = ValidCodes();
    const std::wstring blanks[] = {L" ", L"\t", L"  ", L"\r\n", L""};
    Generator g;
    size_t nextValid = 0;
    auto interleave = [&] {
        if (run.size() % 7 == 6)
            run.push_back(valid[nextValid++ % valid.size()]);
        if (run.size() % 61 == 60) {
            const std::wstring& before = blanks[g.Next(5)];
            const std::wstring& after = blanks[g.Next(5)];
            run.push_back({before + kCommandCode + after, L"", 0.0, true});
        }
    };
    for (const ScanCase& c : HostileCodes()) {
        run.push_back(c);
        interleave();
    }
    for (int i = 0; i < 300; ++i) {
        run.push_back({RandomCode(g), L"", 0.0, false});
        interleave();
    }
    run.push_back(valid.front());
    return run;
}

// Answers a price dialog that opens during the run (a code that sold the product without a
// price), so that the run cannot hang on it; the run counts it as a fault.
HHOOK g_priceHook = nullptr;
HWND g_screenWindow = nullptr;
int g_priceDialogs = 0;
LRESULT CALLBACK AnswerPriceDialog(int code, WPARAM wParam, LPARAM lParam)
{
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && window != g_screenWindow && ::GetDlgItem(window, IDC_KEY_POINT)) {
        ++g_priceDialogs;
        ::PostMessageA(window, WM_COMMAND, IDC_KEY_1, 0);
        ::PostMessageA(window, WM_COMMAND, IDOK, 0);
    }
    return ::CallNextHookEx(g_priceHook, code, wParam, lParam);
}

class ReceiptBadInputTest : public ReceiptScreenFixture {
protected:
    Handler* Owner() override { return &m_scanner; }

    // The product's code of every stored item, by its id.
    static std::map<long, std::wstring> ProductCodes(const StoredRows& rows)
    {
        std::map<long, std::wstring> codes;
        for (const host::FieldValues& item : rows.Rows(L"Item"))
            codes[StoredRows::Number(item, L"IntOID")] = StoredRows::Value(item, L"Code");
        return codes;
    }

    ScannerOwner m_scanner{&m_dlg};
};

struct Sold {
    std::wstring product;
    double quantity;
    bool operator<(const Sold& o) const { return product != o.product ? product < o.product : quantity < o.quantity - 1e-9; }
};

std::vector<Sold> Sorted(std::vector<Sold> sold)
{
    std::sort(sold.begin(), sold.end());
    return sold;
}

std::string Describe(const std::vector<Sold>& sold)
{
    std::string text;
    for (const Sold& s : sold)
        text += Printable(s.product) + " x " + std::to_string(s.quantity) + "; ";
    return text;
}

}   // namespace

TEST_F(ReceiptBadInputTest, ScannedCodesSellOnlyWhatTheyNameAndChangeNothingElse)
{
    ShowEmbedded();
    ASSERT_TRUE(m_dlg.m_barcodeSource);
    _IBarcodeSourcePtr scanner(CLSID_BarcodeSource, nullptr, CLSCTX_ALL);
    ASSERT_TRUE(scanner);
    ASSERT_EQ(1, scanner->GetClientCount());

    // One sale closed by the command first: the documents' tables, series and printer are in
    // use before the reading the run is compared with.
    for (const wchar_t* code : {L"101", kCommandCode})
        ASSERT_EQ(1, scanner->Scan(code));
    ASSERT_TRUE(m_dlg.m_document);
    size_t shown = static_cast<size_t>(m_dlg.m_list->GetRowCount());   // the list keeps a closed receipt's rows

    const StoredRows before;
    const std::vector<ScanCase> run = BadInputRun();
    std::vector<Sold> soldOnReceipts, soldOnDocuments, open;
    long receiptsOpened = 0, documents = 0;
    std::vector<std::string> faults;

    g_screenWindow = m_dlg.m_hWnd;
    g_priceDialogs = 0;
    g_priceHook = ::SetWindowsHookExA(WH_CBT, AnswerPriceDialog, nullptr, ::GetCurrentThreadId());
    for (const ScanCase& c : run) {
        BSTR code = ::SysAllocStringLen(c.code.data(), static_cast<UINT>(c.code.size()));
        long delivered = -1;
        const HRESULT hr = scanner.GetInterfacePtr()->Scan(code, &delivered);
        ::SysFreeString(code);
        Pump();
        if (!::IsWindow(m_dlg.m_hWnd)) {
            faults.push_back("the screen's window is gone after " + Printable(c.code));
            break;
        }
        if (FAILED(hr) || delivered != 1)
            faults.push_back("not taken (" + std::to_string(delivered) + "): " + Printable(c.code));
        if (!c.product.empty()) {
            if (open.empty()) {
                ++receiptsOpened;
                shown = 0;
            }
            open.push_back({c.product, c.quantity});
            ++shown;
            soldOnReceipts.push_back({c.product, c.quantity});
        } else if (c.command && !open.empty()) {
            soldOnDocuments.insert(soldOnDocuments.end(), open.begin(), open.end());
            open.clear();
            ++documents;
        }
        const long rows = m_dlg.m_list->GetRowCount();
        if (rows != static_cast<long>(shown) || (m_dlg.m_receipt ? open.empty() : !open.empty()))
            faults.push_back("after " + Printable(c.code) + ": " + std::to_string(rows) + " rows, " +
                             std::to_string(shown) + " expected, receipt " + (m_dlg.m_receipt ? "open" : "closed"));
        if (faults.size() >= 10)
            break;
    }
    ::UnhookWindowsHookEx(g_priceHook);
    WriteWindowPng(m_host.frame, "tillora-receipt-badinput.png");
    std::printf("bad-input run: %u codes tried through the barcode source, %u of them valid, %ld documents\n",
                static_cast<unsigned>(run.size()), static_cast<unsigned>(soldOnReceipts.size()), documents);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_EQ(0, g_priceDialogs);
    ASSERT_GE(documents, 3);

    // Stored: receipts, their lines and the issued documents with theirs; nothing else.
    const StoredRows after;
    const std::set<std::wstring> mayChange = {
        L"RetailReceipt", L"ReceiptLine", L"SalesDocument",
        L"DocumentSeries",   // the series counter of every issued document
        L"PrintDevice",      // the printer's counter of what it printed
        L"UsedIDs",          // the shop's id numbering
        L"sqlite_sequence",  // the database's own numbering of those ids
    };
    for (const std::wstring& table : after.ChangedTables(before)) {
        const std::vector<host::FieldValues> added = after.NewRows(before, table);
        EXPECT_TRUE(mayChange.count(table)) << "changed: " << Printable(table) << ", " << added.size() << " new rows"
                                            << (added.empty() ? "" : ", " + Printable(StoredRows::RowText(added[0])));
    }

    const std::map<long, std::wstring> products = ProductCodes(after);
    std::vector<Sold> storedOnReceipts, storedOnDocuments;
    for (const host::FieldValues& line : after.NewRows(before, L"ReceiptLine")) {
        auto product = products.find(StoredRows::Number(line, L"ItemID"));
        const Sold sold{product == products.end() ? L"?" : product->second, StoredRows::Real(line, L"Quantity")};
        (StoredRows::Number(line, L"DocumentID") != 0 ? storedOnDocuments : storedOnReceipts).push_back(sold);
    }
    auto same = [](const std::vector<Sold>& a, const std::vector<Sold>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].product != b[i].product || std::abs(a[i].quantity - b[i].quantity) > 1e-9)
                return false;
        return true;
    };
    EXPECT_TRUE(same(Sorted(soldOnReceipts), Sorted(storedOnReceipts)))
        << "scanned: " << Describe(Sorted(soldOnReceipts)) << "\nstored: " << Describe(Sorted(storedOnReceipts));
    EXPECT_TRUE(same(Sorted(soldOnDocuments), Sorted(storedOnDocuments)))
        << "closed: " << Describe(Sorted(soldOnDocuments)) << "\nstored: " << Describe(Sorted(storedOnDocuments));
    const std::vector<host::FieldValues> issued = after.NewRows(before, L"SalesDocument");
    EXPECT_EQ(static_cast<size_t>(documents), issued.size());
    for (const host::FieldValues& document : issued)
        EXPECT_EQ(3, StoredRows::Number(document, L"Status")) << "a document not issued";
    EXPECT_EQ(static_cast<size_t>(receiptsOpened), after.NewRows(before, L"RetailReceipt").size());
}

// The NUL case through the registered module: its barcode part hands the code on whole, and
// the screen sells nothing for a code that holds one.
TEST_F(ReceiptBadInputTest, ACodeHoldingANulSellsNothingThroughTheModulesScreen)
{
    IUnknown* object = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID__RetailReceiptDlg, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void**>(&object)));
    _IDialog* dialog = nullptr;
    ASSERT_EQ(S_OK, object->QueryInterface(IID__IDialog, reinterpret_cast<void**>(&dialog)));
    long result = 0;
    ASSERT_EQ(S_OK, dialog->Show(nullptr, static_cast<long>(reinterpret_cast<LONG_PTR>(m_host.frame)), 0, &result));
    Pump();
    const HWND screen = ::GetWindow(m_host.frame, GW_CHILD);
    ASSERT_NE(nullptr, screen);
    _IBarcodeSourcePtr scanner(CLSID_BarcodeSource, nullptr, CLSCTX_ALL);

    const StoredRows before;
    for (const std::wstring& code : {std::wstring(L"5201234001015\0x", 15), std::wstring(L"2594DOJ83876\0", 13)}) {
        // Raw: the wrapper's _bstr_t would end the code at its NUL.
        BSTR text = ::SysAllocStringLen(code.data(), static_cast<UINT>(code.size()));
        long delivered = 0;
        EXPECT_EQ(S_OK, scanner.GetInterfacePtr()->Scan(text, &delivered));
        EXPECT_EQ(1, delivered) << Printable(code);
        ::SysFreeString(text);
        Pump();
    }
    EXPECT_TRUE(StoredRows().ChangedTables(before).empty());

    // The same code without the NUL sells.
    EXPECT_EQ(1, scanner->Scan(_bstr_t(L"5201234001015")));
    Pump();
    EXPECT_EQ(1u, StoredRows().NewRows(before, L"ReceiptLine").size());

    ::DestroyWindow(screen);
    dialog->Release();
    object->Release();
}

namespace {
// Presses the key count times; the entry typed so far stays the display's text.
void PressKey(HWND window, UINT id, int count)
{
    for (int i = 0; i < count; ++i)
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
}

// The price dialog's keys pressed from inside its modal loop, then the entry confirmed.
HHOOK g_typingHook = nullptr;
HWND g_priceDialog = nullptr;
int g_priceDisplayLength = -1;
void CALLBACK TypeALongPrice(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    PressKey(g_priceDialog, IDC_KEY_2, 10000);
    g_priceDisplayLength = ::GetWindowTextLengthA(::GetDlgItem(g_priceDialog, IDC_DISPLAY));
    ::PostMessageA(g_priceDialog, WM_COMMAND, IDOK, 0);
}
LRESULT CALLBACK WatchForThePriceDialog(int code, WPARAM wParam, LPARAM lParam)
{
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && !g_priceDialog && window != g_screenWindow && ::GetDlgItem(window, IDC_KEY_POINT)) {
        g_priceDialog = window;
        ::SetTimer(nullptr, 0, 1, TypeALongPrice);
    }
    return ::CallNextHookEx(g_typingHook, code, wParam, lParam);
}
}   // namespace

TEST_F(ReceiptBadInputTest, TypedEntriesOfAnyLengthStayBounded)
{
    ShowEmbedded();
    const HWND display = ::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY);
    char separator = 0;
    ASSERT_TRUE(KeypadCharacter(IDC_KEY_POINT, &separator));

    // Ten thousand digits, decimal keys among them: the display keeps the first of them.
    PressKey(m_dlg.m_hWnd, IDC_KEY_9, 10000);
    PressKey(m_dlg.m_hWnd, IDC_KEY_POINT, 100);
    PressKey(m_dlg.m_hWnd, IDC_KEY_1, 100);
    ASSERT_TRUE(::IsWindow(m_dlg.m_hWnd));
    EXPECT_EQ(kMaxKeypadEntry, ::GetWindowTextLengthA(display));
    EXPECT_EQ(kMaxKeypadEntry, m_dlg.m_displayText.GetLength());
    EXPECT_EQ(std::string(static_cast<size_t>(kMaxKeypadEntry), '9'), std::string(static_cast<LPCSTR>(m_dlg.m_displayText)));

    // Cleared, the keypad types again.
    PressKey(m_dlg.m_hWnd, IDC_KEY_CLEAR, 1);
    PressKey(m_dlg.m_hWnd, IDC_KEY_2, 1);
    PressKey(m_dlg.m_hWnd, IDC_KEY_POINT, 1);
    PressKey(m_dlg.m_hWnd, IDC_KEY_5, 1);
    EXPECT_EQ(std::string("2") + separator + "5", WindowText(display));

    // The price dialog's entry is bounded too, and its price reaches the line.
    _IInventoryItemPtr product;
    ObjectButton* key = KeyOf(Unpriced, &product);
    ASSERT_NE(nullptr, key);
    PressKey(m_dlg.m_hWnd, IDC_KEY_CLEAR, 1);
    g_screenWindow = m_dlg.m_hWnd;
    g_priceDialog = nullptr;
    g_priceDisplayLength = -1;
    g_typingHook = ::SetWindowsHookExA(WH_CBT, WatchForThePriceDialog, nullptr, ::GetCurrentThreadId());
    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    ::UnhookWindowsHookEx(g_typingHook);
    Pump();
    ASSERT_NE(nullptr, g_priceDialog);
    EXPECT_EQ(kMaxKeypadEntry, g_priceDisplayLength);
    ASSERT_EQ(1, m_dlg.m_list->GetRowCount());
    _IReceiptLinePtr line = LineOfRow(m_dlg, 0);
    ASSERT_TRUE(line);
    const double typed = ParseLocaleNumber(std::string(static_cast<size_t>(kMaxKeypadEntry), '2').c_str());
    EXPECT_DOUBLE_EQ(typed / (line->GetVatRate() / 100.0 + 1.0), line->GetPrice());
}

namespace {
// While the price dialog is open the host's modal state is read and the scanner reads a
// product's code and the command code; then the price is typed.
HHOOK g_commandHook = nullptr;
HWND g_openPriceDialog = nullptr;
long g_scansDelivered = -1;
long g_modalStateDuringThePad = -1;
void CALLBACK ScanTheCommandThenTypeAPrice(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // A timer callback: nothing may leave it.
    try {
        _IViewManagerPtr views(CLSID_ViewManager, nullptr, CLSCTX_ALL);
        g_modalStateDuringThePad = views->GetModalState();
        _IBarcodeSourcePtr scanner(CLSID_BarcodeSource, nullptr, CLSCTX_ALL);
        g_scansDelivered = scanner->Scan(L"101") + scanner->Scan(L" 2594DOJ83876 ");
    } catch (...) {
    }
    for (WPARAM key : {IDC_KEY_5, static_cast<int>(IDOK)})
        ::PostMessageA(g_openPriceDialog, WM_COMMAND, key, 0);
}
LRESULT CALLBACK ScanDuringThePriceDialog(int code, WPARAM wParam, LPARAM lParam)
{
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && !g_openPriceDialog && window != g_screenWindow && ::GetDlgItem(window, IDC_KEY_POINT)) {
        g_openPriceDialog = window;
        ::SetTimer(nullptr, 0, 1, ScanTheCommandThenTypeAPrice);
    }
    return ::CallNextHookEx(g_commandHook, code, wParam, lParam);
}
}   // namespace

// While the price dialog is open the host is told that the screen is modal, and what is
// scanned meanwhile comes after the priced line, in the order scanned: a product's line, then
// the command code, which closes the receipt with all three lines into its document.
TEST_F(ReceiptBadInputTest, ScansDuringThePriceDialogComeAfterThePricedLineInTheirOrder)
{
    ShowEmbedded();
    _IBarcodeSourcePtr scanner(CLSID_BarcodeSource, nullptr, CLSCTX_ALL);
    _IViewManagerPtr views(CLSID_ViewManager, nullptr, CLSCTX_ALL);
    const struct {
        const char* name;
        bool byKey;     // else by the product's barcode
    } ways[] = { { "a product key", true }, { "a scanned barcode", false } };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(1, scanner->Scan(L"101"));
        ASSERT_TRUE(m_dlg.m_receipt);
        const StoredRows before;

        g_screenWindow = m_dlg.m_hWnd;
        g_openPriceDialog = nullptr;
        g_scansDelivered = -1;
        g_modalStateDuringThePad = -1;
        g_commandHook = ::SetWindowsHookExA(WH_CBT, ScanDuringThePriceDialog, nullptr, ::GetCurrentThreadId());
        if (way.byKey) {
            _IInventoryItemPtr product;
            ObjectButton* key = KeyOf(Unpriced, &product);
            ASSERT_NE(nullptr, key);
            ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
        } else {
            BSTR code = ::SysAllocString(demoshop::Ean13(L"520123400401").c_str());
            long delivered = 0;
            scanner.GetInterfacePtr()->Scan(code, &delivered);
            ::SysFreeString(code);
            EXPECT_EQ(1, delivered);
        }
        ::UnhookWindowsHookEx(g_commandHook);
        Pump();
        ASSERT_NE(nullptr, g_openPriceDialog);
        EXPECT_EQ(2, g_scansDelivered);
        EXPECT_EQ(1, g_modalStateDuringThePad);
        EXPECT_EQ(0, views->GetModalState());

        const StoredRows after;
        const std::vector<host::FieldValues> documents = after.NewRows(before, L"SalesDocument");
        ASSERT_EQ(1u, documents.size());
        EXPECT_EQ(3, StoredRows::Number(documents[0], L"Status"));
        EXPECT_FALSE(m_dlg.m_receipt);
        ASSERT_TRUE(m_dlg.m_document);
        _IObjectCollectionPtr lines = m_dlg.m_document->GetLines();
        ASSERT_EQ(3, lines->GetCount());
        const char* codes[] = { "101", nullptr, "101" };    // the priced line in the middle
        for (long i = 1; i <= 3; ++i) {
            _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(lines->Item(i).GetInterfacePtr());
            ASSERT_TRUE(line);
            _IInventoryItemPtr item = _IInventoryItemPtr::QueryFrom(line->GetItem().GetInterfacePtr());
            ASSERT_TRUE(item);
            if (codes[i - 1])
                EXPECT_STREQ(codes[i - 1], static_cast<const char*>(item->GetCode())) << i;
            else
                EXPECT_NEAR(5.0, line->GetPrice() * (line->GetVatRate() / 100.0 + 1.0), 1e-9);
        }
    }
}
