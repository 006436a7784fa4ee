// Receipts and their lines as the receipt screen uses them: totals with VAT and the receipt's
// discount, to the cent; lines kept in the order they were added, stored at once, and read
// back by another process.
#include "HostDatabase.h"
#include "SalesTestSupport.h"
#include <AdoTestSwitches.h>

using namespace salestest;

namespace {

class ReceiptTest : public ShopTest {};

struct LineSpec {
    double quantity, price, vat;
};

TEST_P(ReceiptTest, TotalsIncludeVatAndTheDiscountToTheCent)
{
    const struct {
        std::vector<LineSpec> lines;
        double percent, amount;
        double lines_total, payable;
    } cases[] = {
        {{{1, 2.42, 24}}, 0, 0, 3.00, 3.00},                              // 3.0008
        {{{2, 2.42, 24}}, 0, 0, 6.00, 6.00},                              // 6.0016
        {{{3, 0.62, 13}}, 0, 0, 2.10, 2.10},                              // 2.1018
        {{{0.750, 1.51, 13}}, 0, 0, 1.28, 1.28},                          // 1.279725
        {{{1, 0.125, 0}}, 0, 0, 0.13, 0.13},                              // a half cent goes up
        {{{-1, 2.42, 24}}, 0, 0, -3.00, -3.00},                           // a returned item
        {{{1, 12.4 / 1.24, 24}}, 0, 0, 12.40, 12.40},                     // price typed with VAT
        {{{1, 2.42, 24}, {3, 0.62, 13}, {0.750, 1.51, 13}}, 10, 0, 6.38, 5.74},  // 10% of 6.38 = 0.638
        {{{1, 2.42, 24}, {3, 0.62, 13}, {0.750, 1.51, 13}}, 0, 2, 6.38, 4.38},
        {{{1, 2.42, 24}, {3, 0.62, 13}, {0.750, 1.51, 13}}, 10, 1, 6.38, 4.74},
        {{{1, 0.05, 0}}, 10, 0, 0.05, 0.04},                              // 0.005 of discount is a cent
        {{}, 10, 0, 0.00, 0.00},
    };
    for (const auto& c : cases) {
        auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
        _IPersistentObjectPtr::QueryFrom(receipt)->Save();
        for (const LineSpec& l : c.lines)
            receipt->AddLine(UnknownHolder(MakeLine(L"x", l.quantity, l.price, l.vat).GetInterfacePtr()));
        receipt->SetDiscountPercent(c.percent);
        receipt->SetDiscountAmount(c.amount);
        EXPECT_DOUBLE_EQ(c.lines_total, receipt->GetTotal(0)) << c.lines.size() << " lines, payable " << c.payable;
        EXPECT_DOUBLE_EQ(c.payable, receipt->GetTotal(1)) << c.lines.size() << " lines, total " << c.lines_total;
        EXPECT_DOUBLE_EQ(0.0, receipt->GetAdjustment());
        EXPECT_NEAR(c.payable, receipt->GetNetTotal() + receipt->GetVatTotal(), 1e-9);
    }
}

TEST_P(ReceiptTest, LineAmountsAndTheSecondCurrency)
{
    auto line = MakeLine(L"Ελληνικός καφές", 2, 2.42, 24);
    EXPECT_DOUBLE_EQ(6.00, line->GetAmount(0));
    EXPECT_DOUBLE_EQ(4.84, line->GetNetAmount(0));
    EXPECT_DOUBLE_EQ(6.00, line->GetPoleAmount(2));
    EXPECT_DOUBLE_EQ(0.0, line->GetSecondAmount(0));  // no settings: no second currency

    auto settings = New<_IRetailSettingsPtr>(CLSID_RetailSettings);
    settings->SetSecondCurrencyRate(340.75);
    _IPersistentObjectPtr::QueryFrom(settings)->Save();
    EXPECT_DOUBLE_EQ(2044.5, line->GetSecondAmount(0));
}

TEST_P(ReceiptTest, LinesKeepTheirOrderAndIdentityAndGoWithTheReceipt)
{
    auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
    std::vector<_IReceiptLineObjectPtr> lines = {MakeLine(L"a", 1, 1, 0), MakeLine(L"b", 2, 1, 0), MakeLine(L"c", 3, 1, 0)};
    long position = 0;
    for (auto& l : lines)
        EXPECT_EQ(++position, receipt->AddLine(UnknownHolder(l.GetInterfacePtr())));
    EXPECT_NE(0, _IPersistentObjectPtr::QueryFrom(receipt)->GetIntOID());  // AddLine saved the new receipt
    EXPECT_NE(0, _IPersistentObjectPtr::QueryFrom(lines[0])->GetIntOID());

    _IObjectCollectionPtr got = receipt->GetLines();
    ASSERT_EQ(3, got->GetCount());
    for (long i = 1; i <= 3; ++i) {
        _IReceiptLineObjectPtr same = _IReceiptLineObjectPtr::QueryFrom(got->Item(i));
        EXPECT_EQ(lines[static_cast<size_t>(i - 1)].GetInterfacePtr(), same.GetInterfacePtr()) << i;
    }

    // A changed and saved quantity counts; a removed line does not.
    lines[0]->SetQuantity(5);
    EXPECT_DOUBLE_EQ(10.0, receipt->GetTotal(1));
    EXPECT_EQ(1, receipt->RemoveLine(UnknownHolder(lines[1].GetInterfacePtr())));
    EXPECT_EQ(0, receipt->RemoveLine(UnknownHolder(lines[1].GetInterfacePtr())));
    EXPECT_EQ(2, receipt->GetLineCount());
    EXPECT_DOUBLE_EQ(8.0, receipt->GetTotal(1));

    // Deleting the receipt deletes its lines.
    _IPersistentObjectPtr::QueryFrom(receipt)->Delete(0);
    EXPECT_EQ(0, New<_IObjectContainerPtr>(CLSID_ReceiptLineStore)->GetCount());
    EXPECT_EQ(0, New<_IObjectContainerPtr>(CLSID_RetailReceiptStore)->GetCount());
}

TEST_P(ReceiptTest, AReceiptWithItsLinesSurvivesInAnotherProcess)
{
    auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
    receipt->SetDate(_variant_t(46007.5));  // 2025-12-16 12:00, as VT_R8 like the till gives it
    _IPersistentObjectPtr::QueryFrom(receipt)->Save();
    receipt->AddLine(UnknownHolder(MakeLine(L"Ελληνικός καφές", 2, 2.42, 24).GetInterfacePtr()));
    receipt->AddLine(UnknownHolder(MakeLine(L"Τυρόπιτα", 1, 1.77, 13).GetInterfacePtr()));
    receipt->SetDiscountPercent(10);  // no Save: a stored receipt writes its changes at once

    DWORD code = 1;
    std::wstring out = RunTool(L"hostshow.exe receipts", &code);
    EXPECT_EQ(0u, code) << out;
    EXPECT_NE(std::wstring::npos, out.find(L"2025-12-16 12:00  discount 10.00%")) << out;
    size_t first = out.find(L"1. 2.000 x Ελληνικός καφές  2.42 + ΦΠΑ 24%  = 6.00");
    size_t second = out.find(L"2. 1.000 x Τυρόπιτα  1.77 + ΦΠΑ 13%  = 2.00");
    EXPECT_NE(std::wstring::npos, first) << out;
    EXPECT_NE(std::wstring::npos, second) << out;
    EXPECT_LT(first, second);
    EXPECT_NE(std::wstring::npos, out.find(L"total 7.20 (lines 8.00, net")) << out;
}

// The object id links to a receipt resolve by: its class's source GUID, then its OID.
TEST_P(ReceiptTest, AStoredReceiptHasItsObjectId)
{
    auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(receipt);
    EXPECT_EQ(E_UNEXPECTED, FailureOf([&] { state->GetObjectID(); }).hr);
    _IPersistentObjectPtr::QueryFrom(receipt)->Save();
    _variant_t id = state->GetObjectID();
    ASSERT_EQ(VT_ARRAY | VT_UI1, id.vt);
    ASSERT_EQ(20u, id.parray->rgsabound[0].cElements);
    const BYTE* bytes = static_cast<const BYTE*>(id.parray->pvData);
    GUID source;
    long oid;
    memcpy(&source, bytes, 16);
    memcpy(&oid, bytes + 16, 4);
    EXPECT_FALSE(InlineIsEqualGUID(source, GUID_NULL));
    EXPECT_EQ(_IPersistentObjectPtr::QueryFrom(receipt)->GetIntOID(), oid);
}

TEST_P(ReceiptTest, OnlyLinesOfTheShopGoIntoAReceipt)
{
    auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
    auto settings = New<_IRetailSettingsPtr>(CLSID_RetailSettings);
    Failure f = FailureOf([&] { receipt->AddLine(UnknownHolder(settings.GetInterfacePtr())); });
    EXPECT_EQ(E_INVALIDARG, f.hr);
    EXPECT_NE(std::wstring::npos, f.text.find(L"receipt lines")) << f.text;
    f = FailureOf([&] { receipt->GetTotal(7); });
    EXPECT_EQ(E_INVALIDARG, f.hr);
}

// A receipt goes with its lines in one transaction: whichever of its deletes fails, the
// receipt and every line are still stored and still counted, and deleting it again works.
TEST_P(ReceiptTest, EveryWriteOfDeletingAReceiptFailsOnce)
{
    const wchar_t* const writes[] = {
        L"DELETE FROM ReceiptLine",            // the first line
        L"DELETE FROM ReceiptLine WHERE IntOID = {second}",
        L"DELETE FROM RetailReceipt",
    };
    AdoTestSwitches ado;
    ASSERT_TRUE(ado.Loaded());
    for (std::wstring write : writes) {
        SCOPED_TRACE(std::string(write.begin(), write.end()));
        auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
        auto first = MakeLine(L"Ελληνικός καφές", 2, 2.42, 24);
        auto second = MakeLine(L"Τυρόπιτα", 1, 1.77, 13);
        receipt->AddLine(UnknownHolder(first.GetInterfacePtr()));
        receipt->AddLine(UnknownHolder(second.GetInterfacePtr()));
        const size_t at = write.find(L"{second}");
        if (at != std::wstring::npos)
            write.replace(at, 8, std::to_wstring(_IPersistentObjectPtr::QueryFrom(second)->GetIntOID()));
        const StoredShop before = StoredShop::Read();

        ado.FailNext(write.c_str(), E_FAIL);
        EXPECT_NE(S_OK, FailureOf([&] { _IPersistentObjectPtr::QueryFrom(receipt)->Delete(0); }).hr);
        ado.Reset();
        EXPECT_EQ(before, StoredShop::Read());
        EXPECT_EQ(2, receipt->GetLineCount());
        EXPECT_NE(0, _IPersistentObjectPtr::QueryFrom(first)->GetIntOID());
        EXPECT_NE(0, _IPersistentObjectPtr::QueryFrom(second)->GetIntOID());

        _IPersistentObjectPtr::QueryFrom(receipt)->Delete(0);
        StoredShop expected = before;
        expected.receipts -= 1;
        expected.receiptLines -= 2;
        EXPECT_EQ(expected, StoredShop::Read());
        EXPECT_EQ(0, _IPersistentObjectPtr::QueryFrom(first)->GetIntOID());
    }
}

// A receipt deleted inside a caller's operation is new, with its line, only once that
// operation committed: rolled back, the receipt and its line are their rows' objects again,
// and the next delete takes both.
TEST_P(ReceiptTest, ADeleteInsideAnOperationLastsOnlyWithIt)
{
    for (bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "committed" : "rolled back");
        auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
        auto line = MakeLine(L"Τυρόπιτα", 1, 1.77, 13);
        receipt->AddLine(UnknownHolder(line.GetInterfacePtr()));
        _IPersistentObjectPtr stored = _IPersistentObjectPtr::QueryFrom(receipt);
        const long receiptId = stored->GetIntOID(), lineId = _IPersistentObjectPtr::QueryFrom(line)->GetIntOID();
        const StoredShop before = StoredShop::Read();
        StoredShop deleted = before;
        deleted.receipts -= 1;
        deleted.receiptLines -= 1;
        {
            auto operation = New<_IShopOperationPtr>(CLSID_ShopOperation);
            stored->Delete(0);
            if (committed)
                operation->Commit();
        }
        if (committed) {
            EXPECT_EQ(deleted, StoredShop::Read());
            EXPECT_EQ(0, stored->GetIntOID());
            EXPECT_EQ(0, _IPersistentObjectPtr::QueryFrom(line)->GetIntOID());
            continue;
        }
        EXPECT_EQ(before, StoredShop::Read());
        EXPECT_EQ(receiptId, stored->GetIntOID());
        EXPECT_EQ(lineId, _IPersistentObjectPtr::QueryFrom(line)->GetIntOID());
        EXPECT_EQ(1, receipt->GetLineCount());
        stored->Delete(0);
        EXPECT_EQ(deleted, StoredShop::Read());
    }
}

