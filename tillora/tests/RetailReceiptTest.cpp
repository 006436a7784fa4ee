// The receipt screen in a seeded demo shop, embedded in a host window and used as a cashier
// does: a category chosen in the tree, a product key pressed, the line, list and total read.
#include "DialogClassIds.h"
#include "ReceiptScreenFixture.h"
#include "ReceiptStoredRows.h"
#include "ShopTransaction.h"

#include <Vistrel_ptr.h>
#include <WindowPng.h>
#include <AdoTestSwitches.h>
#include <AfxMessageBoxRecorder.h>
#include <LocaleNumber.h>
#include <ModuleTestSupport.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <map>
#include <vector>
#include <string>

using namespace tillora_test;

using namespace receipt_screen;

namespace {
class RetailReceiptTest : public ReceiptScreenFixture {};
}   // namespace

TEST_F(RetailReceiptTest, StartsEmbeddedWithTheListColumnsAndTheCategoryTree)
{
    ShowEmbedded();
    EXPECT_EQ(1, m_dlg.GetGuestFlag());
    EXPECT_EQ(m_host.frame, ::GetParent(m_dlg.m_hWnd));
    EXPECT_TRUE(m_dlg.m_settings);
    EXPECT_TRUE(m_dlg.m_itemSource);
    EXPECT_TRUE(m_dlg.m_tree);
    EXPECT_FALSE(::IsWindowVisible(m_dlg.m_buttonPlaceholder.m_hWnd));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_dlg.m_hWnd, IDC_TOTAL)));
    ASSERT_TRUE(m_dlg.m_list);
    EXPECT_EQ(0, m_dlg.m_list->GetRowCount());
    EXPECT_EQ(1, m_dlg.m_list.m_columnsDefined);
    EXPECT_EQ(0u, m_dlg.m_buttonArea.GetButtonCount());
    EXPECT_FALSE(m_dlg.m_receipt);

    // A second Show while the window lives is no second window.
    const HWND first = m_dlg.m_hWnd;
    m_dlg.Show(ReceiptUnknown(), static_cast<long>(reinterpret_cast<LONG_PTR>(m_host.frame)), 0);
    EXPECT_EQ(first, m_dlg.m_hWnd);
    int children = 0;
    for (HWND h = ::GetWindow(m_host.frame, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        ++children;
    EXPECT_EQ(1, children);
}

TEST_F(RetailReceiptTest, ProductKeyAddsALineWithItsRowAndTheTotal)
{
    ShowEmbedded();
    const long products = ChooseCategoryWithProducts();
    ASSERT_GT(products, 0);
    ASSERT_EQ(static_cast<size_t>(products), m_dlg.m_products.size());
    ASSERT_EQ(m_dlg.m_products.size(), m_dlg.m_buttonArea.GetButtonCount());

    _IInventoryItemPtr product;
    ObjectButton* key = PricedProductKey(&product);
    ASSERT_NE(nullptr, key);
    EXPECT_TRUE(::IsWindowVisible(key->m_hWnd));
    const std::string name = static_cast<const char*>(_IPersistentObjectPtr::QueryFrom(product.GetInterfacePtr())->GetName());

    // Typed 2, then the product: quantity 2, the entry used up.
    ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, IDC_KEY_2, 0);
    EXPECT_EQ("2", WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY)));
    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    Pump();

    ASSERT_TRUE(m_dlg.m_receipt);
    EXPECT_FALSE(m_dlg.m_typing);
    ASSERT_EQ(1, m_dlg.m_list->GetRowCount());
    _IObjectListEventPtr row = _IObjectListEventPtr::QueryFrom(m_dlg.m_list->GetRow(0).GetInterfacePtr());
    ASSERT_TRUE(row);
    _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(row->GetObject().GetInterfacePtr());
    ASSERT_TRUE(line);
    EXPECT_EQ(2.0, line->GetQuantity());
    EXPECT_EQ(2.0, static_cast<double>(_variant_t(_IObjectListRowPtr(row)->GetValue())));
    EXPECT_EQ(name, std::string(static_cast<const char*>(_bstr_t(row->GetCell(1)->GetValue()))));
    EXPECT_DOUBLE_EQ(line->GetAmount(0), static_cast<double>(_variant_t(row->GetCell(2)->GetValue())));

    const double total = m_dlg.m_receipt->GetTotal(1) + m_dlg.m_receipt->GetAdjustment();
    EXPECT_GT(total, 0.0);
    EXPECT_EQ(Greek(total), WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY)));
    WriteWindowPng(m_host.frame, "tillora-receipt.png");

    // The pole text: two lines of 20, the amount ending line 1, the total ending line 2.
    const CString pole = m_dlg.PoleText(2.0, name.c_str(), 3.5);
    ASSERT_EQ(40, pole.GetLength());
    const std::string text = static_cast<LPCSTR>(pole);
    SCOPED_TRACE("pole [" + text + "]");
    EXPECT_EQ(" " + Greek(3.5), text.substr(20 - Greek(3.5).size() - 1, Greek(3.5).size() + 1));
    EXPECT_EQ(Greek(total), text.substr(40 - Greek(total).size()));

    // Quantity up on the selected line, then down twice to its removal.
    m_dlg.m_list->SelectRow(0);
    ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_QUANTITY_UP, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(m_dlg.m_hWnd, IDC_QUANTITY_UP)));
    EXPECT_EQ(3.0, line->GetQuantity());
    for (int i = 0; i < 3; ++i) {
        m_dlg.m_list->SelectRow(0);
        ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_QUANTITY_DOWN, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(m_dlg.m_hWnd, IDC_QUANTITY_DOWN)));
    }
    EXPECT_EQ(0, m_dlg.m_list->GetRowCount());
}

// The display's digits are drawn in its own large font (a character height of 20), not in the
// dialog's small one.
TEST_F(RetailReceiptTest, TheDisplayDrawsItsDigitsInItsOwnLargeFont)
{
    ShowEmbedded();
    Click(IDC_KEY_8);
    Click(IDC_KEY_8);
    const HWND display = ::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY);
    ASSERT_EQ("88", WindowText(display));
    const int ink = InkHeight(display);
    EXPECT_GE(ink, 20 * 6 / 10);
    EXPECT_LE(ink, 20);
}

namespace {

// The price dialog as it opens, seen by a hook of the test's thread, which then runs
// g_atPriceDialog once.
RetailReceiptDlg* g_screen = nullptr;
HHOOK g_hook = nullptr;
HWND g_priceDialog = nullptr;
void (*g_atPriceDialog)() = nullptr;

// While a price dialog is open: the screen is resized (its grid, with the pressed key, is
// made anew), then 12,4 is typed and confirmed.
void CALLBACK ResizeAndType(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // A timer callback: nothing may leave it (the grid's check then finds a failed rebuild).
    try {
        CRect r;
        g_screen->GetClientRect(&r);
        g_screen->Resize(r.Width() + 40, r.Height() + 20);
    } catch (...) {
    }
    for (WPARAM key : { IDC_KEY_1, IDC_KEY_2, IDC_KEY_POINT, IDC_KEY_4, static_cast<int>(IDOK) })
        ::PostMessageA(g_priceDialog, WM_COMMAND, key, 0);
}
LRESULT CALLBACK WatchPriceDialog(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && !g_priceDialog && ::GetDlgItem(reinterpret_cast<HWND>(wParam), IDC_KEY_POINT) &&
        reinterpret_cast<HWND>(wParam) != g_screen->m_hWnd) {
        g_priceDialog = reinterpret_cast<HWND>(wParam);
        g_atPriceDialog();
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}
void ResizeAndTypeLater()
{
    ::SetTimer(nullptr, 0, 1, ResizeAndType);
}
}   // namespace

