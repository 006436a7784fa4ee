// Tax-document printing against the sales floor's stand-ins, in a demo shop of its own: on the
// device (its number, a failing printer, printer names with quotes), as a report (what the
// engine is fed, with and without a party), numbering in the series with an unconfirmed
// counter, and documents it cannot print.
#include "DemoShop.h"
#include "HostDatabase.h"
#include "TaxDocPrinting1.h"
#include "TilloraTestSupport.h"
#include <AdoTestSwitches.h>
#include <ChildProcess.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace tillora_test;

namespace {

typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> UnknownHolder;

const GUID kDocumentPartyLink = {0x04A5863E, 0x6E76, 0x4FF6, {0xAB, 0x4F, 0x61, 0x2B, 0xE6, 0x54, 0x96, 0x27}};

HRESULT FailureOf(const std::function<void()>& call, std::wstring* text = nullptr)
{
    try {
        call();
    } catch (const _com_error& e) {
        if (text)
            *text = Text(e.Description());
        return e.Error();
    }
    return S_OK;
}

// The names of the files in folder\sub.
std::vector<std::wstring> FileNamesIn(const std::string& folder, const char* sub)
{
    std::vector<std::wstring> names;
    const std::wstring pattern = Text(_bstr_t((folder + "\\" + sub + "\\*.txt").c_str()));
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

// calls holds expected as a subsequence, in order.
::testing::AssertionResult InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected)
{
    auto at = calls.begin();
    for (const std::string& e : expected) {
        at = std::find(at, calls.end(), e);
        if (at == calls.end()) {
            std::string all;
            for (const std::string& c : calls)
                all += c + "\n";
            return ::testing::AssertionFailure() << "missing in order: " << e << "\ncalls:\n" << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

_IReceiptLineObjectPtr Line(const wchar_t* name, double quantity, double price, double vatRate)
{
    auto line = New<_IReceiptLineObjectPtr>(CLSID_ReceiptLine);
    line->SetName(name);
    line->SetQuantity(quantity);
    line->SetPrice(price);
    line->SetVatRate(vatRate);
    line->SetUnitText(L"τεμ.");
    return line;
}

// A completed document of the retail kind with two lines, as the receipt screen closes one;
// its writes wait for its issue or its release.
_ISalesDocumentPtr CompletedDocument()
{
    auto d = New<_ISalesDocumentPtr>(CLSID_SalesDocument);
    d->SetKind(1);
    d->SetForSale(1);
    d->Save();
    d->AddLine(UnknownHolder(Line(L"Ελληνικός καφές", 2, 2.42, 24).GetInterfacePtr()));
    d->AddLine(UnknownHolder(Line(L"Τυρόπιτα", 1, 1.77, 13).GetInterfacePtr()));
    d->SetDate(_variant_t(46007.5));
    d->Prepare();
    d->Complete();
    d->Save();
    return d;
}

// The same, stored: released once (which commits it) and read again.
_ISalesDocumentPtr StoredDocument()
{
    const long id = CompletedDocument()->GetIntOID();
    _IObjectCollectionPtr found =
        New<_IObjectContainerPtr>(CLSID_SalesDocumentStore)->Select((L"WHERE IntOID = " + std::to_wstring(id)).c_str());
    if (found->GetCount() != 1)
        throw _com_error(E_UNEXPECTED);
    return _ISalesDocumentPtr::QueryFrom(found->Item(1));
}

// The document type of retail sales.
_IDocumentTypePtr RetailSalesType()
{
    _IObjectCollectionPtr types = New<_IObjectContainerPtr>(CLSID_DocumentTypeStore)->GetAll();
    for (long i = 1; i <= types->GetCount(); ++i) {
        _IDocumentTypePtr type = _IDocumentTypePtr::QueryFrom(types->Item(i));
        if (type->GetForSale() == 1)
            return type;
    }
    throw _com_error(E_UNEXPECTED);
}

_IDocumentSeriesPtr RetailSalesSeries()
{
    return _IDocumentSeriesPtr::QueryFrom(RetailSalesType()->GetSeries()->Item(1));
}

// The series' counter as stored, read on a connection of its own.
long StoredCounter(_IDocumentSeriesPtr& series)
{
    auto rows = host::HostDatabase(L"Quelbrook")
                    .Query(L"SELECT Counter FROM DocumentSeries WHERE IntOID = " + std::to_wstring(series->GetIntOID()));
    return rows.empty() ? -1 : _variant_t(*rows.front().Find(L"Counter")).operator long();
}

class TaxDocPrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A main database of its own, with the demo shop's catalogue, types and printer.
        m_folder = NewFolder("TilloraPrinting");
        ASSERT_EQ(0, CreateDatabase(m_folder.c_str(), ShopFolder().c_str(), "ACCESS"));
        ASSERT_TRUE(demoshop::Seed());
    }

    _ISalesDocumentPtr Document() { return CompletedDocument(); }
    _IDocumentTypePtr SalesType() { return RetailSalesType(); }

    void PrintAsReport()
    {
        _IDocumentTypePtr type = SalesType();
        type->SetPrintedOnDevice(0);
        type->Save();
    }

    long StoredNumber(_ISalesDocumentPtr& d)
    {
        d->Reload();
        return d->GetNumber();
    }

    std::vector<std::wstring> Printed() { return FilesIn(m_folder, "Printed"); }
    std::vector<std::wstring> Reports() { return FilesIn(m_folder, "Reports"); }

    std::string m_folder;
    TaxDocPrinting1 m_printing;
};

TEST_F(TaxDocPrintingTest, OnTheDeviceTheDocumentTakesTheDevicesNumber)
{
    _ISalesDocumentPtr d = Document();
    Journal journal;
    EXPECT_TRUE(m_printing.Print(d, true));
    EXPECT_TRUE(InOrder(journal.Calls(), {"DocumentTypeStore::Select", "PrintDeviceStore::Select",
                                          "PrintDevice::GetDriver", "DeviceDriver::PrintLine",
                                          "DeviceDriver::PrintLine", "DeviceDriver::Close", "SalesDocument::SetNumber",
                                          "SalesDocument::Save"}));
    EXPECT_TRUE(journal.Calls("ReportEngine").empty());
    EXPECT_EQ(1, StoredNumber(d));
    auto printed = Printed();
    ASSERT_EQ(1u, printed.size());
    // Prices with VAT: 2.42 + 24% and 1.77 + 13%.
    EXPECT_NE(std::wstring::npos, printed[0].find(L"Ελληνικός καφές  2.000 x 3.00 = 6.00")) << printed[0];
    EXPECT_NE(std::wstring::npos, printed[0].find(L"Τυρόπιτα  1.000 x 2.00 = 2.00")) << printed[0];
    EXPECT_NE(std::wstring::npos, printed[0].find(L"Αρ. 1")) << printed[0];

    // The next document takes the device's next number.
    _ISalesDocumentPtr next = Document();
    EXPECT_TRUE(m_printing.Print(next, false));
    EXPECT_EQ(2, StoredNumber(next));
}

TEST_F(TaxDocPrintingTest, AFailingPrinterRaisesItsErrorAndNumbersNothing)
{
    const struct {
        const wchar_t* method;
        HRESULT hr;
    } failures[] = {{L"DeviceDriver::PrintLine", E_FAIL}, {L"DeviceDriver::Close", E_ACCESSDENIED},
                    {L"PrintDevice::GetDriver", CO_E_SERVER_EXEC_FAILURE}};
    for (const auto& f : failures) {
        SCOPED_TRACE(std::string(f.method, f.method + wcslen(f.method)));
        _ISalesDocumentPtr d = Document();
        {
            ShopSwitch failing(f.method, static_cast<DWORD>(f.hr));
            EXPECT_EQ(f.hr, FailureOf([&] { m_printing.Print(d, true); }));
        }
        EXPECT_EQ(0, StoredNumber(d));
        EXPECT_TRUE(Printed().empty());
    }
    // Once the printer works again.
    _ISalesDocumentPtr d = Document();
    EXPECT_TRUE(m_printing.Print(d, true));
    EXPECT_EQ(1, StoredNumber(d));
}

// The printer name is the document type's text: quotes in it are part of the name, and no
// name changes what the device store's filter selects.
TEST_F(TaxDocPrintingTest, ThePrinterNameIsMatchedAsText)
{
    auto device = New<_IPrintDevicePtr>(CLSID_PrintDevice);
    device->SetName(L"Ταμειακή 'Β'");
    device->Save();
    _IDocumentTypePtr type = SalesType();
    type->SetPrinterName(L"Ταμειακή 'Β'");
    type->Save();
    {
        _ISalesDocumentPtr d = Document();
        Journal journal;
        EXPECT_TRUE(m_printing.Print(d, true));
        EXPECT_TRUE(InOrder(journal.Lines(), {"PrintDeviceStore::Select -> 0x00000000"}));
        // The device writes into a file named after itself.
        auto printed = FileNamesIn(m_folder, "Printed");
        ASSERT_EQ(1u, printed.size());
        EXPECT_EQ(0u, printed[0].find(L"Ταμειακή 'Β' ")) << Text(_bstr_t(printed[0].c_str()));
    }

    // Names that only an unquoted filter would turn into other conditions find no device,
    // although the shop's other printer "Ταμειακή" exists.
    for (const wchar_t* name : {L"x' OR Name <> '", L"Ταμειακή' OR '1' = '1", L"'"}) {
        SCOPED_TRACE(std::string(_bstr_t(name)));
        type->SetPrinterName(name);
        type->Save();
        _ISalesDocumentPtr d = Document();
        Journal journal;
        EXPECT_FALSE(m_printing.Print(d, true));
        EXPECT_TRUE(InOrder(journal.Lines(), {"PrintDeviceStore::Select -> 0x00000000"}));
        EXPECT_TRUE(journal.Calls("DeviceDriver").empty());
        EXPECT_EQ(0, StoredNumber(d));
    }
    EXPECT_EQ(1u, Printed().size());
}

TEST_F(TaxDocPrintingTest, DocumentsItCannotPrint)
{
    EXPECT_FALSE(m_printing.Print(_ISalesDocumentPtr(), true));

    // No document type is for this direction of sale.
    _ISalesDocumentPtr d = Document();
    d->SetForSale(5);
    d->Save();
    Journal journal;
    EXPECT_FALSE(m_printing.Print(d, true));
    EXPECT_TRUE(journal.Calls("PrintDeviceStore").empty());
    EXPECT_EQ(0, StoredNumber(d));
    EXPECT_TRUE(Printed().empty());
}

TEST_F(TaxDocPrintingTest, AsAReportTheEngineGetsTheDocumentItsLinesAndANumber)
{
    PrintAsReport();
    _ISalesDocumentPtr d = Document();
    Journal journal;
    EXPECT_TRUE(m_printing.Print(d, true));
    EXPECT_TRUE(InOrder(journal.Calls(),
                        {"ReportEngine::AddCollection", "ReportEngine::AddCollection", "ReportEngine::AddObject",
                         "ReportEngine::AddObject", "ReportEngine::Link", "DocumentSeries::SetCounter",
                         "SalesDocument::SetNumber", "ReportEngine::AddObject", "ReportItem::Prepare",
                         "ReportEngine::AddCollection", "ReportEngine::AddRelation", "ReportEngine::AddObject",
                         "ReportEngine::AddObject", "ReportEngine::Link", "ReportEngine::SetText",
                         "ReportEngine::Print"}));
    EXPECT_TRUE(journal.Calls("ReportEngine::Preview").empty());
    EXPECT_TRUE(journal.Calls("DeviceDriver").empty());
    EXPECT_EQ(1u, journal.Calls("DocumentSeries::SetCounter").size());
    EXPECT_EQ(1, d->GetNumber());

    auto reports = Reports();
    ASSERT_EQ(1u, reports.size());
    const std::wstring& report = reports[0];
    EXPECT_NE(std::wstring::npos, report.find(L"Report \"ΑΛΠ\" for printer \"Ταμειακή\"")) << report;
    EXPECT_NE(std::wstring::npos, report.find(L"\"Ελληνικός καφές\" Quantity=2.00 Price=2.42 VatRate=24.00 Amount=6.00"))
        << report;
    EXPECT_NE(std::wstring::npos, report.find(L"field WithPrice = ")) << report;
    EXPECT_NE(std::wstring::npos, report.find(L"field CurrencyDecPoint = 2")) << report;
    EXPECT_EQ(std::wstring::npos, report.find(L"field Town")) << report;
    // A document without a party is linked to a blank one.
    wchar_t link[40];
    StringFromGUID2(kDocumentPartyLink, link, 40);
    EXPECT_EQ(1u, Count(report, std::wstring(L"link ") + link)) << report;

    // Preview when asked; the document keeps its number.
    EXPECT_TRUE(m_printing.Print(d, false));
    EXPECT_EQ(2u, Reports().size());
    EXPECT_EQ(1, d->GetNumber());
}

TEST_F(TaxDocPrintingTest, AReportShowsTheSelectedAddressOfTheParty)
{
    PrintAsReport();
    auto party = New<_IDocumentPartyPtr>(CLSID_Party);
    party->SetName(L"Παπαδόπουλος Α.Ε.");
    party->Save();
    const struct {
        const wchar_t* street;
        const wchar_t* town;
        long selected;
    } addresses[] = {{L"Ερμού 10", L"Αθήνα", 1}, {L"Τσιμισκή 5", L"Θεσσαλονίκη", 0}};
    for (const auto& a : addresses) {
        auto address = New<_IPartyAddressPtr>(CLSID_PartyAddress);
        address->SetName(a.street);
        address->SetTown(a.town);
        address->SetSelected(a.selected);
        address->Save();
        party->AddAddress(UnknownHolder(address.GetInterfacePtr()));
    }
    _ISalesDocumentPtr d = Document();
    d->SetParty(UnknownHolder(party.GetInterfacePtr()));
    d->Save();
    EXPECT_TRUE(m_printing.Print(d, true));
    auto reports = Reports();
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::wstring::npos, reports[0].find(L"field Address = Ερμού 10")) << reports[0];
    EXPECT_NE(std::wstring::npos, reports[0].find(L"field Town = Αθήνα")) << reports[0];
    EXPECT_NE(std::wstring::npos, reports[0].find(L"\"Παπαδόπουλος Α.Ε.\"")) << reports[0];
}

// A counter that does not come back as written (another till took the number) is tried five
// times; then the print fails and the document has no number, rather than one that another
// document may also carry.
TEST_F(TaxDocPrintingTest, AnUnconfirmedCounterFailsAndNumbersNothing)
{
    PrintAsReport();
    _ISalesDocumentPtr d = Document();
    {
        ShopSwitch unconfirmed(L"UnconfirmedCounter", 1);
        Journal journal;
        std::wstring text;
        EXPECT_EQ(E_FAIL, FailureOf([&] { m_printing.Print(d, true); }, &text));
        EXPECT_NE(std::wstring::npos, text.find(L"confirm")) << text;
        EXPECT_EQ(5u, journal.Calls("DocumentSeries::SetCounter").size());
        EXPECT_TRUE(journal.Calls("SalesDocument::SetNumber").empty());
        EXPECT_TRUE(journal.Calls("ReportEngine::Print").empty());
    }
    EXPECT_EQ(0, d->GetNumber());
    EXPECT_EQ(0, StoredNumber(d));
    EXPECT_TRUE(Reports().empty());

    // With the counter confirmed again the document is numbered after what the others took.
    EXPECT_TRUE(m_printing.Print(d, true));
    EXPECT_GT(d->GetNumber(), 0);
    EXPECT_EQ(1u, Reports().size());
}

// Two tills that read the same counter: the one that saves second does not take the number the
// first took, but reads the series again and takes the next one. The other till's number is
// written into the shop between this till's reading and its save.
TEST_F(TaxDocPrintingTest, ANumberAnotherTillTookIsNotTakenAgain)
{
    _IDocumentSeriesPtr series = _IDocumentSeriesPtr::QueryFrom(SalesType()->GetSeries()->Item(1));
    ASSERT_EQ(0, series->GetCounter());
    host::HostDatabase(L"Quelbrook").Execute(L"UPDATE DocumentSeries SET Counter = 1 WHERE IntOID = " +
                                             std::to_wstring(series->GetIntOID()));
    _ISalesDocumentPtr d = Document();
    Journal journal;
    EXPECT_EQ(CString("ΑΛΠ"), m_printing.AssignNumber(d, series));
    EXPECT_EQ(2, d->GetNumber());
    EXPECT_EQ(2, series->GetCounter());
    EXPECT_EQ(2u, journal.Calls("DocumentSeries::Save").size());
}

// The number is taken in the transaction that stores the document with it: a save that fails,
// alone or with its rollback failing too, consumes no number and leaves the document and the
// series as they were; the next try takes the first number.
TEST_F(TaxDocPrintingTest, AFailedSaveConsumesNoNumber)
{
    _IDocumentSeriesPtr series = RetailSalesSeries();
    _ISalesDocumentPtr d = StoredDocument();
    for (bool rollbackFails : {false, true}) {
        SCOPED_TRACE(rollbackFails ? "the rollback failing too" : "the save failing");
        {
            ShopSwitch failure(L"SalesDocument::Save", 0x80041234);
            AdoTestSwitches database;
            if (rollbackFails) {
                ASSERT_EQ(S_OK, database.FailNext(L"ROLLBACK", E_FAIL));
            }
            EXPECT_EQ(static_cast<HRESULT>(0x80041234), FailureOf([&] { m_printing.AssignNumber(d, series); }));
            database.Reset();
        }
        EXPECT_EQ(0, StoredCounter(series));
        EXPECT_EQ(0, series->GetCounter());
        EXPECT_EQ(0, d->GetNumber());
        EXPECT_EQ(0, StoredNumber(d));
    }
    EXPECT_EQ(CString("ΑΛΠ"), m_printing.AssignNumber(d, series));
    EXPECT_EQ(1, StoredNumber(d));
    EXPECT_EQ(1, StoredCounter(series));
}

// Two processes numbering documents of one series at once never give one number twice, and
// the series' counter ends at the last number given.
TEST_F(TaxDocPrintingTest, TwoProcessesNeverGiveOneNumberTwice)
{
    const int each = 15;
    std::vector<std::unique_ptr<testsupport::RunningChild>> children;
    for (int i = 0; i < 2; ++i)
        children.emplace_back(new testsupport::RunningChild(
            L"\"" + testsupport::BesideThisProgram(L"tillora_printing_tests.exe") + L"\" --gtest_filter=TaxDocNumberingChild.*",
            {{L"TAXDOC_NUMBERING_CHILD", std::to_wstring(each)}}));
    for (auto& child : children) {
        const testsupport::ChildResult done = child->Wait();
        EXPECT_EQ(0u, done.exitCode) << done.output;
        EXPECT_NE(std::string::npos, done.output.find("[  PASSED  ] 1 test")) << done.output;
    }
    std::vector<long> numbers;
    for (const host::FieldValues& row : host::HostDatabase(L"Quelbrook").Query(L"SELECT Number FROM SalesDocument"))
        numbers.push_back(_variant_t(*row.Find(L"Number")));
    std::sort(numbers.begin(), numbers.end());
    std::vector<long> expected;
    for (long n = 1; n <= 2 * each; ++n)
        expected.push_back(n);
    EXPECT_EQ(expected, numbers);
    _IDocumentSeriesPtr series = RetailSalesSeries();
    EXPECT_EQ(2 * each, StoredCounter(series));
}

TEST_F(TaxDocPrintingTest, NumberingAndTheCurrencyUnit)
{
    _IDocumentSeriesPtr series =
        _IDocumentSeriesPtr::QueryFrom(SalesType()->GetSeries()->Item(1));
    _ISalesDocumentPtr numbered = Document();
    numbered->SetNumber(7);
    Journal journal;
    EXPECT_EQ(CString("ΑΛΠ"), m_printing.AssignNumber(numbered, series));
    EXPECT_EQ(7, numbered->GetNumber());
    EXPECT_TRUE(journal.Calls("DocumentSeries::SetCounter").empty());

    _ISalesDocumentPtr fresh = Document();
    EXPECT_EQ(CString("ΑΛΠ"), m_printing.AssignNumber(fresh, series));
    EXPECT_EQ(1, fresh->GetNumber());
    EXPECT_EQ(1, series->GetCounter());

    // The shop's chosen currency, the euro with two decimals.
    _IItemUnitPtr currency = m_printing.FindCurrencyUnit();
    ASSERT_TRUE(currency != 0);
    EXPECT_EQ(L"€", Text(currency->GetUnitText()));
    EXPECT_EQ(2, currency->GetDecimals());
}

} // namespace

// Runs only when TwoProcessesNeverGiveOneNumberTwice starts this program again: numbers that
// many stored documents in the shop the parent made.
TEST(TaxDocNumberingChild, NumbersDocuments)
{
    const char* count = std::getenv("TAXDOC_NUMBERING_CHILD");
    if (!count)
        GTEST_SKIP() << "run by TaxDocPrintingTest.TwoProcessesNeverGiveOneNumberTwice";
    TaxDocPrinting1 printing;
    for (int i = 0, n = std::atoi(count); i < n; ++i) {
        _ISalesDocumentPtr d = StoredDocument();
        _IDocumentSeriesPtr series = RetailSalesSeries();
        printing.AssignNumber(d, series);
        ASSERT_NE(0, d->GetNumber());
    }
}
