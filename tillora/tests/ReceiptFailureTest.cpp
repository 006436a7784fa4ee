// The receipt screen when the sales floor fails under it (its test switches): closing, parking,
// the scale and the clean-up at destroy, each checked against the stored rows.
#include "DialogObjectLife.h"
#include "ReceiptScannerOwner.h"
#include "ReceiptScreenFixture.h"
#include "ReceiptStoredRows.h"

#include <AdoTestSwitches.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

using namespace receipt_screen;
using namespace tillora_test;

namespace {

const DWORD kFailure = 0x80041234;   // any failure the sales floor can answer

const long kIssued = 3;
const long kCompleted = 2;

// A host call that fails, alone or with the deletion of the document made so far (the
// screen's clean-up) failing as well.
struct FailureCase {
    const wchar_t* where;
    bool cleanUpFails;
    std::string Where() const { return std::string(where, where + std::wcslen(where)); }
    std::string Name() const { return Where() + (cleanUpFails ? " and the clean-up" : ""); }
};

std::vector<FailureCase> AloneAndWithTheCleanUp(std::initializer_list<const wchar_t*> failing)
{
    std::vector<FailureCase> cases;
    for (const wchar_t* where : failing)
        for (bool cleanUpFails : {false, true})
            cases.push_back({where, cleanUpFails});
    return cases;
}

class ReceiptFailureTest : public ReceiptScreenFixture {
protected:
    // A receipt with lines of two priced products.
    void SellTwoLines()
    {
        for (int i = 0; i < 2; ++i) {
            _IInventoryItemPtr product;
            ObjectButton* key = KeyOf(Priced, &product);
            ASSERT_NE(nullptr, key);
            ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
        }
        ASSERT_TRUE(m_dlg.m_receipt);
        ASSERT_EQ(2, m_dlg.m_list->GetRowCount());
    }

    static long StoredId(IUnknown* object)
    {
        return _IPersistentObjectPtr::QueryFrom(object)->GetIntOID();
    }
    static size_t RowsWith(const StoredRows& rows, const wchar_t* table, const wchar_t* column, long value)
    {
        size_t count = 0;
        for (const host::FieldValues& row : rows.Rows(table))
            count += StoredRows::Number(row, column) == value ? 1 : 0;
        return count;
    }
};

// A weighed product (its unit has decimals).
bool Weighed(_IInventoryItemPtr& p)
{
    _IItemUnitPtr unit = _IItemUnitPtr::QueryFrom(p->GetUnit().GetInterfacePtr());
    return p->GetPrice() > 0.0 && unit && unit->GetDecimals() > 0;
}
bool ByThePiece(_IInventoryItemPtr& p)
{
    return Priced(p) && !Weighed(p);
}

}   // namespace

// Whatever fails on the way to an issued document, alone or with the deletion of the document
// made so far failing too, no document is left and the receipt stays open; once the failure is
// gone, OK makes exactly one issued document.
TEST_F(ReceiptFailureTest, AFailureBeforeTheIssueLeavesNoDocumentAndTheReceiptOpen)
{
    ShowEmbedded();
    for (const FailureCase& c : AloneAndWithTheCleanUp({
             L"SalesDocument::Save",       // the document's first save
             L"SalesDocument::AddLine",    // a line's creation in the document
             L"SalesDocument::Prepare",
             L"SalesDocument::Complete",
             L"DocumentIssuer::Issue",
         })) {
        SCOPED_TRACE(c.Name());
        SellTwoLines();
        const long receipt = StoredId(m_dlg.m_receipt.GetInterfacePtr());
        const StoredRows before;
        {
            ShopSwitch failure(c.where, kFailure);
            ShopSwitch cleanUp(L"SalesDocument::Delete", c.cleanUpFails ? kFailure : 0);
            Journal journal;
            Click(IDOK);
            EXPECT_FALSE(journal.Lines(c.Where() + " -> ").empty()) << "the failure was not reached";
        }
        const StoredRows failed;
        EXPECT_TRUE(failed.NewRows(before, L"SalesDocument").empty());
        EXPECT_EQ(0u, failed.NewRows(before, L"ReceiptLine").size());
        EXPECT_TRUE(failed.NewRows(before, L"DocumentSeries").empty());  // no number taken
        ASSERT_TRUE(m_dlg.m_receipt);
        EXPECT_EQ(receipt, StoredId(m_dlg.m_receipt.GetInterfacePtr()));
        EXPECT_EQ(2, m_dlg.m_list->GetRowCount());
        EXPECT_FALSE(m_dlg.m_document);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_dlg.m_hWnd, IDC_TOTAL)));

        Click(IDOK);
        const StoredRows retried;
        const std::vector<host::FieldValues> documents = retried.NewRows(before, L"SalesDocument");
        ASSERT_EQ(1u, documents.size());
        EXPECT_EQ(kIssued, StoredRows::Number(documents[0], L"Status"));
        const long document = StoredRows::Number(documents[0], L"IntOID");
        EXPECT_EQ(2u, RowsWith(retried, L"ReceiptLine", L"DocumentID", document));
        EXPECT_FALSE(m_dlg.m_receipt);
        ASSERT_TRUE(m_dlg.m_document);
        EXPECT_EQ(document, StoredId(m_dlg.m_document.GetInterfacePtr()));
        m_dlg.m_document = nullptr;
    }
}