TEST_F(RetailReceiptTest, ResizeDuringAPressRebuildsTheGridAndTheSaleGoesOn)
{
    ShowEmbedded();
    _IInventoryItemPtr product;
    ObjectButton* key = KeyOf(Unpriced, &product);
    ASSERT_NE(nullptr, key);
    const size_t keys = m_dlg.m_buttonArea.GetButtonCount();
    const HWND pressed = key->m_hWnd;
    g_screen = &m_dlg;
    g_priceDialog = nullptr;
    g_atPriceDialog = ResizeAndTypeLater;
    g_hook = ::SetWindowsHookExA(WH_CBT, WatchPriceDialog, nullptr, ::GetCurrentThreadId());
    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    ::UnhookWindowsHookEx(g_hook);
    Pump();
    ASSERT_NE(nullptr, g_priceDialog);
    EXPECT_FALSE(::IsWindow(pressed));   // the pressed key went with the old grid
    EXPECT_EQ(keys, m_dlg.m_buttonArea.GetButtonCount());
    ASSERT_TRUE(m_dlg.m_receipt);
    ASSERT_EQ(1, m_dlg.m_list->GetRowCount());
    _IObjectListEventPtr row = _IObjectListEventPtr::QueryFrom(m_dlg.m_list->GetRow(0).GetInterfacePtr());
    _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(row->GetObject().GetInterfacePtr());
    // The typed price includes VAT; the line holds it without.
    EXPECT_NEAR(12.4 / (line->GetVatRate() / 100.0 + 1.0), line->GetPrice(), 1e-9);
}

namespace {
// A price dialog ended without its OK: a quit posted while it is open, after a priced product
// was scanned and with a price typed or none, or its window refused when it is made.
enum class PadEnd { Quit, TypedThenQuit, NotMade };
PadEnd g_padEnd = PadEnd::Quit;
_bstr_t g_scannedDuringThePad;
const int kQuitCode = 7;
void QuitThePad()
{
    // A hook procedure: nothing may leave it (the scan then shows as not dropped).
    try {
        g_screen->OnBarcode(g_scannedDuringThePad, ToolkitUnknownPtr());
    } catch (...) {
    }
    if (g_padEnd == PadEnd::TypedThenQuit)
        ::PostMessageA(g_priceDialog, WM_COMMAND, IDC_KEY_5, 0);
    ::PostQuitMessage(kQuitCode);
}
LRESULT CALLBACK RefuseThePad(int code, WPARAM wParam, LPARAM lParam)
{
    // The screen is a child: the one top-level dialog made during a sale is the pad.
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* made = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        if (made->lpszClass == MAKEINTRESOURCEA(32770) && !(made->style & WS_CHILD))
            return 1;
    }
    return WatchPriceDialog(code, wParam, lParam);     // a pad made after all is quit, not waited on
}
}   // namespace

// Only the price dialog's OK sells its product. Ended otherwise, by key or by scan, it stores
// nothing, opens no receipt and drops what was scanned meanwhile; a quit it met is left for
// the loop outside it.
TEST_F(RetailReceiptTest, APriceDialogEndedWithoutItsOkSellsNothing)
{
    ShowEmbedded();
    _IInventoryItemPtr priced;
    ASSERT_NE(nullptr, KeyOf(Priced, &priced));
    g_scannedDuringThePad = priced->GetCode();
    _IInventoryItemPtr product;
    ObjectButton* key = KeyOf(Unpriced, &product);
    ASSERT_NE(nullptr, key);
    const _bstr_t code = product->GetCode();
    const struct {
        const char* name;
        PadEnd end;
        bool byKey;
    } cases[] = {
        { "quit, nothing typed, by key", PadEnd::Quit, true },
        { "quit after 5 typed, by scan", PadEnd::TypedThenQuit, false },
        { "quit after 5 typed, by key", PadEnd::TypedThenQuit, true },
        { "not made, by scan", PadEnd::NotMade, false },
        { "not made, by key", PadEnd::NotMade, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StoredRows before;
        g_screen = &m_dlg;
        g_priceDialog = nullptr;
        g_padEnd = c.end;
        g_atPriceDialog = QuitThePad;
        g_hook = ::SetWindowsHookExA(WH_CBT, c.end == PadEnd::NotMade ? RefuseThePad : WatchPriceDialog, nullptr,
                                     ::GetCurrentThreadId());
        if (c.byKey)
            ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
        else
            m_dlg.OnBarcode(code, ToolkitUnknownPtr());
        ::UnhookWindowsHookEx(g_hook);
        MSG quit = {};
        const bool quitLeft = ::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(c.end != PadEnd::NotMade, g_priceDialog != nullptr) << "the pad was shown";
        EXPECT_EQ(c.end != PadEnd::NotMade, quitLeft);
        if (quitLeft) {
            EXPECT_EQ(static_cast<WPARAM>(kQuitCode), quit.wParam);
        }
        Pump();
        EXPECT_FALSE(m_dlg.m_receipt);
        EXPECT_EQ(0, m_dlg.m_list->GetRowCount());
        EXPECT_EQ(std::vector<std::wstring>(), StoredRows().ChangedTables(before));
    }
    // The next scan sells its one line: nothing scanned during a pad was kept for it.
    m_dlg.OnBarcode(g_scannedDuringThePad, ToolkitUnknownPtr());
    EXPECT_EQ(1, m_dlg.m_list->GetRowCount());
}

TEST_F(RetailReceiptTest, DestroyDeletesTheOpenReceiptAndAShowAgainStartsClean)
{
    ShowEmbedded();
    const size_t decoders = m_dlg.m_decoders.size();
    EXPECT_GT(decoders, 0u);
    ASSERT_TRUE(SellOnePricedProduct());
    Journal journal;
    m_dlg.DestroyWindow();
    EXPECT_FALSE(m_dlg.m_receipt);
    EXPECT_FALSE(m_dlg.m_barcodeSource);
    const auto deletes = journal.Calls("RetailReceipt::Delete");
    EXPECT_EQ(1u, deletes.size()) << ::testing::PrintToString(journal.Calls());

    // The window made again: the same decoders once, the list's columns defined anew.
    ShowEmbedded();
    EXPECT_EQ(decoders, m_dlg.m_decoders.size());
    for (const auto& d : m_dlg.m_decoders)
        EXPECT_TRUE(d.second);
    EXPECT_EQ(1, m_dlg.m_list.m_columnsDefined);
    ASSERT_TRUE(SellOnePricedProduct());
    EXPECT_EQ(1, m_dlg.m_list->GetRowCount());
}

TEST_F(RetailReceiptTest, KeypadEntryChangeAndTotalAlternate)
{
    ShowEmbedded();
    const HWND display = ::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY);
    char separator[8] = "";
    ::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SMONDECIMALSEP, separator, sizeof separator);
    for (UINT id : { IDC_KEY_9, IDC_KEY_CLEAR, IDC_KEY_1, IDC_KEY_2, IDC_KEY_POINT, IDC_KEY_5 })
        Click(id);
    EXPECT_EQ(std::string("12") + separator[0] + "5", WindowText(display));

    _IInventoryItemPtr product;
    ObjectButton* key = KeyOf(Priced, &product);
    ASSERT_NE(nullptr, key);
    Click(IDC_KEY_CLEAR);
    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    ASSERT_TRUE(m_dlg.m_receipt);
    const double total = m_dlg.m_receipt->GetTotal(1) + m_dlg.m_receipt->GetAdjustment();

    // Nothing typed: the total key changes nothing.
    Click(IDC_TOTAL);
    EXPECT_EQ(Greek(total), WindowText(display));
    EXPECT_EQ(0.0, m_dlg.m_changeShown);

    // 50 tendered: the change, then the total again.
    Click(IDC_KEY_5);
    Click(IDC_KEY_0);
    Click(IDC_TOTAL);
    EXPECT_EQ(Greek(50.0 - total), WindowText(display));
    EXPECT_EQ(1.0, m_dlg.m_changeShown);
    Click(IDC_TOTAL);
    EXPECT_EQ(Greek(total), WindowText(display));
    EXPECT_EQ(0.0, m_dlg.m_changeShown);

    // An entry far longer than the parser reads: the sale takes its leading number.
    for (int i = 0; i < 300; ++i)
        Click(IDC_KEY_1);
    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    EXPECT_EQ(2, m_dlg.m_list->GetRowCount());
    WriteWindowPng(m_host.frame, "tillora-receipt-change.png");
}

