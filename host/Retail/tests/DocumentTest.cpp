// Sales documents made from a receipt as the receipt screen makes them, found types, and the
// issuer: numbers in the preferred series, prints on the type's device, issues once.
#include "DemoShop.h"
#include "SalesTestSupport.h"
#include "GuidText.h"
#include <AdoTestSwitches.h>

using namespace salestest;

namespace {

const HRESULT kAlreadyIssued = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);

class DocumentTest : public ShopTest {
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(demoshop::Seed());
    }
    // The steps of the receipt screen: a document of kind 1 from the receipt's lines, named
    // after its type, prepared, completed and saved.
    _ISalesDocumentPtr DocumentOf(_IRetailReceiptObjectPtr receipt)
    {
        _ISalesDocumentPtr d;
        MakeDocument(receipt, d);
        return d;
    }
    void MakeDocument(_IRetailReceiptObjectPtr receipt, _ISalesDocumentPtr& d)
    {
        d = New<_ISalesDocumentPtr>(CLSID_SalesDocument);
        d->SetKind(1);
        _IPersistentObjectPtr::QueryFrom(d)->Save();
        _IObjectCollectionPtr lines = receipt->GetLines();
        for (long i = 1; i <= lines->GetCount(); ++i)
            d->AddLine(UnknownHolder(lines->Item(i).GetInterfacePtr()));
        d->SetDate(_variant_t(46007.5));
        auto map = New<_IDocumentDialogMapPtr>(CLSID_DocumentDialogMap);
        _IDocumentDialogPtr dialog = _IDocumentDialogPtr::QueryFrom(map->GetDocumentDialog(UnknownHolder(d.GetInterfacePtr())));
        std::wstring filter = L"WHERE InvDialCLSID = '" + host::KeyText(dialog->GetDialogCLSID()) +
                              L"' AND ForSale = " + std::to_wstring(d->GetForSale());
        _IObjectCollectionPtr types = New<_IObjectContainerPtr>(CLSID_DocumentTypeStore)->Select(filter.c_str());
        if (types->GetCount() > 0)
            _IPersistentObjectPtr::QueryFrom(d)->SetName(types->Item(1)->GetName());
        d->Prepare();
        d->Complete();
        _IPersistentObjectPtr::QueryFrom(d)->Save();
    }
    // OK on the receipt screen: a document made and issued; a failure deletes the document
    // made so far unless it got its number. False when it failed.
    bool CloseSale(_IRetailReceiptObjectPtr receipt)
    {
        _ISalesDocumentPtr d;
        try {
            MakeDocument(receipt, d);
            Issue(d);
            return true;
        } catch (const _com_error&) {
            try {
                if (d && d->GetNumber() == 0)
                    _IPersistentObjectPtr::QueryFrom(d)->Delete(0);
            } catch (const _com_error&) {
            }
            return false;
        }
    }
    _IRetailReceiptObjectPtr Sale()
    {
        auto receipt = New<_IRetailReceiptObjectPtr>(CLSID_RetailReceipt);
        receipt->AddLine(UnknownHolder(MakeLine(L"Ελληνικός καφές", 2, 2.42, 24).GetInterfacePtr()));
        receipt->AddLine(UnknownHolder(MakeLine(L"Τυρόπιτα", 1, 1.77, 13).GetInterfacePtr()));
        return receipt;
    }
    long Issue(_ISalesDocumentPtr d)
    {
        return New<_IDocumentIssuerPtr>(CLSID_DocumentIssuer)->Issue(UnknownHolder(d.GetInterfacePtr()), 0);
    }
    std::vector<std::wstring> Printed() { return FileTexts(Folder() + L"\\Printed", L"*.txt"); }
};

