// Tills of one shop as the shop has them: separate processes (TillDriver.exe, TillRun.h), each
// with the receipt screen in the host's shell frame, selling into the same database, a file or
// a database of the private server. Several close their sales at the same moment; one is killed
// between two writes of a sale and another starts on the shop afterwards. Each time the shop's
// stored rows must hold together (ShopConsistency.h), and the figures are printed.
#include "ShopConsistency.h"
#include "TillRun.h"
#include "TillsFixture.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace tillora_test;
using namespace tills_test;

namespace {

// "twoTills_File", "fourTills_Server": a case of a table, on one kind of database.
template <class Case>
std::string CaseOnProvider(const ::testing::TestParamInfo<std::tuple<Case, Provider>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + testsupport::ProviderName(std::get<1>(info.param));
}

// A fixture over the cases of a table, each on the file and, where the case says so, on the
// server too.
template <class Case>
class OnBothProviders : public TillsTest, public ::testing::WithParamInterface<std::tuple<Case, Provider>> {
protected:
    Provider ShopProvider() const override { return std::get<1>(this->GetParam()); }
    const Case& Param() const { return std::get<0>(this->GetParam()); }
};

template <class Case, size_t N>
std::vector<std::tuple<Case, Provider>> OnTheirProviders(const Case (&cases)[N])
{
    std::vector<std::tuple<Case, Provider>> runs;
    for (const Case& c : cases)
        runs.emplace_back(c, Provider::File);
    for (const Case& c : cases)
        if (c.onServer)
            runs.emplace_back(c, Provider::Server);
    return runs;
}

#define INSTANTIATE_TILLS_CASES(fixture, cases) \
    INSTANTIATE_TEST_SUITE_P(Shop, fixture, ::testing::ValuesIn(OnTheirProviders(cases)), CaseOnProvider<fixture::Case>)

// An event of the test's own, which the tills open by name.
class NamedEvent {
public:
    explicit NamedEvent(const std::wstring& name) : m_name(name), m_handle(CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
    ~NamedEvent()
    {
        if (m_handle)
            CloseHandle(m_handle);
    }
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;
    HANDLE Handle() const { return m_handle; }
    const std::wstring& Name() const { return m_name; }

private:
    std::wstring m_name;
    HANDLE m_handle;
};

std::wstring EventName(const wchar_t* what, long till)
{
    static LONG serial = 0;
    return L"TilloraTills_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(InterlockedIncrement(&serial)) +
           L"_" + what + std::to_wstring(till);
}

// How many tills sell at once, how many sales each closes, and whether on the server too.
struct TillsCase {
    const char* name;
    long tills;
    long sales;
    bool onServer;
};
void PrintTo(const TillsCase& c, std::ostream* out)
{
    *out << c.name;
}
const TillsCase kTillsCases[] = {
    {"twoTills", 2, 10, false},
    {"fourTills", 4, 10, true},
};

class TogetherTest : public OnBothProviders<TillsCase> {
public:
    using Case = TillsCase;
};

// The tills open their screens, then start on one signal, so that their sales meet in the
// database: every sale is closed once, into one issued document with its lines, numbered
// without a gap or a double, and no two objects share an id.
TEST_P(TogetherTest, EverySaleClosesOnceWithItsOwnNumberAndIds)
{
    const TillsCase& c = Param();
    NamedEvent start(EventName(L"start", 0));
    ASSERT_NE(nullptr, start.Handle());
    std::vector<std::unique_ptr<NamedEvent>> ready;
    std::vector<std::unique_ptr<testsupport::RunningChild>> tills;
    for (long t = 1; t <= c.tills; ++t) {
        ready.emplace_back(new NamedEvent(EventName(L"ready", t)));
        tills.emplace_back(new testsupport::RunningChild(
            Command(t, c.sales, L" --ready " + ready.back()->Name() + L" --start " + start.Name()), Environment(), true));
        ASSERT_TRUE(tills.back()->Started());
    }
    // A till that ends before it is ready has failed: its output tells why.
    bool allReady = true;
    for (size_t t = 0; t < tills.size(); ++t) {
        HANDLE either[] = {ready[t]->Handle(), tills[t]->Process()};
        allReady = WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0 && allReady;
    }
    const DWORD began = GetTickCount();
    SetEvent(start.Handle());

    long slowest = 0;
    for (size_t t = 0; t < tills.size(); ++t) {
        const testsupport::ChildResult run = tills[t]->Wait();
        std::cout << "---- till " << t + 1 << " (exit " << run.exitCode << ")\n" << run.output << std::flush;
        till::Report report;
        EXPECT_EQ(till::kAllClosed, run.exitCode) << "till " << t + 1;
        if (!till::Parse(run.output, report)) {
            ADD_FAILURE() << "till " << t + 1 << " reported nothing";
            continue;
        }
        EXPECT_EQ(c.sales, report.closed) << "till " << t + 1;
        // A busy shop makes a till wait, never fail a scan or a close.
        EXPECT_EQ(0, report.failedScans) << "till " << t + 1;
        EXPECT_EQ(0, report.failedCloses) << "till " << t + 1;
        slowest = std::max(slowest, report.milliseconds);
    }
    const long whole = static_cast<long>(GetTickCount() - began);
    ASSERT_TRUE(allReady) << "a till ended before its screen was open";

    shop_check::Expected expected;
    expected.issued = c.tills * c.sales;
    expected.linesPerSale = kLinesPerSale;
    expected.everySaleClosed = true;
    expected.printedIn = m_folder;
    const shop_check::Figures figures = shop_check::CheckShop(expected);
    std::cout << "[tills] " << c.tills << " tills x " << c.sales << " sales at once on the " << Where() << ": " << figures << "; slowest till "
              << slowest << " ms, all tills " << whole << " ms" << std::endl;
}

INSTANTIATE_TILLS_CASES(TogetherTest, kTillsCases);

// Where a till dies in its sale: before the nth statement that contains the fragment, or with
// `after` right after it; on the server too for the points where a number or an id is taken
// and where the document is half made.
struct KillPoint {
    const char* name;
    const wchar_t* fragment;
    long nth;
    bool after;
    bool onServer;
};
void PrintTo(const KillPoint& k, std::ostream* out)
{
    *out << k.name;
}
const KillPoint kKillPoints[] = {
    {"receiptIdDrawn", L"INSERT INTO UsedIDs", 1, true, true},
    {"whileAddingTheSecondLine", L"INSERT INTO ReceiptLine", 2, false, false},
    {"documentHalfMade", L"INSERT INTO ReceiptLine", kLinesPerSale + 2, false, true},
    {"documentBeforeItsLastSave", L"UPDATE SalesDocument", 1, false, false},
    {"numberTakenDocumentNotSaved", L"UPDATE DocumentSeries", 1, true, true},
};

class KilledTillTest : public OnBothProviders<KillPoint> {
public:
    using Case = KillPoint;
};

// The killed till's sale is lost whole or kept whole; a till started afterwards sells into a
// shop that holds together: its document is the only issued one, numbered 1.
TEST_P(KilledTillTest, TheShopHoldsTogetherWhenATillStartsAgain)
{
    const KillPoint& k = Param();
    const std::wstring kill = L" --kill-at \"" + std::wstring(k.fragment) + L"\" " + std::to_wstring(k.nth) + (k.after ? L" after" : L"");
    ASSERT_EQ(till::kKilled, Sell(1, 1, kill).exitCode) << "the till did not die where it was told";

    const testsupport::ChildResult restarted = Sell(2, 1);
    EXPECT_EQ(till::kAllClosed, restarted.exitCode);
    shop_check::Expected expected;
    expected.issued = 1;
    expected.printedIn = m_folder;
    const shop_check::Figures figures = shop_check::CheckShop(expected);
    std::cout << "[killed till] " << k.name << " on the " << Where() << ", then a sale: " << figures << std::endl;
}

INSTANTIATE_TILLS_CASES(KilledTillTest, kKillPoints);
#undef INSTANTIATE_TILLS_CASES

} // namespace