// The print comes after the document and its number were committed: a failing printer closes
// the sale all the same, with one issued document marked for reprinting, and OK again makes no
// second one.
TEST_F(ReceiptFailureTest, AFailingPrinterClosesTheSaleWithOneDocumentToReprint)
{
    ShowEmbedded();
    SellTwoLines();
    const StoredRows before;
    {
        ShopSwitch failure(L"DeviceDriver::PrintLine", kFailure);
        Journal journal;
        Click(IDOK);
        EXPECT_FALSE(journal.Lines("DeviceDriver::PrintLine -> 0x80041234").empty());
        // Calls are journalled as they return: the print ran once the issue had returned,
        // inside the commit of the sale's operation.
        const std::vector<std::string> calls = journal.Calls();
        const auto issue = std::find(calls.begin(), calls.end(), "DocumentIssuer::Issue");
        const auto print = std::find(calls.begin(), calls.end(), "DeviceDriver::PrintLine");
        const auto commit = std::find(calls.begin(), calls.end(), "ShopOperation::Commit");
        EXPECT_TRUE(issue < print && print < commit && commit != calls.end()) << "printed within the commit";
    }
    Click(IDOK);
    const std::vector<host::FieldValues> documents = StoredRows().NewRows(before, L"SalesDocument");
    ASSERT_EQ(1u, documents.size());
    EXPECT_EQ(kIssued, StoredRows::Number(documents[0], L"Status"));
    EXPECT_NE(0, StoredRows::Number(documents[0], L"Number"));
    EXPECT_EQ(1, StoredRows::Number(documents[0], L"Reprint"));
    EXPECT_FALSE(m_dlg.m_receipt);
    ASSERT_TRUE(m_dlg.m_document);
    m_dlg.m_document = nullptr;
}

// The document and its number commit together: when that commit fails, alone or with its
// rollback failing too, nothing is stored, no number is taken, nothing is printed and the
// receipt stays open; OK again closes it as the first number.
TEST_F(ReceiptFailureTest, AFailedCommitOfTheClosingKeepsNothingAndPrintsNothing)
{
    ShowEmbedded();
    SellTwoLines();
    const StoredRows before;
    for (bool rollbackFails : {false, true}) {
        SCOPED_TRACE(rollbackFails ? "the rollback failing too" : "the commit failing");
        AdoTestSwitches database;
        ASSERT_EQ(S_OK, database.FailCommit(rollbackFails));
        Journal journal;
        Click(IDOK);
        database.Reset();
        EXPECT_FALSE(journal.Calls("DocumentIssuer::Issue").empty()) << "the number was taken first";
        EXPECT_TRUE(journal.Calls("DeviceDriver::PrintLine").empty());
        EXPECT_TRUE(StoredRows().ChangedTables(before).empty());
        EXPECT_TRUE(m_dlg.m_receipt);
        EXPECT_FALSE(m_dlg.m_document);
    }
    Click(IDOK);
    const std::vector<host::FieldValues> documents = StoredRows().NewRows(before, L"SalesDocument");
    ASSERT_EQ(1u, documents.size());
    EXPECT_EQ(kIssued, StoredRows::Number(documents[0], L"Status"));
    EXPECT_EQ(1, StoredRows::Number(documents[0], L"Number"));
    EXPECT_FALSE(m_dlg.m_receipt);
    m_dlg.m_document = nullptr;
}