// A shop whose set-up ran but that has no data yet: no settings, no catalogue.
class EmptyShopReceiptTest : public RetailReceiptTest {
protected:
    EmptyShopReceiptTest() { m_seeded = false; }
};

TEST_F(EmptyShopReceiptTest, StartsWithoutSettingsAndFillsRowsWithoutTheSecondAmount)
{
    ShowEmbedded();
    EXPECT_FALSE(m_dlg.m_settings);
    EXPECT_FALSE(m_dlg.m_barcodeSource);
    EXPECT_EQ(0u, m_dlg.m_buttonArea.GetButtonCount());

    ReceiptLineHolder line(CLSID_ReceiptLine, nullptr, CLSCTX_ALL);
    line->SetName(L"CAFE");
    line->SetQuantity(2.0);
    line->SetPrice(2.5);
    HideEventRow row;
    EXPECT_EQ(2, m_dlg.m_list.FillRow(_IPersistentObjectPtr(line), &row));
    ASSERT_EQ(1, m_dlg.m_list->GetRowCount());
    EXPECT_DOUBLE_EQ(line->GetAmount(0), static_cast<double>(_variant_t(row->GetCell(2)->GetValue())));

    // A row callback of another list does nothing.
    int columns = 0;
    HideEventRow other;
    EXPECT_EQ(0, m_dlg.FillListRow(_IObjectListCtrlPtr(), &columns, _IPersistentObjectPtr(line), &other));
    EXPECT_EQ(0, columns);
    EXPECT_EQ(1, m_dlg.m_list->GetRowCount());
}

TEST_F(RetailReceiptTest, SelectionKeysMoveThroughTheRowsAndStopAtTheEnds)
{
    ShowEmbedded();
    ASSERT_TRUE(SellOnePricedProduct());
    ASSERT_TRUE(SellOnePricedProduct());
    ASSERT_EQ(2, m_dlg.m_list->GetRowCount());
    m_dlg.m_list->SelectRow(-1);

    auto selected = [&]() {
        _IItemCollectionPtr rows = m_dlg.m_list->GetSelectedRows();
        if (rows->GetCount() == 0)
            return -1L;
        ReceiptUnknown object = rows->Item(1);
        for (long j = 0; j < m_dlg.m_list->GetRowCount(); ++j) {
            _IObjectListEventPtr row = _IObjectListEventPtr::QueryFrom(m_dlg.m_list->GetRow(j).GetInterfacePtr());
            if (ReceiptUnknown(row->GetObject()).GetInterfacePtr() == object.GetInterfacePtr())
                return j;
        }
        return -2L;
    };
    const struct { UINT key; long row; } steps[] = {
        { IDC_SELECT_NEXT, 0 }, { IDC_SELECT_NEXT, 1 }, { IDC_SELECT_NEXT, 1 },
        { IDC_SELECT_PREVIOUS, 0 }, { IDC_SELECT_PREVIOUS, 0 },
    };
    for (const auto& s : steps) {
        Click(s.key);
        EXPECT_EQ(s.row, selected()) << "after key " << s.key;
    }
}

namespace {
const char kSettings[] = "Software\\ToskelSoftware\\Parvanel\\Settings";

// The shop's total limit as a test sets it; put back as it was afterwards.
class TotalLimitValue {
public:
    TotalLimitValue()
    {
        ::RegCreateKeyExA(HKEY_CURRENT_USER, kSettings, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
        m_size = sizeof m_saved;
        m_had = ::RegQueryValueExA(m_key, "MaximumTotalInRetail", nullptr, &m_type, m_saved, &m_size) == ERROR_SUCCESS;
    }
    ~TotalLimitValue()
    {
        if (m_had)
            ::RegSetValueExA(m_key, "MaximumTotalInRetail", 0, m_type, m_saved, m_size);
        else
            ::RegDeleteValueA(m_key, "MaximumTotalInRetail");
        ::RegCloseKey(m_key);
    }
    void Set(DWORD value) { ::RegSetValueExA(m_key, "MaximumTotalInRetail", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value); }
    void SetText(const char* text) { ::RegSetValueExA(m_key, "MaximumTotalInRetail", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1)); }
    void Remove() { ::RegDeleteValueA(m_key, "MaximumTotalInRetail"); }
    // The type and the DWORD read now; type 0 when absent.
    DWORD Type(DWORD* value = nullptr) const
    {
        DWORD type = 0, v = 0, size = sizeof v;
        BYTE data[256];
        DWORD dataSize = sizeof data;
        if (::RegQueryValueExA(m_key, "MaximumTotalInRetail", nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            return 0;
        if (value && type == REG_DWORD) {
            std::memcpy(&v, data, size);
            *value = v;
        }
        return type;
    }

private:
    HKEY m_key = nullptr;
    BYTE m_saved[256];
    DWORD m_size = 0, m_type = 0;
    bool m_had = false;
};
}   // namespace

TEST_F(RetailReceiptTest, OkIssuesADocumentWithinTheTotalLimit)
{
    TotalLimitValue limit;
    ShowEmbedded();
    ASSERT_TRUE(SellOnePricedProduct());
    const double total = m_dlg.m_receipt->GetTotal(1) + m_dlg.m_receipt->GetAdjustment();

    // Above the limit: the box, the receipt stays open.
    limit.Set(static_cast<DWORD>(total) > 1 ? static_cast<DWORD>(total) - 1 : 0);
    {
        AfxMessageBoxRecorder boxes(IDOK);
        Click(IDOK);
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ(CString("MaximumTotal"), boxes.Boxes()[0].text);
    }
    EXPECT_TRUE(m_dlg.m_receipt);

    // A limit of another type is the shop's: not overwritten, and no limit.
    limit.SetText("abc");
    Journal journal;
    _IObjectListEventPtr row = _IObjectListEventPtr::QueryFrom(m_dlg.m_list->GetRow(0).GetInterfacePtr());
    _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(row->GetObject().GetInterfacePtr());
    Click(IDOK);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), limit.Type());
    EXPECT_FALSE(m_dlg.m_receipt);
    ASSERT_TRUE(m_dlg.m_document);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_dlg.m_hWnd, IDC_TOTAL)));
    EXPECT_EQ(1u, journal.Calls("DocumentIssuer::Issue").size()) << ::testing::PrintToString(journal.Calls());
    EXPECT_EQ(1, m_dlg.m_document->GetLines()->GetCount());

    // The closed receipt's line is still shown; the quantity keys leave it alone.
    ASSERT_EQ(1, m_dlg.m_list->GetRowCount());
    m_dlg.m_list->SelectRow(0);
    Click(IDC_QUANTITY_UP);
    Click(IDC_QUANTITY_DOWN);
    EXPECT_EQ(1.0, line->GetQuantity());
    EXPECT_EQ(1, m_dlg.m_list->GetRowCount());

    // A missing limit is written as 0 by the next OK.
    limit.Remove();
    ASSERT_TRUE(SellOnePricedProduct());
    Click(IDOK);
    DWORD value = 99;
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), limit.Type(&value));
    EXPECT_EQ(0u, value);
    EXPECT_FALSE(m_dlg.m_receipt);
}