TEST_P(DocumentTest, ADocumentFromAReceiptIsIssuedOnceAndPrinted)
{
    auto receipt = Sale();
    _ISalesDocumentPtr d = DocumentOf(receipt);
    EXPECT_EQ(L"Απόδειξη Λιανικής Πώλησης", Text(_IPersistentObjectPtr::QueryFrom(d)->GetName()));
    EXPECT_EQ(2, d->GetLines()->GetCount());
    EXPECT_DOUBLE_EQ(8.0, d->GetTotal());
    EXPECT_EQ(2, d->GetStatus());
    EXPECT_EQ(2, receipt->GetLineCount());  // the receipt keeps its own lines

    EXPECT_EQ(1, Issue(d));
    EXPECT_EQ(3, d->GetStatus());
    EXPECT_EQ(1, d->GetNumber());
    EXPECT_EQ(L"ΑΛΠ", Text(d->GetSeriesText()));
    Failure again = FailureOf([&] { Issue(d); });
    EXPECT_EQ(kAlreadyIssued, again.hr);
    EXPECT_NE(std::wstring::npos, again.text.find(L"issued already")) << again.text;
    EXPECT_EQ(1, d->GetNumber());

    EXPECT_EQ(2, Issue(DocumentOf(Sale())));
    auto printed = Printed();
    ASSERT_EQ(2u, printed.size());
    EXPECT_NE(std::wstring::npos, printed[0].find(L"Απόδειξη Λιανικής Πώλησης ΑΛΠ 1")) << printed[0];
    EXPECT_NE(std::wstring::npos, printed[0].find(L"Ελληνικός καφές  2.000 x 3.00 = 6.00")) << printed[0];
    EXPECT_NE(std::wstring::npos, printed[0].find(L"ΣΥΝΟΛΟ 8.00")) << printed[0];

    std::wstring shown = RunTool(L"hostshow.exe documents");
    EXPECT_NE(std::wstring::npos, shown.find(L"Απόδειξη Λιανικής Πώλησης  2025-12-16 12:00  issued  ΑΛΠ 1")) << shown;
    EXPECT_NE(std::wstring::npos, shown.find(L"total 8.00")) << shown;
}

TEST_P(DocumentTest, ADocumentChargesWhatItsReceiptChargedAfterItsDiscount)
{
    struct Case {
        double percent, amount, discount, total;
    } cases[] = {
        {10.0, 0.0, 0.80, 7.20},  // 8.00 less 10 %
        {0.0, 1.50, 1.50, 6.50},
        {0.0, 0.0, 0.0, 8.00},
    };
    for (const Case& c : cases) {
        auto receipt = Sale();
        _IRetailReceiptPtr::QueryFrom(receipt)->SetDiscountPercent(c.percent);
        _IRetailReceiptPtr::QueryFrom(receipt)->SetDiscountAmount(c.amount);
        _ISalesDocumentPtr d = DocumentOf(receipt);
        EXPECT_DOUBLE_EQ(c.total, d->GetTotal());
        EXPECT_DOUBLE_EQ(c.discount, _ISalesDocumentExtraPtr::QueryFrom(d)->GetDiscount());
        Issue(d);
    }
    auto printed = Printed();
    ASSERT_EQ(3u, printed.size());
    EXPECT_NE(std::wstring::npos, printed[0].find(L"Έκπτωση")) << printed[0];
    EXPECT_NE(std::wstring::npos, printed[0].find(L"ΣΥΝΟΛΟ 7.20")) << printed[0];
    EXPECT_EQ(std::wstring::npos, printed[2].find(L"Έκπτωση")) << printed[2];
    std::wstring shown = RunTool(L"hostshow.exe documents");
    EXPECT_NE(std::wstring::npos, shown.find(L"discount 0.80")) << shown;
    EXPECT_NE(std::wstring::npos, shown.find(L"total 7.20")) << shown;
}

TEST_P(DocumentTest, LinesAddedBeforeTheFirstSaveAreStoredWithIt)
{
    auto d = New<_ISalesDocumentPtr>(CLSID_SalesDocument);
    d->SetKind(1);
    _IObjectCollectionPtr lines = Sale()->GetLines();
    d->AddLine(UnknownHolder(lines->Item(1).GetInterfacePtr()));
    EXPECT_EQ(1, d->GetLines()->GetCount());
    _IPersistentObjectPtr::QueryFrom(d)->Save();
    d->AddLine(UnknownHolder(lines->Item(2).GetInterfacePtr()));
    _IObjectCollectionPtr stored = New<_IObjectContainerPtr>(CLSID_SalesDocumentStore)->GetAll();
    ASSERT_EQ(1, stored->GetCount());
    EXPECT_EQ(2, _ISalesDocumentPtr::QueryFrom(stored->Item(1))->GetLines()->GetCount());
}

TEST_P(DocumentTest, AnUnconfirmedCounterIssuesNothing)
{
    _ISalesDocumentPtr d = DocumentOf(Sale());
    SetSwitch(L"UnconfirmedCounter", 1);
    Failure f = FailureOf([&] { Issue(d); });
    SetSwitch(L"UnconfirmedCounter", 0);
    EXPECT_EQ(E_FAIL, f.hr);
    EXPECT_FALSE(f.text.empty());
    EXPECT_EQ(2, d->GetStatus());
    EXPECT_EQ(0, d->GetNumber());
    EXPECT_EQ(1, Issue(d));  // the number was given back
    EXPECT_EQ(1u, Printed().size());
}