// A scan's writes are one transaction: whichever of its calls fails after the first write
// (the receipt saved for the first line, the line stored into an open receipt), nothing of
// the scan is stored and the screen shows what it showed before; the same scan then sells.
TEST_F(ReceiptFailureTest, AFailedScanLeavesNothingStoredAndTheScreenAsBefore)
{
    ShowEmbedded();
    const _bstr_t coffee("5201234001015");
    const struct {
        const char* name;
        const wchar_t* failing;
        int linesBefore;
    } cases[] = {
        {"the first line's insert, after its receipt was saved", L"RetailReceipt::AddLine", 0},
        {"the total, after the line and its row were added", L"RetailReceipt::GetTotal", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.linesBefore; ++i)
            m_dlg.OnBarcode(coffee, ToolkitUnknownPtr());
        IUnknown* receipt = m_dlg.m_receipt ? ReceiptUnknown(m_dlg.m_receipt.GetInterfacePtr()).GetInterfacePtr() : nullptr;
        const std::string display = WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY));
        const StoredRows before;
        {
            ShopSwitch failure(c.failing, kFailure);
            Journal journal;
            bool raised = false;
            try {
                m_dlg.OnBarcode(coffee, ToolkitUnknownPtr());
            } catch (const _com_error& e) {
                raised = e.Error() == static_cast<HRESULT>(kFailure);
            }
            EXPECT_TRUE(raised) << "the failure goes back to the scanner";
            EXPECT_FALSE(journal.Lines(std::string(c.failing, c.failing + std::wcslen(c.failing)) + " -> ").empty());
        }
        EXPECT_TRUE(StoredRows().ChangedTables(before).empty()) << "no row of the scan is kept";
        EXPECT_EQ(receipt, m_dlg.m_receipt ? ReceiptUnknown(m_dlg.m_receipt.GetInterfacePtr()).GetInterfacePtr() : nullptr);
        EXPECT_EQ(c.linesBefore, m_dlg.m_list->GetRowCount());
        EXPECT_EQ(display, WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY)));
        EXPECT_EQ(c.linesBefore > 0, ::IsWindowEnabled(::GetDlgItem(m_dlg.m_hWnd, IDC_TOTAL)) != FALSE);

        m_dlg.OnBarcode(coffee, ToolkitUnknownPtr());
        const StoredRows sold;
        ASSERT_TRUE(m_dlg.m_receipt);
        EXPECT_EQ(c.linesBefore + 1, m_dlg.m_list->GetRowCount());
        EXPECT_EQ(static_cast<size_t>(c.linesBefore + 1),
                  RowsWith(sold, L"ReceiptLine", L"ReceiptID", StoredId(m_dlg.m_receipt.GetInterfacePtr())));
        EXPECT_EQ(before.Rows(L"RetailReceipt").size() + (c.linesBefore > 0 ? 0 : 1), sold.Rows(L"RetailReceipt").size());
        Click(IDCANCEL);   // the next case starts with no receipt
    }
}