// An id is drawn with the row that keeps it: a failure on the way stores neither and leaves
// the object new, to be numbered by its next save.
TEST_P(ReceiptTest, EveryStepOfNumberingANewRowFailsOnce)
{
    const wchar_t* const steps[] = {
        L"SAVEPOINT",   // the id's own transaction level: without it two tills could draw one id
        L"INSERT INTO UsedIDs",
        L"SELECT Max([SourceID])",
        L"INSERT INTO RetailReceipt",
    };
    AdoTestSwitches ado;
    ASSERT_TRUE(ado.Loaded());
    _IPersistentObjectPtr::QueryFrom(New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt))->Save();  // the tables
    for (const wchar_t* step : steps) {
        SCOPED_TRACE(std::string(step, step + wcslen(step)));
        auto receipt = _IPersistentObjectPtr::QueryFrom(New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt));
        const StoredShop before = StoredShop::Read();
        ado.FailNext(step, E_FAIL);
        EXPECT_NE(S_OK, FailureOf([&] { receipt->Save(); }).hr);
        ado.Reset();
        EXPECT_EQ(before, StoredShop::Read());
        EXPECT_EQ(0, receipt->GetIntOID());

        receipt->Save();
        StoredShop expected = before;
        expected.receipts += 1;
        expected.usedIds += 1;
        EXPECT_EQ(expected, StoredShop::Read());
    }
}