// The no-document key as the cashier last left it decides OK, whatever sold after it was
// touched: a product key reads the screen's controls, a scan writes them.
TEST_F(RetailReceiptTest, TheNoDocumentKeyAsLastLeftDecidesOk)
{
    const long kIssued = 3;     // SalesDocument.Status of an issued document
    ShowEmbedded();
    _IInventoryItemPtr product;
    ObjectButton* key = KeyOf(Priced, &product);
    ASSERT_NE(nullptr, key);
    const _bstr_t code = product->GetCode();
    const HWND noDocument = ::GetDlgItem(m_dlg.m_hWnd, IDC_NO_DOCUMENT);
    enum Touch { Toggle, Key, Scan };
    const struct {
        const char* name;
        std::vector<Touch> touches;
        size_t issued;
    } cases[] = {
        { "ticked, scanned", { Toggle, Scan }, 0 },
        { "ticked, key", { Toggle, Key }, 0 },
        { "ticked, key, unticked, scanned", { Toggle, Key, Toggle, Scan }, 1 },
        { "ticked, scanned, unticked, key", { Toggle, Scan, Toggle, Key }, 1 },
        { "ticked, scanned, unticked, scanned", { Toggle, Scan, Toggle, Scan }, 1 },
        { "ticked, key, unticked, key", { Toggle, Key, Toggle, Key }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StoredRows before;
        bool ticked = false;
        for (Touch touch : c.touches) {
            if (touch == Toggle) {
                ::SendMessageA(noDocument, BM_CLICK, 0, 0);
                ticked = !ticked;
            } else if (touch == Key) {
                ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
            } else {
                m_dlg.OnBarcode(code, ToolkitUnknownPtr());
            }
            EXPECT_EQ(ticked ? 1 : 0, m_dlg.m_noDocumentButton.GetCheckState()) << "after touch " << touch;
        }
        ASSERT_TRUE(m_dlg.m_receipt);
        Click(IDOK);
        EXPECT_FALSE(m_dlg.m_receipt);
        const std::vector<host::FieldValues> documents = StoredRows().NewRows(before, L"SalesDocument");
        EXPECT_EQ(c.issued, documents.size());
        for (const host::FieldValues& d : documents)
            EXPECT_EQ(kIssued, StoredRows::Number(d, L"Status"));
        EXPECT_EQ(0, m_dlg.m_noDocumentButton.GetCheckState()) << "OK leaves the key unticked";
    }
}

TEST_F(RetailReceiptTest, CancelDeletesTheReceiptAndParkThenADigitMakesADocument)
{
    ShowEmbedded();
    ObjectButton* key = nullptr;
    ASSERT_TRUE(SellOnePricedProduct(nullptr, &key));
    {
        Journal journal;
        Click(IDCANCEL);
        EXPECT_EQ(1u, journal.Calls("RetailReceipt::Delete").size());
    }
    EXPECT_FALSE(m_dlg.m_receipt);
    EXPECT_TRUE(::IsWindow(m_dlg.m_hWnd));
    EXPECT_EQ(0, m_dlg.m_list->GetRowCount());

    // Park and recall: the same receipt with its line.
    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    IUnknown* open = ReceiptUnknown(m_dlg.m_receipt.GetInterfacePtr()).GetInterfacePtr();
    Click(IDC_PARK);
    EXPECT_FALSE(m_dlg.m_receipt);
    EXPECT_TRUE(m_dlg.m_parkedReceipt);
    EXPECT_EQ(0, m_dlg.m_list->GetRowCount());
    Click(IDC_PARK);
    ASSERT_TRUE(m_dlg.m_receipt);
    EXPECT_EQ(open, ReceiptUnknown(m_dlg.m_receipt.GetInterfacePtr()).GetInterfacePtr());
    EXPECT_EQ(1, m_dlg.m_list->GetRowCount());
    EXPECT_EQ("CL", WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_PARK)));

    // Park, then a digit: the parked receipt becomes a document that is not issued.
    Click(IDC_PARK);
    Journal journal;
    Click(IDC_KEY_3);
    EXPECT_FALSE(m_dlg.m_parkedReceipt);
    EXPECT_EQ(1u, journal.Calls("SalesDocument::Complete").size()) << ::testing::PrintToString(journal.Calls());
    EXPECT_TRUE(journal.Calls("DocumentIssuer::Issue").empty());
    EXPECT_EQ("3", WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY)));
}

TEST_F(RetailReceiptTest, ProductKeysFollowTheSortSetting)
{
    HKEY settings = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\ToskelSoftware\\Parvanel\\Settings", 0,
                                               nullptr, 0, KEY_ALL_ACCESS, nullptr, &settings, nullptr));
    ShowEmbedded();
    auto sorted = [&](DWORD byName) {
        ::RegSetValueExA(settings, "TouchSortName", 0, REG_DWORD, reinterpret_cast<BYTE*>(&byName), sizeof byName);
        ChooseCategoryWithProducts();
        m_dlg.OnCategorySelected();     // the same node again changes no selection
        std::vector<std::string> keys;
        for (const ButtonAreaObject& p : m_dlg.m_products) {
            _IInventoryItemPtr item = _IInventoryItemPtr::QueryFrom(p.GetInterfacePtr());
            keys.push_back(byName ? std::string(static_cast<const char*>(_IPersistentObjectPtr::QueryFrom(p.GetInterfacePtr())->GetName()))
                                  : std::string(static_cast<const char*>(item->GetCode())));
        }
        return keys;
    };
    const std::vector<std::string> byName = sorted(1);
    ASSERT_GT(byName.size(), 1u);
    for (size_t i = 1; i < byName.size(); ++i)
        EXPECT_LE(std::strcmp(byName[i - 1].c_str(), byName[i].c_str()), 0) << byName[i - 1] << " / " << byName[i];
    const std::vector<std::string> byCode = sorted(0);
    for (size_t i = 1; i < byCode.size(); ++i)
        EXPECT_LE(std::atol(byCode[i - 1].c_str()), std::atol(byCode[i].c_str()));
    ::RegDeleteValueA(settings, "TouchSortName");
    ::RegCloseKey(settings);
}

TEST_F(RetailReceiptTest, DeletingTheScreenWithItsWindowRunsItsCleanUp)
{
    auto* screen = new RetailReceiptDlg;
    screen->m_handler = &m_owner;
    screen->Show(ReceiptUnknown(), static_cast<long>(reinterpret_cast<LONG_PTR>(m_host.frame)), 0);
    ASSERT_TRUE(::IsWindow(screen->m_hWnd));
    Pump();
    // A line sold on it through its own tree and keys.
    _IComponentPtr root = _IComponentPtr::QueryFrom(screen->m_itemSource->GetCategoryRoot().GetInterfacePtr());
    _IObjectCollectionPtr children = root->GetChildren();
    ObjectButton* key = nullptr;
    for (long i = 1; i <= children->GetCount() && !key; ++i) {
        screen->m_tree->SelectObject(children->Item(i).GetInterfacePtr());
        Pump();
        for (size_t k = 0; k < screen->m_products.size() && !key; ++k)
            if (_IInventoryItemPtr::QueryFrom(screen->m_products[k].GetInterfacePtr())->GetPrice() > 0.0)
                key = screen->m_buttonArea.GetButton(static_cast<int>(k));
    }
    ASSERT_NE(nullptr, key);
    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    ASSERT_TRUE(screen->m_receipt);
    const HWND window = screen->m_hWnd;
    Journal journal;
    delete screen;
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(1u, journal.Calls("RetailReceipt::Delete").size()) << ::testing::PrintToString(journal.Calls());
}

// Scanned codes: a product's own barcode sells one; blanks, unknown codes, codes with a quote
// and codes with blanks around (looked up as delivered) change nothing and raise nothing.
TEST_F(RetailReceiptTest, ScannedBarcodeSellsTheProduct)
{
    ShowEmbedded();
    for (const char* ignored : {"", "   ", "0000000000000", "5201234001015' OR '1'='1", "no'such", " 5201234001015 "}) {
        EXPECT_NO_THROW(m_dlg.OnBarcode(_bstr_t(ignored), ToolkitUnknownPtr())) << ignored;
        EXPECT_FALSE(m_dlg.m_receipt) << ignored;
        EXPECT_EQ(0, m_dlg.m_list->GetRowCount()) << ignored;
    }

    m_dlg.OnBarcode(_bstr_t("5201234001015"), ToolkitUnknownPtr());
    ASSERT_TRUE(m_dlg.m_receipt);
    ASSERT_EQ(1, m_dlg.m_list->GetRowCount());
    _IReceiptLinePtr line = LineOfRow(m_dlg, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(1.0, line->GetQuantity());
    EXPECT_GT(line->GetPrice(), 0.0);
    EXPECT_FALSE(m_dlg.m_typing);

    // Typed 3 before the scan: the typed quantity.
    ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, IDC_KEY_3, 0);
    m_dlg.OnBarcode(_bstr_t("5201234001015"), ToolkitUnknownPtr());
    ASSERT_EQ(2, m_dlg.m_list->GetRowCount());
    EXPECT_EQ(3.0, LineOfRow(m_dlg, 1)->GetQuantity());
}