// A parked receipt whose document cannot be made stays parked, and is recalled whole.
TEST_F(ReceiptFailureTest, AFailedFlushKeepsTheReceiptParked)
{
    ShowEmbedded();
    SellTwoLines();
    IUnknown* parked = ReceiptUnknown(m_dlg.m_receipt.GetInterfacePtr()).GetInterfacePtr();
    Click(IDC_PARK);
    ASSERT_TRUE(m_dlg.m_parkedReceipt);
    const StoredRows before;
    {
        ShopSwitch failure(L"SalesDocument::Save", kFailure);
        // A digit still counts; a product press sells nothing rather than lose the parked one.
        Click(IDC_KEY_3);
        EXPECT_TRUE(m_dlg.m_parkedReceipt);
        EXPECT_EQ("3", WindowText(::GetDlgItem(m_dlg.m_hWnd, IDC_DISPLAY)));
        _IInventoryItemPtr product;
        ObjectButton* key = KeyOf(Priced, &product);
        ASSERT_NE(nullptr, key);
        ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
        EXPECT_TRUE(m_dlg.m_parkedReceipt);
        EXPECT_FALSE(m_dlg.m_receipt);
    }
    EXPECT_TRUE(StoredRows().NewRows(before, L"SalesDocument").empty());

    Click(IDC_KEY_CLEAR);
    Click(IDC_PARK);
    ASSERT_TRUE(m_dlg.m_receipt);
    EXPECT_FALSE(m_dlg.m_parkedReceipt);
    EXPECT_EQ(parked, ReceiptUnknown(m_dlg.m_receipt.GetInterfacePtr()).GetInterfacePtr());
    EXPECT_EQ(2, m_dlg.m_list->GetRowCount());

    // Parked again with the failure gone: a digit makes its one document, completed.
    Click(IDC_PARK);
    Click(IDC_KEY_3);
    EXPECT_FALSE(m_dlg.m_parkedReceipt);
    const std::vector<host::FieldValues> documents = StoredRows().NewRows(before, L"SalesDocument");
    ASSERT_EQ(1u, documents.size());
    EXPECT_EQ(kCompleted, StoredRows::Number(documents[0], L"Status"));
}

// A parked receipt whose document cannot be made, even when deleting that document fails as
// well, leaves no document; the flush is tried once per thing the cashier does, not once per
// digit typed; when the failure is gone the next product makes its one document.
TEST_F(ReceiptFailureTest, AFailedFlushLeavesNoDocumentAndIsTriedOncePerAttempt)
{
    ShowEmbedded();
    for (const FailureCase& c :
         AloneAndWithTheCleanUp({L"SalesDocument::Save", L"SalesDocument::AddLine", L"SalesDocument::Complete"})) {
        SCOPED_TRACE(c.Name());
        SellTwoLines();
        Click(IDC_PARK);
        ASSERT_TRUE(m_dlg.m_parkedReceipt);
        const StoredRows before;
        {
            ShopSwitch failure(c.where, kFailure);
            ShopSwitch cleanUp(L"SalesDocument::Delete", c.cleanUpFails ? kFailure : 0);
            Journal journal;
            for (int key : {IDC_KEY_1, IDC_KEY_2, IDC_KEY_3})
                Click(key);
            EXPECT_EQ(1u, journal.Lines(c.Where() + " -> ").size());
            _IInventoryItemPtr product;
            ObjectButton* key = KeyOf(Priced, &product);
            ASSERT_NE(nullptr, key);
            ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
            EXPECT_EQ(2u, journal.Lines(c.Where() + " -> ").size());
            EXPECT_TRUE(m_dlg.m_parkedReceipt);
        }
        EXPECT_TRUE(StoredRows().NewRows(before, L"SalesDocument").empty());
        EXPECT_TRUE(StoredRows().NewRows(before, L"ReceiptLine").empty());

        Click(IDC_KEY_CLEAR);
        _IInventoryItemPtr product;
        ObjectButton* key = KeyOf(Priced, &product);
        ASSERT_NE(nullptr, key);
        ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
        EXPECT_FALSE(m_dlg.m_parkedReceipt);
        const StoredRows flushed;
        const std::vector<host::FieldValues> documents = flushed.NewRows(before, L"SalesDocument");
        ASSERT_EQ(1u, documents.size());
        EXPECT_EQ(kCompleted, StoredRows::Number(documents[0], L"Status"));
        EXPECT_EQ(2u, RowsWith(flushed, L"ReceiptLine", L"DocumentID", StoredRows::Number(documents[0], L"IntOID")));
        Click(IDCANCEL);  // the new sale's receipt goes
    }
}