// The print comes after the number was stored: a failing printer leaves the document issued
// under its number, marked for reprinting (hostshow says so), and reports the failure; the
// next document takes the next number.
TEST_P(DocumentTest, AFailingPrinterLeavesTheDocumentIssuedAndMarkedForReprinting)
{
    const struct { const wchar_t* name; HRESULT hr; } switches[] = {
        {L"DeviceDriver::Close", E_ACCESSDENIED},
        {L"DeviceDriver::PrintLine", E_FAIL},
    };
    long number = 0;
    for (const auto& s : switches) {
        _ISalesDocumentPtr d = DocumentOf(Sale());
        SetSwitch(s.name, static_cast<DWORD>(s.hr));
        Failure f = FailureOf([&] { Issue(d); });
        SetSwitch(s.name, 0);
        ++number;
        EXPECT_EQ(s.hr, f.hr) << s.name;
        EXPECT_NE(std::wstring::npos, f.text.find(L"reprinting")) << f.text;
        EXPECT_EQ(3, d->GetStatus()) << s.name;
        EXPECT_EQ(number, d->GetNumber()) << s.name;
        EXPECT_EQ(kAlreadyIssued, FailureOf([&] { Issue(d); }).hr) << s.name;
    }
    const StoredShop stored = StoredShop::Read();
    EXPECT_EQ(2, stored.reprints) << stored;
    EXPECT_EQ((std::vector<long>{1, 2}), stored.numbers) << stored;
    EXPECT_NE(std::wstring::npos, RunTool(L"hostshow.exe documents").find(L"to be reprinted"));
    EXPECT_EQ(3, Issue(DocumentOf(Sale())));
    EXPECT_EQ(2, StoredShop::Read().reprints);
}

// The slip comes out only together with the clearing of the document's mark for reprinting,
// printed at once or once the caller's operation committed: with the clearing refused, or the
// printer failing, the document is issued and marked, and nothing was printed, so that printing
// every marked document again prints each sale once. Printed at once, the failure is reported.
TEST_P(DocumentTest, APrintedDocumentIsNotLeftMarkedForReprinting)
{
    const struct { const char* name; const wchar_t* write; const wchar_t* device; } failures[] = {
        {"the mark's clearing refused", L"Reprint = 0", nullptr},
        {"the printer failing", nullptr, L"DeviceDriver::PrintLine"},
    };
    AdoTestSwitches ado;
    ASSERT_TRUE(ado.Loaded());
    for (bool inOperation : {false, true}) {
        for (const auto& f : failures) {
            SCOPED_TRACE(std::string(f.name) + (inOperation ? ", inside an operation" : ", at once"));
            const size_t printed = Printed().size();
            const long marked = StoredShop::Read().reprints;
            _ISalesDocumentPtr d;
            // As the receipt screen closes a sale: the document made and issued in one operation.
            const Failure failure = FailureOf([&] {
                _IShopOperationPtr operation;
                if (inOperation)
                    operation = New<_IShopOperationPtr>(CLSID_ShopOperation);
                d = DocumentOf(Sale());
                if (f.write)
                    ado.FailNext(f.write, E_FAIL);
                if (f.device)
                    SetSwitch(f.device, static_cast<DWORD>(E_FAIL));
                Issue(d);
                if (operation)
                    operation->Commit();
            });
            ado.Reset();
            if (f.device)
                SetSwitch(f.device, 0);
            EXPECT_EQ(inOperation ? S_OK : E_FAIL, failure.hr) << failure.text;
            EXPECT_EQ(3, d->GetStatus());
            EXPECT_EQ(printed, Printed().size());
            EXPECT_EQ(marked + 1, StoredShop::Read().reprints);
        }
    }
}

// Closing a sale as the receipt screen does, with each write of making and issuing its
// document failing once, alone, with the caller's clean-up (deleting the document) failing
// too, and with the database's rollback of that write failing too: afterwards the shop holds
// the receipt and nothing else, and closing it again stores one issued document with all its
// lines and the next number.
TEST_P(DocumentTest, EveryWriteOfClosingASaleFailsOnceAloneAndWithItsCleanUp)
{
    const wchar_t* const writes[] = {
        L"INSERT INTO UsedIDs",          // the document's id
        L"INSERT INTO SalesDocument",
        L"INSERT INTO ReceiptLine",      // the first line's copy
        L"'Τυρόπιτα'",                   // the second line's copy
        L"UPDATE SalesDocument",         // saved completed
        L"UPDATE DocumentSeries",        // the counter
        L"Status = 3",                   // the document issued with its number
    };
    AdoTestSwitches ado;
    ASSERT_TRUE(ado.Loaded());
    long issued = 0;
    for (const wchar_t* write : writes) {
        for (const char* alsoFailing : {"", "SalesDocument::Delete", "ROLLBACK TO"}) {
            SCOPED_TRACE(std::string(write, write + wcslen(write)) + " " + alsoFailing);
            const std::string also(alsoFailing);
            _IRetailReceiptObjectPtr receipt = Sale();
            const StoredShop before = StoredShop::Read();
            ado.FailNext(write, E_FAIL);
            if (also == "ROLLBACK TO")
                ado.FailNext(L"ROLLBACK TO", E_FAIL);
            SetSwitch(L"SalesDocument::Delete", also == "SalesDocument::Delete" ? static_cast<DWORD>(E_FAIL) : 0);
            EXPECT_FALSE(CloseSale(receipt));
            ado.Reset();
            SetSwitch(L"SalesDocument::Delete", 0);
            const StoredShop failed = StoredShop::Read();
            EXPECT_EQ(before, failed);

            ASSERT_TRUE(CloseSale(receipt));
            StoredShop expected = before;
            expected.documents += 1;
            expected.documentLines += 2;
            expected.usedIds += 3;  // the document and its two lines
            expected.counters += 1;
            expected.numbers.push_back(++issued);
            EXPECT_EQ(expected, StoredShop::Read());
        }
    }
}