// The screen takes the class objects of what a line makes once per receipt: a pole display
// registered while a receipt is open serves from the next receipt on (the sale goes on while it
// fails), and once it is revoked the host's own serves again.
TEST_F(RetailReceiptTest, AClassRegisteredDuringAReceiptServesFromTheNextReceiptOn)
{
    ShowEmbedded();
    const _bstr_t coffee("5201234001015");
    const size_t poleShown[] = {1, 1, 0, 1};   // per scan: the host's pole display showed the line
    for (size_t scan = 0; scan < 4; ++scan) {
        SCOPED_TRACE(scan);
        std::unique_ptr<FailingClass> failingPole;
        if (scan == 1 || scan == 2)
            failingPole.reset(new FailingClass(CLSID_CustomerDisplay, E_ACCESSDENIED));
        if (scan >= 2)
            Click(IDCANCEL);   // a new receipt for this scan
        Journal journal;
        m_dlg.OnBarcode(coffee, ToolkitUnknownPtr());
        EXPECT_EQ(poleShown[scan], journal.Calls("CustomerDisplay::ShowText").size());
        EXPECT_EQ(scan < 2 ? static_cast<long>(scan) + 1 : 1, m_dlg.m_list->GetRowCount()) << "the sale goes on";
    }
}

// Shop labels go through the decoders: a weighed label sells its weight, a priced label the
// quantity its amount buys; the close command (blanks around it too) ends the receipt as OK.
TEST_F(RetailReceiptTest, LabelsAreDecodedAndTheCommandCodeClosesTheReceipt)
{
    TotalLimitValue limit;
    limit.Remove();
    ShowEmbedded();
    ASSERT_GE(m_dlg.m_decoders.size(), 2u);
    struct Label {
        const char* code;
        const char* product;
        double quantity;
        double amount;  // 0: not a priced label
    } labels[] = {
        {"2100301007505", "301", 0.750, 0.0},
        // 6,37 on the label, feta at 9,60 on the shelf: the line charges what the label says.
        {"2200303006374", "303", 6.37 / 9.60, 6.37},
    };
    long rows = 0;
    for (const Label& l : labels) {
        SCOPED_TRACE(l.code);
        m_dlg.OnBarcode(_bstr_t(l.code), ToolkitUnknownPtr());
        ASSERT_EQ(++rows, m_dlg.m_list->GetRowCount());
        _IReceiptLinePtr line = LineOfRow(m_dlg, rows - 1);
        ASSERT_TRUE(line);
        EXPECT_NEAR(l.quantity, line->GetQuantity(), 1e-9);
        if (l.amount != 0.0) {
            EXPECT_DOUBLE_EQ(l.amount, line->GetAmount(0));
        }
        _IInventoryItemPtr item = _IInventoryItemPtr::QueryFrom(line->GetItem().GetInterfacePtr());
        ASSERT_TRUE(item);
        EXPECT_STREQ(l.product, static_cast<const char*>(item->GetCode()));
    }
    ASSERT_TRUE(m_dlg.m_receipt);
    m_dlg.OnBarcode(_bstr_t(" 2594DOJ83876\t"), ToolkitUnknownPtr());
    EXPECT_FALSE(m_dlg.m_receipt);
    ASSERT_TRUE(m_dlg.m_document);
    EXPECT_EQ(2, m_dlg.m_document->GetLines()->GetCount());
    // Another case is no command: looked up, found nothing.
    m_dlg.OnBarcode(_bstr_t("2594doj83876"), ToolkitUnknownPtr());
    EXPECT_FALSE(m_dlg.m_receipt);
}

// The COM object as the host drives it: shown embedded through _IDialog, then a scan through
// _IBarcodeClient puts the product's line on the screen.
TEST_F(RetailReceiptTest, TheComObjectShowsEmbeddedAndSellsAScan)
{
    IUnknown* object = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID__RetailReceiptDlg, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void**>(&object)));
    _IDialog* dialog = nullptr;
    _IGuestView* view = nullptr;
    _IBarcodeClient* scanner = nullptr;
    ASSERT_EQ(S_OK, object->QueryInterface(IID__IDialog, reinterpret_cast<void**>(&dialog)));
    ASSERT_EQ(S_OK, object->QueryInterface(IID__IGuestView, reinterpret_cast<void**>(&view)));
    ASSERT_EQ(S_OK, object->QueryInterface(IID__IBarcodeClient, reinterpret_cast<void**>(&scanner)));

    long result = 7;
    EXPECT_EQ(S_OK, dialog->Show(nullptr, static_cast<long>(reinterpret_cast<LONG_PTR>(m_host.frame)), 0, &result));
    EXPECT_EQ(0, result);
    Pump();
    const HWND screen = ::GetWindow(m_host.frame, GW_CHILD);
    ASSERT_NE(nullptr, screen);
    EXPECT_TRUE(::IsWindowVisible(screen));
    long flag = 0, cx = 0, cy = 0;
    EXPECT_EQ(S_OK, view->GetGuestFlag(&flag));
    EXPECT_EQ(1, flag);
    EXPECT_EQ(S_OK, view->GetClientSize(&cx, &cy));
    EXPECT_GT(cx, 0);
    EXPECT_GT(cy, 0);
    const std::string before = WindowText(::GetDlgItem(screen, IDC_DISPLAY));

    BSTR code = SysAllocString(L"5201234001015");
    EXPECT_EQ(S_OK, scanner->OnBarcodeScanned(code, nullptr));
    SysFreeString(code);
    Pump();
    // One line: the display shows the new total, which is more than nothing.
    const std::string after = WindowText(::GetDlgItem(screen, IDC_DISPLAY));
    EXPECT_NE(before, after);
    EXPECT_FALSE(after.empty());
    EXPECT_NE("0", after);
    WriteWindowPng(m_host.frame, "tillora-receipt-scan.png");

    // The window's end drops the barcode subscription, which holds the object.
    ::DestroyWindow(screen);
    scanner->Release();
    view->Release();
    dialog->Release();
    object->Release();
}

// A window that shows nothing of the screen is no host window: Show raises, directly and
// through the object's _IDialog, and no screen is there.
TEST_F(RetailReceiptTest, ShowIntoAWindowThatIsGoneFails)
{
    HWND gone = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::DestroyWindow(gone);
    const long parent = static_cast<long>(reinterpret_cast<LONG_PTR>(gone));
    EXPECT_THROW(m_dlg.Show(ReceiptUnknown(), parent, 0), _com_error);
    EXPECT_EQ(nullptr, m_dlg.m_hWnd);

    _IDialogPtr dialog(CLSID__RetailReceiptDlg, nullptr, CLSCTX_INPROC_SERVER);
    ASSERT_TRUE(dialog);
    long result = 7;
    EXPECT_TRUE(FAILED(dialog.GetInterfacePtr()->Show(nullptr, parent, 0, &result)));
    EXPECT_EQ(nullptr, ::GetWindow(m_host.frame, GW_CHILD));
}