// A parked receipt becomes its document with the sale that follows it, in one operation:
// when the new line fails after the document was made, alone or with the rollback failing
// too, nothing of either is stored and the receipt stays parked; the next press makes both.
TEST_F(ReceiptFailureTest, AParkedReceiptsDocumentIsKeptOnlyWithTheLineThatFollows)
{
    ShowEmbedded();
    for (bool rollbackFails : {false, true}) {
        SCOPED_TRACE(rollbackFails ? "the rollback failing too" : "the line failing");
        SellTwoLines();
        IUnknown* parked = ReceiptUnknown(m_dlg.m_receipt.GetInterfacePtr()).GetInterfacePtr();
        Click(IDC_PARK);
        ASSERT_TRUE(m_dlg.m_parkedReceipt);
        _IInventoryItemPtr product;
        ObjectButton* key = KeyOf(Priced, &product);
        ASSERT_NE(nullptr, key);
        const StoredRows before;
        {
            ShopSwitch failure(L"RetailReceipt::AddLine", kFailure);
            AdoTestSwitches database;
            if (rollbackFails) {
                ASSERT_EQ(S_OK, database.FailNext(L"ROLLBACK", E_FAIL));
            }
            Journal journal;
            ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
            EXPECT_FALSE(journal.Calls("SalesDocument::Complete").empty()) << "the document was made first";
            EXPECT_FALSE(journal.Lines("RetailReceipt::AddLine -> ").empty());
            database.Reset();
        }
        EXPECT_TRUE(StoredRows().ChangedTables(before).empty()) << "nothing of the document or the line is kept";
        EXPECT_EQ(parked, ReceiptUnknown(m_dlg.m_parkedReceipt.GetInterfacePtr()).GetInterfacePtr());
        EXPECT_FALSE(m_dlg.m_receipt);

        ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
        EXPECT_FALSE(m_dlg.m_parkedReceipt);
        ASSERT_TRUE(m_dlg.m_receipt);
        const StoredRows sold;
        const std::vector<host::FieldValues> documents = sold.NewRows(before, L"SalesDocument");
        ASSERT_EQ(1u, documents.size());
        EXPECT_EQ(kCompleted, StoredRows::Number(documents[0], L"Status"));
        EXPECT_EQ(2u, RowsWith(sold, L"ReceiptLine", L"DocumentID", StoredRows::Number(documents[0], L"IntOID")));
        EXPECT_EQ(1u, RowsWith(sold, L"ReceiptLine", L"ReceiptID", StoredId(m_dlg.m_receipt.GetInterfacePtr())));
        Click(IDCANCEL);   // the new sale's receipt goes
    }
}

// A parked receipt emptied of its lines is deleted by the next line's operation, and only
// with that line: when the line's insert fails, the parked receipt is its stored row again,
// and the next line deletes it. No receipt is left without its document or its open sale.
TEST_F(ReceiptFailureTest, AnEmptiedParkedReceiptGoesOnlyWithTheLineThatFollows)
{
    ShowEmbedded();
    _IInventoryItemPtr product;
    ObjectButton* key = nullptr;
    ASSERT_TRUE(SellOnePricedProduct(&product, &key));
    const long parked = StoredId(m_dlg.m_receipt.GetInterfacePtr());
    Click(IDC_SELECT_NEXT);
    Click(IDC_QUANTITY_DOWN);
    ASSERT_EQ(0, m_dlg.m_list->GetRowCount());
    Click(IDC_PARK);
    ASSERT_TRUE(m_dlg.m_parkedReceipt);
    {
        AdoTestSwitches database;
        ASSERT_EQ(S_OK, database.FailNext(L"INSERT INTO ReceiptLine", E_FAIL));
        ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
        database.Reset();
    }
    ASSERT_TRUE(m_dlg.m_parkedReceipt);
    EXPECT_FALSE(m_dlg.m_receipt);
    EXPECT_EQ(parked, StoredId(m_dlg.m_parkedReceipt.GetInterfacePtr()));
    EXPECT_EQ(1u, RowsWith(StoredRows(), L"RetailReceipt", L"IntOID", parked));

    ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
    EXPECT_FALSE(m_dlg.m_parkedReceipt);
    ASSERT_TRUE(m_dlg.m_receipt);
    const long open = StoredId(m_dlg.m_receipt.GetInterfacePtr());
    const StoredRows sold;
    for (const host::FieldValues& receipt : sold.Rows(L"RetailReceipt")) {
        const long id = StoredRows::Number(receipt, L"IntOID");
        EXPECT_TRUE(id == open || RowsWith(sold, L"SalesDocument", L"ReceiptID", id) == 1)
            << "receipt " << id << " has neither its document nor the open sale";
    }
    Click(IDCANCEL);   // the new sale's receipt goes
}