TEST_P(DocumentTest, ADocumentOfNoKnownTypeIsNotIssued)
{
    auto d = New<_ISalesDocumentPtr>(CLSID_SalesDocument);
    d->SetKind(7);
    Failure unsaved = FailureOf([&] { Issue(d); });
    EXPECT_EQ(E_INVALIDARG, unsaved.hr);
    _IPersistentObjectPtr::QueryFrom(d)->Save();
    Failure f = FailureOf([&] { Issue(d); });
    EXPECT_EQ(E_INVALIDARG, f.hr);
    EXPECT_NE(std::wstring::npos, f.text.find(L"kind 7")) << f.text;
}

// The report engine as tax-document printing feeds it: objects under keys, the document's
// item with its fields, then the output written into the shop's folder.
TEST_P(DocumentTest, TheReportEngineWritesTheReportIntoTheShopFolder)
{
    _ISalesDocumentPtr d = DocumentOf(Sale());
    auto engine = New<_IReportEnginePtr>(CLSID_ReportEngine);
    auto builder = New<_ICollectionBuilderPtr>(CLSID_ObjectCollection);
    _IObjectCollectionPtr lines = d->GetLines();
    for (long i = 1; i <= lines->GetCount(); ++i) {
        _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(lines->Item(i));
        auto print = New<_IPrintLinePtr>(CLSID_PrintLine);
        print->SetQuantity(line->GetQuantity());
        print->SetAmount(line->GetAmount(0));
        print->SetNetAmount(line->GetNetAmount(0));
        print->SetVatAmount(line->GetAmount(0) - print->GetNetAmount());
        _IPersistentObjectPtr::QueryFrom(print)->SetName(_IPersistentObjectPtr::QueryFrom(line)->GetName());
        builder->Add(_IPersistentStatePtr::QueryFrom(print));
    }
    GUID linesKey = {0x3BA18B4F, 0xE645, 0x45B3, {0x86, 0x85, 0x14, 0xCC, 0xC8, 0xC4, 0xF3, 0xEF}};
    engine->AddCollection(linesKey, _IObjectCollectionPtr::QueryFrom(builder));
    UnknownHolder item = engine->AddObject(CLSID_SalesDocument, UnknownHolder(d.GetInterfacePtr()), 1);
    _IFieldBagPtr fields = _IFieldBagPtr::QueryFrom(item);
    ASSERT_TRUE(fields != 0);
    fields->SetField(L"WithPrice", _variant_t(1L));
    fields->SetField(L"CurrencyDecPoint", _variant_t(2L));
    _IReportItemPtr::QueryFrom(item)->Prepare();
    engine->SetText(L"ΑΛΠ");

    SetSwitch(L"ReportEngine::Print", static_cast<DWORD>(E_FAIL));
    EXPECT_EQ(E_FAIL, FailureOf([&] { engine->Print(L"Ταμειακή"); }).hr);
    SetSwitch(L"ReportEngine::Print", 0);
    engine->Print(L"Ταμειακή");
    auto reports = FileTexts(Folder() + L"\\Reports", L"*.txt");
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::wstring::npos, reports[0].find(L"Report \"ΑΛΠ\" for printer \"Ταμειακή\"")) << reports[0];
    EXPECT_NE(std::wstring::npos, reports[0].find(L"\"Ελληνικός καφές\" Quantity=2.00")) << reports[0];
    EXPECT_NE(std::wstring::npos, reports[0].find(L"VatAmount=1.16")) << reports[0];
    EXPECT_NE(std::wstring::npos, reports[0].find(L"field CurrencyDecPoint = 2")) << reports[0];
}

INSTANTIATE_ON_BOTH_PROVIDERS(DocumentTest);

} // namespace