// Counts the access violations raised on this process's threads while it lives, also those
// that the system swallows around a window procedure.
class AccessViolations {
public:
    AccessViolations() : m_handler(::AddVectoredExceptionHandler(1, &Count)) { s_count = 0; }
    ~AccessViolations() { ::RemoveVectoredExceptionHandler(m_handler); }
    AccessViolations(const AccessViolations&) = delete;
    AccessViolations& operator=(const AccessViolations&) = delete;
    long Raised() const { return s_count; }

private:
    static LONG CALLBACK Count(EXCEPTION_POINTERS* e)
    {
        if (e->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
            ++s_count;
        return EXCEPTION_CONTINUE_SEARCH;
    }
    static inline long s_count = 0;
    void* m_handler;
};

// The object as the host lets it go, with the telephone taking or refusing the subscription
// and the scanner on or off (then no subscription holds the object): released only, or its
// window destroyed first. Either way the window goes, and its destruction calls nothing of an
// object already deleted, no scan reaches it any more, and the object is gone (the module can
// unload).
TEST_F(RetailReceiptTest, TheComObjectAndItsWindowGoInEveryClosingOrder)
{
    typedef HRESULT(STDAPICALLTYPE * CanUnload)();
    const struct {
        const char* what;
        DWORD telephone;    // the telephone's answer to a subscription
        long scanner;       // the shop's "BarcodeEnabled"
        bool destroyFirst;
    } cases[] = {
        { "released only, telephone subscribed", S_OK, 1, false },
        { "released only, telephone refusing", static_cast<DWORD>(E_FAIL), 1, false },
        { "destroyed, then released, telephone refusing", static_cast<DWORD>(E_FAIL), 1, true },
        { "released only, scanner off, telephone refusing", static_cast<DWORD>(E_FAIL), 0, false },
        { "destroyed, then released, scanner off, telephone refusing", static_cast<DWORD>(E_FAIL), 0, true },
    };
    _IBarcodeSourcePtr scanner(CLSID_BarcodeSource, nullptr, CLSCTX_ALL);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::SwitchValue telephone(L"Software\\ToskelSoftware\\Parvanel\\Callisk", L"AdviseResult",
                                           c.telephone);
        SetBarcodeEnabled(c.scanner);
        IUnknown* object = nullptr;
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID__RetailReceiptDlg, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                         reinterpret_cast<void**>(&object)));
        _IDialog* dialog = nullptr;
        ASSERT_EQ(S_OK, object->QueryInterface(IID__IDialog, reinterpret_cast<void**>(&dialog)));
        long result = 7;
        ASSERT_EQ(S_OK, dialog->Show(nullptr, static_cast<long>(reinterpret_cast<LONG_PTR>(m_host.frame)), 0, &result));
        Pump();
        const HWND screen = ::GetWindow(m_host.frame, GW_CHILD);
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(c.scanner, scanner->Scan(L"5201234001015"));

        AccessViolations violations;
        if (c.destroyFirst)
            ::DestroyWindow(screen);
        dialog->Release();
        object->Release();
        Pump();
        EXPECT_EQ(0, violations.Raised());
        EXPECT_FALSE(::IsWindow(screen));
        EXPECT_EQ(0, scanner->Scan(L"5201234001015"));
        HMODULE module = ::GetModuleHandleA("Tillora.dll");
        ASSERT_NE(nullptr, module);
        CanUnload canUnload = reinterpret_cast<CanUnload>(reinterpret_cast<void*>(::GetProcAddress(module, "DllCanUnloadNow")));
        ASSERT_NE(nullptr, canUnload);
        EXPECT_EQ(S_OK, canUnload());
    }
}

// A typed 0 or a lone separator is no quantity: a product key and a scan sell nothing, and the
// entry stays for the cashier to correct; a quantity typed then sells.
TEST_F(RetailReceiptTest, ATypedZeroOrALoneSeparatorSellsNothing)
{
    ShowEmbedded();
    ASSERT_GT(ChooseCategoryWithProducts(), 0);
    _IInventoryItemPtr product;
    ObjectButton* key = PricedProductKey(&product);
    ASSERT_NE(nullptr, key);
    const _bstr_t code = product->GetCode();
    const HWND display = ::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY);
    const std::vector<std::vector<WPARAM>> entries = {
        { IDC_KEY_0 }, { IDC_KEY_POINT }, { IDC_KEY_0, IDC_KEY_POINT, IDC_KEY_0 },
    };
    for (const std::vector<WPARAM>& keys : entries) {
        for (bool byKey : { true, false }) {
            ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, IDC_KEY_CLEAR, 0);
            for (WPARAM k : keys)
                ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, k, 0);
            const std::string typed = WindowText(display);
            SCOPED_TRACE(typed + (byKey ? " and a key" : " and a scan"));
            if (byKey)
                ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
            else
                m_dlg.OnBarcode(code, ToolkitUnknownPtr());
            EXPECT_FALSE(m_dlg.m_receipt);
            EXPECT_EQ(0, m_dlg.m_list->GetRowCount());
            EXPECT_EQ(typed, WindowText(display));
        }
    }
    ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, IDC_KEY_CLEAR, 0);
    ::SendMessageA(m_dlg.m_hWnd, WM_COMMAND, IDC_KEY_2, 0);
    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    ASSERT_EQ(1, m_dlg.m_list->GetRowCount());
    EXPECT_EQ(2.0, LineOfRow(m_dlg, 0)->GetQuantity());
}

// Types a number on the keypad as the screen would show it, and answers the typed entry.
static std::string TypeNumber(HWND dlg, double value)
{
    static const UINT digits[] = { IDC_KEY_0, IDC_KEY_1, IDC_KEY_2, IDC_KEY_3, IDC_KEY_4,
                                   IDC_KEY_5, IDC_KEY_6, IDC_KEY_7, IDC_KEY_8, IDC_KEY_9 };
    const CString text = FormatLocaleNumber(value, -1);
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        ::SendMessageA(dlg, WM_COMMAND, c >= '0' && c <= '9' ? digits[c - '0'] : IDC_KEY_POINT, 0);
    }
    return WindowText(::GetDlgItem(dlg, IDC_DISPLAY));
}

TEST_F(RetailReceiptTest, DiscountKeysGiveSwitchAndCancelTheReceiptsDiscount)
{
    ShowEmbedded();
    ObjectButton* key = nullptr;
    ASSERT_TRUE(SellOnePricedProduct(nullptr, &key));
    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    const double gross = m_dlg.m_receipt->GetTotal(1);
    ASSERT_GT(gross, 3.0);

    // typed < 0: the key is pressed with nothing typed.
    const struct Step {
        UINT button; double typed; bool percentPressed; bool amountPressed; double percent; double amount;
    } steps[] = {
        { IDC_DISCOUNT_PERCENT, 10.0, true, false, 10.0, 0.0 },     // a percentage
        { IDC_DISCOUNT_AMOUNT, 2.0, false, true, 0.0, 2.0 },        // switched to an amount
        { IDC_DISCOUNT_AMOUNT, -1.0, false, false, 0.0, 0.0 },      // the pressed key again cancels it
        { IDC_DISCOUNT_AMOUNT, 2.5, false, true, 0.0, 2.5 },        // a decimal amount
        { IDC_DISCOUNT_PERCENT, 12.5, true, false, 12.5, 0.0 },     // switched to a decimal percentage
        { IDC_DISCOUNT_PERCENT, -1.0, false, false, 0.0, 0.0 },     // cancelled
    };
    for (const Step& step : steps) {
        const std::string name = (step.button == IDC_DISCOUNT_PERCENT ? "% " : "€ ") + std::to_string(step.typed);
        std::string typed;
        if (step.typed >= 0.0)
            typed = TypeNumber(m_dlg.m_hWnd, step.typed);
        Click(step.button);
        EXPECT_DOUBLE_EQ(step.percent, m_dlg.m_receipt->GetDiscountPercent()) << name;
        EXPECT_DOUBLE_EQ(step.amount, m_dlg.m_receipt->GetDiscountAmount()) << name;
        EXPECT_DOUBLE_EQ(step.percent, m_dlg.m_discountPercent) << name;
        EXPECT_DOUBLE_EQ(step.amount, m_dlg.m_discountAmount) << name;
        EXPECT_EQ(step.percentPressed ? 1 : 0, m_dlg.m_percentButton.GetCheckState()) << name;
        EXPECT_EQ(step.amountPressed ? 1 : 0, m_dlg.m_amountButton.GetCheckState()) << name;
        EXPECT_EQ(step.percentPressed ? typed + "%" : std::string("%"),
                  WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISCOUNT_PERCENT))) << name;
        EXPECT_EQ(step.amountPressed ? typed + "€" : std::string("€"),
                  WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISCOUNT_AMOUNT))) << name;
        // The display shows the discounted total; the entry was used up.
        const double net = gross * (1.0 - step.percent / 100.0) - step.amount;
        EXPECT_NEAR(net, m_dlg.m_receipt->GetTotal(1), 1e-9) << name;
        EXPECT_EQ(std::string(FormatLocaleNumber(net + m_dlg.m_receipt->GetAdjustment(), -1)),
                  WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY))) << name;
        EXPECT_FALSE(m_dlg.m_typing) << name;
    }
}