// A weighed product reads the scale once and sells that reading; a piece reads nothing.
TEST_F(ReceiptFailureTest, TheScaleIsReadOncePerWeighedSale)
{
    ShowEmbedded();
    _IScaleDriverPtr scale(CLSID_ScaleDriver, nullptr, CLSCTX_ALL);
    ASSERT_TRUE(scale);
    scale->SetPort(L"COM1");
    scale->Open();
    m_dlg.m_scaleDriver = scale;
    const struct {
        const char* name;
        bool (*product)(_IInventoryItemPtr&);
        double kilograms;
        DWORD failure;          // of ScaleDriver::GetWeight
        size_t reads;
        long rows;              // the receipt's rows after the press
        double quantity;        // of the new line
    } cases[] = {
        { "weighed", Weighed, 1.234, 0, 1, 1, 1.234 },
        { "nothing on the scale", Weighed, 0.0, 0, 1, 2, 1.0 },
        { "a piece", ByThePiece, 2.5, 0, 0, 3, 1.0 },
        { "a failing scale sells nothing", Weighed, 0.5, kFailure, 1, 3, 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scale->SetWeight(c.kilograms);
        _IInventoryItemPtr product;
        ObjectButton* key = KeyOf(c.product, &product);
        ASSERT_NE(nullptr, key);
        Journal journal;
        {
            ShopSwitch failure(L"ScaleDriver::GetWeight", c.failure);
            ::SendMessageA(key->m_hWnd, BM_CLICK, 0, 0);
        }
        EXPECT_EQ(c.reads, journal.Calls("ScaleDriver::GetWeight").size());
        ASSERT_EQ(c.rows, m_dlg.m_list->GetRowCount());
        if (c.quantity > 0.0) {
            _IReceiptLinePtr line = LineOfRow(m_dlg, c.rows - 1);
            ASSERT_TRUE(line);
            EXPECT_DOUBLE_EQ(c.quantity, line->GetQuantity());
        }
    }
    m_dlg.m_scaleDriver = nullptr;
}

// At destroy the open receipt is deleted and the parked one becomes a document, each under
// its own guard: either failing leaves the other done.
TEST_F(ReceiptFailureTest, DestroyDeletesTheOpenReceiptAndFlushesTheParkedOneEachOnItsOwn)
{
    const struct {
        const wchar_t* failing;
        bool openDeleted;
        bool parkedFlushed;
    } cases[] = {
        { L"RetailReceipt::Delete", false, true },
        { L"SalesDocument::Save", true, false },
    };
    for (const auto& c : cases) {
        const std::wstring where = c.failing;
        SCOPED_TRACE(std::string(where.begin(), where.end()));
        ShowEmbedded();
        SellTwoLines();
        Click(IDC_PARK);
        ASSERT_TRUE(m_dlg.m_parkedReceipt);
        // A second receipt open beside the parked one, as the screen keeps it.
        ReceiptHolder open(CLSID_RetailReceipt, nullptr, CLSCTX_ALL);
        ReceiptLineHolder line(CLSID_ReceiptLine, nullptr, CLSCTX_ALL);
        line->SetName(L"CAFE");
        line->SetQuantity(1.0);
        line->SetPrice(2.0);
        open->Save();
        open->AddLine(ReceiptUnknown(line.GetInterfacePtr()));
        m_dlg.m_receipt = open;
        const long openId = StoredId(open.GetInterfacePtr());

        const StoredRows before;
        ASSERT_EQ(1u, RowsWith(before, L"RetailReceipt", L"IntOID", openId));
        {
            ShopSwitch failure(c.failing, kFailure);
            m_dlg.DestroyWindow();
        }
        EXPECT_FALSE(m_dlg.m_receipt);
        // A parked receipt whose document failed stays parked, its rows kept.
        EXPECT_EQ(!c.parkedFlushed, m_dlg.m_parkedReceipt ? true : false);
        const StoredRows after;
        EXPECT_EQ(c.openDeleted ? 0u : 1u, RowsWith(after, L"RetailReceipt", L"IntOID", openId));
        const std::vector<host::FieldValues> documents = after.NewRows(before, L"SalesDocument");
        ASSERT_EQ(c.parkedFlushed ? 1u : 0u, documents.size());
        if (c.parkedFlushed) {
            EXPECT_EQ(2u, RowsWith(after, L"ReceiptLine", L"DocumentID", StoredRows::Number(documents[0], L"IntOID")));
        }
    }
}

namespace {
// What the counted owner saw when its last reference went.
struct OwnerEnd {
    bool gone = false;
    size_t receiptDeletes = 0;  // the open receipt's deletions by then
    int destroys = 0;           // WM_DESTROY messages the screen's window got
};
OwnerEnd g_end;
HWND g_watched = nullptr;
HHOOK g_destroyHook = nullptr;

LRESULT CALLBACK CountDestroys(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && m->hwnd == g_watched && m->message == WM_DESTROY)
        ++g_end.destroys;
    return ::CallNextHookEx(g_destroyHook, code, wParam, lParam);
}

// The screen's owner with a real count, as the module's object is to it: its last release
// deletes the screen as the object's destruction does, and notes how far the screen's
// clean-up had come.
class CountedOwner final : public ScannerOwner {
public:
    CountedOwner(RetailReceiptDlg* screen, const Journal* journal) : ScannerOwner(screen), m_journal(journal)
    {
        screen->m_handler = this;
    }
    STDMETHODIMP QueryInterface(REFIID iid, void** p) override
    {
        const HRESULT hr = ScannerOwner::QueryInterface(iid, p);
        if (SUCCEEDED(hr))
            AddRef();
        return hr;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0) {
            g_end.gone = true;
            g_end.receiptDeletes = m_journal->Calls("RetailReceipt::Delete").size();
            m_refs = 1;     // held while it goes
            DeleteOwnedDialog(m_dlg);
            delete this;
        }
        return left;
    }

private:
    const Journal* m_journal;
    ULONG m_refs = 1;
};
}   // namespace

