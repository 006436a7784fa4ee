// Tills of one shop as the shop has them: separate processes (TillDriver.exe, TillRun.h), each
// with the receipt screen in the host's shell frame, selling into the same database. Several
// close their sales at the same moment; one is killed between two writes of a sale and another
// starts on the shop afterwards. Each time the shop's stored rows must hold together
// (ShopConsistency.h), and the figures are printed.
#include "DemoShop.h"
#include "ShopConsistency.h"
#include "TillRun.h"
#include "TilloraTestSupport.h"

#include <ChildProcess.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace tillora_test;

namespace {

// Each sale: a coffee and a priced product of the demo shop, scanned by their codes.
const wchar_t kCodes[] = L"101,402";
const long kLinesPerSale = 2;

std::wstring Wide(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (n)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

class TillsTest : public ::testing::Test {
protected:
    // A shop of its own for each test, made as the host's set-up makes one: both modules' set-up,
    // then the demo catalogue.
    void SetUp() override
    {
        m_folder = NewFolder("TilloraTills");
        ASSERT_EQ(0, CreateDatabase(m_folder.c_str(), m_folder.c_str(), "ACCESS"));
        ASSERT_EQ(0, testsupport::CallCreateDatabase("Pondera.dll", m_folder.c_str(), m_folder.c_str(), "ACCESS"));
        ASSERT_TRUE(demoshop::Seed());
    }

    std::wstring Command(long till, long sales, const std::wstring& more) const
    {
        return L"\"" + testsupport::BesideThisProgram(L"TillDriver.exe") + L"\" \"" + Wide(m_folder) + L"\" --till " +
               std::to_wstring(till) + L" --sales " + std::to_wstring(sales) + L" --codes " + kCodes + more;
    }

    // The tills write no host journal: this program's would take every till's calls.
    static std::vector<std::pair<std::wstring, std::wstring>> Environment()
    {
        return {{L"PARVANEL_HOST_JOURNAL", L""}};
    }

    // A till that sells `sales` sales alone, to its end.
    testsupport::ChildResult Sell(long till, long sales, const std::wstring& more = L"") const
    {
        testsupport::ChildResult run = testsupport::RunChild(Command(till, sales, more), Environment(), true);
        std::cout << "---- till " << till << " (exit " << run.exitCode << ")\n" << run.output << std::flush;
        return run;
    }

    std::string m_folder;
};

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

// How many tills sell at once, and how many sales each closes.
struct TillsCase {
    const char* name;
    long tills;
    long sales;
};
void PrintTo(const TillsCase& c, std::ostream* out)
{
    *out << c.name;
}
const TillsCase kTillsCases[] = {
    {"twoTills", 2, 10},
    {"fourTills", 4, 10},
};

class TogetherTest : public TillsTest, public ::testing::WithParamInterface<TillsCase> {};

// The tills open their screens, then start on one signal, so that their sales meet in the
// database: every sale is closed once, into one issued document with its lines, numbered
// without a gap or a double, and no two objects share an id.
TEST_P(TogetherTest, EverySaleClosesOnceWithItsOwnNumberAndIds)
{
    const TillsCase& c = GetParam();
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
    const shop_check::Figures figures = shop_check::CheckShop(expected);
    std::cout << "[tills] " << c.tills << " tills x " << c.sales << " sales at once: " << figures << "; slowest till "
              << slowest << " ms, all tills " << whole << " ms" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Shop, TogetherTest, ::testing::ValuesIn(kTillsCases),
                         [](const ::testing::TestParamInfo<TillsCase>& info) { return std::string(info.param.name); });

// Where a till dies in its sale: before the nth statement that contains the fragment, or with
// `after` right after it.
struct KillPoint {
    const char* name;
    const wchar_t* fragment;
    long nth;
    bool after;
};
void PrintTo(const KillPoint& k, std::ostream* out)
{
    *out << k.name;
}
const KillPoint kKillPoints[] = {
    {"receiptIdDrawn", L"INSERT INTO UsedIDs", 1, true},
    {"whileAddingTheSecondLine", L"INSERT INTO ReceiptLine", 2, false},
    {"documentHalfMade", L"INSERT INTO ReceiptLine", kLinesPerSale + 2, false},
    {"documentBeforeItsLastSave", L"UPDATE SalesDocument", 1, false},
    {"numberTakenDocumentNotSaved", L"UPDATE DocumentSeries", 1, true},
};

class KilledTillTest : public TillsTest, public ::testing::WithParamInterface<KillPoint> {};

// The killed till's sale is lost whole or kept whole; a till started afterwards sells into a
// shop that holds together: its document is the only issued one, numbered 1.
TEST_P(KilledTillTest, TheShopHoldsTogetherWhenATillStartsAgain)
{
    const KillPoint& k = GetParam();
    const std::wstring kill = L" --kill-at \"" + std::wstring(k.fragment) + L"\" " + std::to_wstring(k.nth) + (k.after ? L" after" : L"");
    ASSERT_EQ(till::kKilled, Sell(1, 1, kill).exitCode) << "the till did not die where it was told";

    const testsupport::ChildResult restarted = Sell(2, 1);
    EXPECT_EQ(till::kAllClosed, restarted.exitCode);
    shop_check::Expected expected;
    expected.issued = 1;
    const shop_check::Figures figures = shop_check::CheckShop(expected);
    std::cout << "[killed till] " << k.name << ", then a sale: " << figures << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Shop, KilledTillTest, ::testing::ValuesIn(kKillPoints),
                         [](const ::testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

} // namespace