// A stored number of the receipt's row, read on a connection of its own.
double StoredReal(long receipt, const wchar_t* column)
{
    host::HostDatabase db(L"Quelbrook");
    auto rows = db.Query(std::wstring(L"SELECT ") + column + L" AS Value FROM RetailReceipt WHERE IntOID = " +
                         std::to_wstring(receipt));
    if (rows.empty())
        return -1.0;
    const VARIANT* v = rows.front().Find(L"Value");
    if (V_VT(v) == VT_BSTR)
        return wcstod(V_BSTR(v), nullptr);
    _variant_t n;
    return SUCCEEDED(VariantChangeType(&n, const_cast<VARIANT*>(v), 0, VT_R8)) ? n.dblVal : -1.0;
}

// The receipt refuses a discount that leaves the customer less than nothing to pay, whoever
// gives it: a percentage above 100, or with the other discount more than the lines' total.
// A refused discount changes nothing, in the object or stored.
TEST_P(ReceiptTest, ADiscountAboveWhatIsPaidIsRefusedByTheReceipt)
{
    auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
    receipt->AddLine(UnknownHolder(MakeLine(L"x", 1, 10, 0).GetInterfacePtr()));   // 10.00 to pay
    const long id = _IPersistentObjectPtr::QueryFrom(receipt)->GetIntOID();
    const struct {
        bool percent;       // which discount is given
        double value;
        bool refused;
        double percentAfter, amountAfter;
    } cases[] = {
        {true, 10.0, false, 10.0, 0.0},
        {false, 9.01, true, 10.0, 0.0},     // 1.00 + 9.01 > 10.00
        {false, 9.0, false, 10.0, 9.0},     // nothing left to pay
        {true, 11.0, true, 10.0, 9.0},
        {true, 0.0, false, 0.0, 9.0},
        {false, 10.0, false, 0.0, 10.0},
        {false, 10.01, true, 0.0, 10.0},
        {false, 0.0, false, 0.0, 0.0},
        {true, 100.5, true, 0.0, 0.0},
        {true, 100.0, false, 100.0, 0.0},
        {false, 0.01, true, 100.0, 0.0},
        {true, -5.0, false, -5.0, 0.0},     // a surcharge leaves more to pay
    };
    for (const auto& c : cases) {
        const std::string name = (c.percent ? "percent " : "amount ") + std::to_string(c.value);
        Failure f = FailureOf([&] {
            if (c.percent)
                receipt->SetDiscountPercent(c.value);
            else
                receipt->SetDiscountAmount(c.value);
        });
        EXPECT_EQ(c.refused ? E_INVALIDARG : S_OK, f.hr) << name;
        if (c.refused) {
            EXPECT_NE(std::wstring::npos, f.text.find(L"discount")) << name;
        }
        EXPECT_DOUBLE_EQ(c.percentAfter, receipt->GetDiscountPercent()) << name;
        EXPECT_DOUBLE_EQ(c.amountAfter, receipt->GetDiscountAmount()) << name;
        EXPECT_DOUBLE_EQ(c.percentAfter, StoredReal(id, L"DiscountPercent")) << name;
        EXPECT_DOUBLE_EQ(c.amountAfter, StoredReal(id, L"DiscountAmount")) << name;
        EXPECT_GE(receipt->GetTotal(1), 0.0) << name;
    }
}

// A write-through change whose write fails is not kept in the object either: the receipt
// answers what its row holds.
TEST_P(ReceiptTest, AFailedWriteOfADiscountLeavesTheReceiptAsStored)
{
    auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
    receipt->AddLine(UnknownHolder(MakeLine(L"x", 1, 10, 0).GetInterfacePtr()));
    receipt->SetDiscountPercent(10.0);
    const long id = _IPersistentObjectPtr::QueryFrom(receipt)->GetIntOID();
    AdoTestSwitches ado;
    ASSERT_EQ(S_OK, ado.FailNext(L"UPDATE RetailReceipt", E_FAIL));
    EXPECT_EQ(E_FAIL, FailureOf([&] { receipt->SetDiscountPercent(20.0); }).hr);
    ado.Reset();
    EXPECT_DOUBLE_EQ(10.0, receipt->GetDiscountPercent());
    EXPECT_DOUBLE_EQ(10.0, StoredReal(id, L"DiscountPercent"));
    EXPECT_DOUBLE_EQ(9.0, receipt->GetTotal(1));
}

INSTANTIATE_ON_BOTH_PROVIDERS(ReceiptTest);

} // namespace