TEST_F(RetailReceiptTest, DiscountKeyWithoutEntryOrReceiptGivesNoDiscount)
{
    ShowEmbedded();
    // No receipt: nothing reaches a receipt and nothing is stored.
    TypeNumber(m_dlg.m_hWnd, 5.0);
    Click(IDC_DISCOUNT_PERCENT);
    EXPECT_FALSE(m_dlg.m_receipt);
    EXPECT_EQ(0.0, m_dlg.m_discountPercent);

    ASSERT_TRUE(SellOnePricedProduct());
    TypeNumber(m_dlg.m_hWnd, 3.0);
    Click(IDC_DISCOUNT_AMOUNT);
    ASSERT_DOUBLE_EQ(3.0, m_dlg.m_receipt->GetDiscountAmount());

    // "%" pressed with nothing typed: pressed with its plain sign; the amount is cleared on
    // the screen only.
    Click(IDC_DISCOUNT_PERCENT);
    EXPECT_EQ(1, m_dlg.m_percentButton.GetCheckState());
    EXPECT_EQ("%", WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISCOUNT_PERCENT)));
    EXPECT_EQ(0, m_dlg.m_amountButton.GetCheckState());
    EXPECT_EQ("€", WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISCOUNT_AMOUNT)));
    EXPECT_EQ(0.0, m_dlg.m_discountAmount);
    EXPECT_DOUBLE_EQ(3.0, m_dlg.m_receipt->GetDiscountAmount());
    EXPECT_DOUBLE_EQ(0.0, m_dlg.m_receipt->GetDiscountPercent());
    EXPECT_EQ(std::string(FormatLocaleNumber(m_dlg.m_receipt->GetTotal(1) + m_dlg.m_receipt->GetAdjustment(), -1)),
              WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY)));
}

// An icon's colour pixels, to compare icons by what they show.
static std::vector<DWORD> IconPixels(HICON icon)
{
    std::vector<DWORD> pixels;
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return pixels;
    BITMAP bm = {};
    if (info.hbmColor && ::GetObjectA(info.hbmColor, sizeof bm, &bm)) {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = bm.bmWidth;
        bi.bmiHeader.biHeight = -bm.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        pixels.resize(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
        HDC screen = ::GetDC(nullptr);
        ::GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, screen);
    }
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return pixels;
}

// Under Wine an icon loaded from a module's resources and destroyed leaves the module's name
// behind: keys that change face at every receipt must not load their icons anew each time.
// Each key shows the right face through a sale, a discount, parking and cancelling, and shows
// a face with the same icon each time.
TEST_F(RetailReceiptTest, KeysChangeFaceWithoutLoadingTheirIconsAgain)
{
    ShowEmbedded();
    std::map<int, std::vector<DWORD>> resource;
    for (int id : { IDI_CANCEL, IDI_CANCEL_PRESSED, IDI_CANCEL_RECEIPT, IDI_CANCEL_RECEIPT_PRESSED, IDI_CHECKED,
                    IDI_UNCHECKED }) {
        HICON icon = static_cast<HICON>(::LoadImageA(AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_GROUP_ICON),
                                                     MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
        resource[id] = IconPixels(icon);
        ASSERT_FALSE(resource[id].empty()) << id;
        ::DestroyIcon(icon);
    }
    ASSERT_NE(resource[IDI_CANCEL], resource[IDI_CANCEL_RECEIPT]);
    ASSERT_NE(resource[IDI_CHECKED], resource[IDI_UNCHECKED]);

    const struct Step {
        const char* name;
        int cancelHot, cancelRest, percent;
    } steps[] = {
        { "shown", IDI_CANCEL, IDI_CANCEL_PRESSED, IDI_UNCHECKED },
        { "sold", IDI_CANCEL_RECEIPT, IDI_CANCEL_RECEIPT_PRESSED, IDI_UNCHECKED },
        { "10 %", IDI_CANCEL_RECEIPT, IDI_CANCEL_RECEIPT_PRESSED, IDI_CHECKED },
        { "parked", IDI_CANCEL, IDI_CANCEL_PRESSED, IDI_UNCHECKED },
        { "recalled", IDI_CANCEL_RECEIPT, IDI_CANCEL_RECEIPT_PRESSED, IDI_CHECKED },
        { "cancelled", IDI_CANCEL, IDI_CANCEL_PRESSED, IDI_UNCHECKED },
        { "sold again", IDI_CANCEL_RECEIPT, IDI_CANCEL_RECEIPT_PRESSED, IDI_UNCHECKED },
        { "cancelled again", IDI_CANCEL, IDI_CANCEL_PRESSED, IDI_UNCHECKED },
    };
    std::map<int, HICON> firstShown;
    for (const Step& step : steps) {
        const std::string name = step.name;
        if (name == "sold" || name == "sold again") {
            ASSERT_TRUE(SellOnePricedProduct());
        } else if (name == "10 %") {
            TypeNumber(m_dlg.m_hWnd, 10.0);
            Click(IDC_DISCOUNT_PERCENT);
        } else if (name == "parked" || name == "recalled") {
            Click(IDC_PARK);
        } else if (name != "shown") {
            Click(IDCANCEL);
        }
        const struct Face {
            const CFlatButton& key;
            int image, id;
        } faces[] = { { m_dlg.m_cancelButton, 0, step.cancelHot },
                      { m_dlg.m_cancelButton, 1, step.cancelRest },
                      { m_dlg.m_percentButton, 0, step.percent } };
        for (const Face& face : faces) {
            const HICON icon = face.key.GetIconImage(face.image).icon;
            EXPECT_EQ(resource[face.id], IconPixels(icon)) << name << ": icon " << face.id;
            const HICON first = firstShown.emplace(face.id, icon).first->second;
            EXPECT_EQ(first, icon) << name << ": icon " << face.id << " loaded again";
        }
    }
}

TEST_F(RetailReceiptTest, ParkingRemembersOnlyTheDiscountStillGiven)
{
    ShowEmbedded();
    ASSERT_TRUE(SellOnePricedProduct());

    // A percentage given and cancelled: not pressed after the recall.
    TypeNumber(m_dlg.m_hWnd, 10.0);
    Click(IDC_DISCOUNT_PERCENT);
    Click(IDC_DISCOUNT_PERCENT);
    Click(IDC_PARK);
    Click(IDC_PARK);
    ASSERT_TRUE(m_dlg.m_receipt);
    EXPECT_EQ(0, m_dlg.m_percentButton.GetCheckState());
    EXPECT_EQ("%", WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISCOUNT_PERCENT)));

    // An amount given: pressed again, with its value, after the recall.
    const std::string typed = TypeNumber(m_dlg.m_hWnd, 1.5);
    Click(IDC_DISCOUNT_AMOUNT);
    Click(IDC_PARK);
    EXPECT_EQ(0, m_dlg.m_amountButton.GetCheckState());
    Click(IDC_PARK);
    ASSERT_TRUE(m_dlg.m_receipt);
    EXPECT_EQ(1, m_dlg.m_amountButton.GetCheckState());
    EXPECT_DOUBLE_EQ(1.5, m_dlg.m_discountAmount);
    EXPECT_DOUBLE_EQ(1.5, m_dlg.m_receipt->GetDiscountAmount());
    EXPECT_EQ(std::string(FormatLocaleNumber(1.5, -1)) + "€", WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISCOUNT_AMOUNT)));
}