// The host lets the owner go and destroys the window, in either order, with the telephone
// refusing the subscription: the barcode source then holds the owner's last reference. The
// owner goes only once the screen's clean-up is done (the open receipt deleted), the window
// gets one WM_DESTROY, and nothing is touched after.
TEST_F(ReceiptFailureTest, TheOwnerGoesAfterTheCleanUpInEitherClosingOrder)
{
    testsupport::SwitchValue telephone(L"Software\\ToskelSoftware\\Parvanel\\Callisk", L"AdviseResult",
                                       static_cast<DWORD>(E_FAIL));
    for (bool releaseFirst : { true, false }) {
        SCOPED_TRACE(releaseFirst ? "released, then destroyed" : "destroyed, then released");
        auto* screen = new RetailReceiptDlg;
        Journal journal;
        CountedOwner* owner = new CountedOwner(screen, &journal);
        screen->Show(ReceiptUnknown(), static_cast<long>(reinterpret_cast<LONG_PTR>(m_host.frame)), 0);
        ASSERT_TRUE(::IsWindow(screen->m_hWnd));
        Pump();
        ASSERT_TRUE(screen->m_barcodeSource);
        screen->OnBarcode(_bstr_t("5201234001015"), ToolkitUnknownPtr());
        ASSERT_TRUE(screen->m_receipt);

        g_end = OwnerEnd();
        g_watched = screen->m_hWnd;
        g_destroyHook = ::SetWindowsHookExA(WH_CALLWNDPROC, CountDestroys, nullptr, ::GetCurrentThreadId());
        if (releaseFirst) {
            owner->Release();
            EXPECT_FALSE(g_end.gone);   // the barcode source holds it
            ::DestroyWindow(g_watched);
        } else {
            ::DestroyWindow(g_watched);
            EXPECT_FALSE(g_end.gone);
            owner->Release();
        }
        ::UnhookWindowsHookEx(g_destroyHook);
        EXPECT_FALSE(::IsWindow(g_watched));
        EXPECT_TRUE(g_end.gone);
        EXPECT_EQ(1u, g_end.receiptDeletes);
        EXPECT_EQ(1, g_end.destroys);
    }
}