// Notes whether a transaction of the shop was open while a message box was asked, then lets
// the hook before it answer.
class TransactionWhileAsking {
public:
    TransactionWhileAsking() { AfxSetMessageBoxHook(&Ask, this, &m_prevHook, &m_prevContext); }
    ~TransactionWhileAsking() { AfxSetMessageBoxHook(m_prevHook, m_prevContext); }
    bool Seen() const { return m_seen; }

private:
    static int Ask(void* context, LPCSTR text, LPCSTR caption, UINT type)
    {
        TransactionWhileAsking* self = static_cast<TransactionWhileAsking*>(context);
        self->m_seen = self->m_seen || shop::ShopTransaction::Active();
        return self->m_prevHook(self->m_prevContext, text, caption, type);
    }
    bool m_seen = false;
    AFX_MESSAGEBOX_HOOK m_prevHook = nullptr;
    void* m_prevContext = nullptr;
};

// A discount that would leave the customer less than nothing to pay is refused with a
// message, while no transaction of the shop waits on the cashier: the key stays released, the
// entry stays as typed, the receipt keeps what it had.
TEST_F(RetailReceiptTest, ADiscountAboveWhatIsPaidIsRefused)
{
    ShowEmbedded();
    ASSERT_TRUE(SellOnePricedProduct());
    const double total = m_dlg.m_receipt->GetTotal(0);
    ASSERT_GT(total, 1.0);

    const struct Step {
        UINT button; double typed; bool refused; double percent; double amount;
    } steps[] = {
        { IDC_DISCOUNT_PERCENT, 10.0, false, 10.0, 0.0 },
        { IDC_DISCOUNT_AMOUNT, total + 0.01, true, 10.0, 0.0 },     // the percentage stays
        { IDC_DISCOUNT_AMOUNT, total, false, 0.0, total },          // nothing left to pay
        { IDC_DISCOUNT_PERCENT, 100.5, true, 0.0, total },          // the amount stays
        { IDC_DISCOUNT_PERCENT, 100.0, false, 100.0, 0.0 },
    };
    AfxMessageBoxRecorder boxes;
    TransactionWhileAsking watch;
    size_t refusals = 0;
    for (const Step& step : steps) {
        const std::string name = (step.button == IDC_DISCOUNT_PERCENT ? "% " : "€ ") + std::to_string(step.typed);
        Click(IDC_KEY_CLEAR);
        const std::string typed = TypeNumber(m_dlg.m_hWnd, step.typed);
        Click(step.button);
        refusals += step.refused ? 1 : 0;
        ASSERT_EQ(refusals, boxes.Boxes().size()) << name;
        EXPECT_DOUBLE_EQ(step.percent, m_dlg.m_receipt->GetDiscountPercent()) << name;
        EXPECT_DOUBLE_EQ(step.amount, m_dlg.m_receipt->GetDiscountAmount()) << name;
        EXPECT_DOUBLE_EQ(step.percent, m_dlg.m_discountPercent) << name;
        EXPECT_DOUBLE_EQ(step.amount, m_dlg.m_discountAmount) << name;
        EXPECT_EQ(step.percent != 0.0 ? 1 : 0, m_dlg.m_percentButton.GetCheckState()) << name;
        EXPECT_EQ(step.amount != 0.0 ? 1 : 0, m_dlg.m_amountButton.GetCheckState()) << name;
        EXPECT_GE(m_dlg.m_receipt->GetTotal(1), 0.0) << name;
        EXPECT_EQ(step.refused, m_dlg.m_typing) << name;
        if (step.refused) {
            EXPECT_EQ(typed, WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY))) << name;
        }
    }
    EXPECT_EQ(CString("Η έκπτωση ξεπερνά το σύνολο"), boxes.Boxes().back().text);
    EXPECT_FALSE(watch.Seen());
}

namespace {

// A discount key's writes are one operation: when the receipt refuses one of them (the host
// fails the call), alone or with the rollback failing too, nothing of the key is stored, the
// receipt holds what it held, and the screen, also after parking and recalling, shows it.
// 10 % is given first.
struct RefusedDiscount {
    const char* name;
    const wchar_t* failing;     // the receipt's method that fails
    UINT button;                // pressed next
    double typed;               // typed before it; < 0: nothing
    bool rollbackFails;
};
void PrintTo(const RefusedDiscount& c, std::ostream* out)
{
    *out << c.name;
}
const RefusedDiscount kRefusedDiscounts[] = {
    { "amountWhileThePercentageStays", L"RetailReceipt::SetDiscountPercent", IDC_DISCOUNT_AMOUNT, 1.0, false },
    { "percentageNotCancelled", L"RetailReceipt::SetDiscountPercent", IDC_DISCOUNT_PERCENT, -1.0, false },
    { "amountRefusedAfterThePercentageWent", L"RetailReceipt::SetDiscountAmount", IDC_DISCOUNT_AMOUNT, 2.0, false },
    { "amountRefusedAndTheRollbackFails", L"RetailReceipt::SetDiscountAmount", IDC_DISCOUNT_AMOUNT, 2.0, true },
};

class RefusedDiscountTest : public ReceiptScreenFixture, public ::testing::WithParamInterface<RefusedDiscount> {
protected:
    void ExpectScreenAgreesWithTheReceipt(const char* when)
    {
        const double percent = m_dlg.m_receipt->GetDiscountPercent(), amount = m_dlg.m_receipt->GetDiscountAmount();
        EXPECT_DOUBLE_EQ(10.0, percent) << when;
        EXPECT_DOUBLE_EQ(0.0, amount) << when;
        EXPECT_DOUBLE_EQ(percent, m_dlg.m_discountPercent) << when;
        EXPECT_DOUBLE_EQ(amount, m_dlg.m_discountAmount) << when;
        EXPECT_EQ(amount != 0.0 ? 1 : 0, m_dlg.m_amountButton.GetCheckState()) << when;
        EXPECT_EQ(amount == 0.0 && percent != 0.0 ? 1 : 0, m_dlg.m_percentButton.GetCheckState()) << when;
        EXPECT_EQ(percent != 0.0 && amount == 0.0 ? std::string(FormatLocaleNumber(percent, -1)) + "%" : std::string("%"),
                  WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISCOUNT_PERCENT))) << when;
        EXPECT_EQ(std::string(FormatLocaleNumber(m_dlg.m_receipt->GetTotal(1) + m_dlg.m_receipt->GetAdjustment(), -1)),
                  WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY))) << when;
    }
};

}   // namespace

TEST_P(RefusedDiscountTest, NothingOfTheKeyIsKept)
{
    const RefusedDiscount& c = GetParam();
    ShowEmbedded();
    ASSERT_TRUE(SellOnePricedProduct());
    ASSERT_GE(m_dlg.m_receipt->GetTotal(0), 2.0);
    TypeNumber(m_dlg.m_hWnd, 10.0);
    Click(IDC_DISCOUNT_PERCENT);
    ASSERT_DOUBLE_EQ(10.0, m_dlg.m_receipt->GetDiscountPercent());
    const StoredRows before;
    AfxMessageBoxRecorder boxes;
    {
        ShopSwitch failure(c.failing, 0x80041234);
        AdoTestSwitches database;
        if (c.rollbackFails) {
            ASSERT_EQ(S_OK, database.FailNext(L"ROLLBACK", E_FAIL));
        }
        if (c.typed >= 0.0)
            TypeNumber(m_dlg.m_hWnd, c.typed);
        Click(c.button);
        database.Reset();
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(StoredRows().ChangedTables(before).empty());
    ExpectScreenAgreesWithTheReceipt("refused");
    Click(IDC_PARK);
    Click(IDC_PARK);
    ASSERT_TRUE(m_dlg.m_receipt);
    ExpectScreenAgreesWithTheReceipt("parked and recalled");
}

INSTANTIATE_TEST_SUITE_P(Receipt, RefusedDiscountTest, ::testing::ValuesIn(kRefusedDiscounts),
                         [](const ::testing::TestParamInfo<RefusedDiscount>& info) { return std::string(info.param.name); });
