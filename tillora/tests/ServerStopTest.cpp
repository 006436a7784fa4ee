// A till whose database server stops between two writes of a sale: the receipt screen, in the
// host's shell frame in this process, keeps the sale open, nothing of the closing is stored,
// and once the server runs again the same sale closes, once, with the next number.
#include "ShopConsistency.h"
#include "TillScreen.h"
#include "TillsFixture.h"

#include <AdoTestSwitches.h>

#include <iostream>
#include <string>
#include <vector>

using namespace tills_test;

namespace {

// Where the server stops while OK closes the sale: before the nth statement of the closing that
// contains the fragment, or with `after` right after it.
struct StopPoint {
    const char* name;
    const wchar_t* fragment;
    long nth;
    bool after;
};
const StopPoint kStopPoints[] = {
    {"documentStoredLinesNot", L"INSERT INTO SalesDocument", 1, true},
    {"whileCopyingTheSecondLine", L"INSERT INTO ReceiptLine", 2, false},
    {"numberTakenDocumentNotSaved", L"UPDATE DocumentSeries", 1, true},
    {"beforeTheCommit", L"COMMIT", 1, false},
};

// What the switches' call did: the server stopped in the middle of the closing.
struct ServerStop {
    int calls = 0;
    bool stopped = false;
    std::string output;
};

// Called from within a statement of the provider: nothing may be thrown through it.
void WINAPI StopTheServer(void* context)
{
    ServerStop* stop = static_cast<ServerStop*>(context);
    try {
        ++stop->calls;
        stop->stopped = ServerDatabase::Control("stop", &stop->output);
    } catch (...) {
    }
}

class ServerStopTest : public TillsTest {
protected:
    Provider ShopProvider() const override { return Provider::Server; }

    void TearDown() override
    {
        AdoTestSwitches().Reset();
        // However the test ended, the server runs for the tests after it.
        if (m_server) {
            std::string output;
            EXPECT_TRUE(ServerDatabase::Control("start", &output)) << output;
        }
    }
};

std::vector<std::wstring> Split(const std::wstring& list)
{
    std::vector<std::wstring> parts;
    for (size_t start = 0;;) {
        const size_t comma = list.find(L',', start);
        parts.push_back(list.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos)
            return parts;
        start = comma + 1;
    }
}

// The failed calls of the host the journal holds: "<Class>::<Method> -> <HRESULT> <text>".
std::vector<std::string> FailedCalls(const Journal& journal)
{
    std::vector<std::string> failed;
    for (const std::string& line : journal.Lines())
        if (line.find(" -> 0x") != std::string::npos && line.find(" -> 0x00000000") == std::string::npos)
            failed.push_back(line);
    return failed;
}

// One sale scanned, code by code; the codes the screen sold.
long ScanSale(shell::ShellFrame& frame)
{
    long sold = 0;
    for (const std::wstring& code : Split(kCodes))
        sold += frame.Scan(code) == 1 ? 1 : 0;
    till::Drain(frame);
    return sold;
}

// The receipt screen, opened by its command in a shell frame.
void OpenReceiptScreen(shell::ShellFrame& frame)
{
    frame.Create(SW_SHOWNORMAL);
    frame.OpenCommand(L"P.O.S.", false);
    shell::PumpUntilIdle(frame);
    ASSERT_TRUE(frame.Guest().IsOpen());
}

// What the shop holds once `sales` sales closed, each into one whole issued document.
shop_check::Expected ClosedSales(long sales)
{
    shop_check::Expected closed;
    closed.issued = sales;
    closed.linesPerSale = kLinesPerSale;
    closed.everySaleClosed = true;
    return closed;
}

// The switches lose the reply to the next COMMIT after the server carried it out; without
// `outcomeKnown` the server cannot tell the till what became of the commit either.
HRESULT LoseCommitReply(AdoTestSwitches& switches, bool outcomeKnown)
{
    HRESULT hr = switches.LoseReply(L"COMMIT");
    if (SUCCEEDED(hr) && !outcomeKnown)
        hr = switches.FailNext(L"pg_xact_status", E_FAIL);
    return hr;
}

// The cashier presses OK while the server stops: the screen keeps the sale open, as it does for
// any failed write, and the host's journal has the call that failed. With the server back the
// shop holds no trace of the attempt, and OK closes the same sale into one issued document, the
// next number, with its lines. One shop for every stop point, sale after sale: the first closing
// also makes the documents' table, inside the transaction that the stop undoes.
TEST_F(ServerStopTest, TheSaleStaysOpenAndClosesOnceWhenTheServerIsBack)
{
    shell::ShellFrame frame;
    ASSERT_NO_FATAL_FAILURE(OpenReceiptScreen(frame));
    long closedSales = 0;
    for (const StopPoint& p : kStopPoints) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(kLinesPerSale, ScanSale(frame));
        ASSERT_TRUE(till::SaleOpen(frame));

        ServerStop stop;
        {
            AdoTestSwitches switches;
            ASSERT_EQ(S_OK, switches.CallAt(p.fragment, p.nth, p.after, StopTheServer, &stop));
            Journal journal;
            EXPECT_FALSE(till::PressOk(frame)) << "the sale closed while its server stopped";
            switches.Reset();
            ASSERT_EQ(1, stop.calls) << "the closing never came to its stop point";
            ASSERT_TRUE(stop.stopped) << stop.output;
            const std::vector<std::string> failed = FailedCalls(journal);
            EXPECT_FALSE(failed.empty()) << "no host call reported the failure";
            for (const std::string& line : failed)
                std::cout << "[server stopped] " << p.name << ": " << line << std::endl;
        }
        EXPECT_TRUE(till::SaleOpen(frame));

        std::string started;
        ASSERT_TRUE(ServerDatabase::Control("start", &started)) << started;
        shop_check::Expected attempt;
        attempt.issued = closedSales;
        attempt.linesPerSale = kLinesPerSale;
        const shop_check::Figures left = shop_check::CheckShop(attempt);
        EXPECT_EQ(0, left.unissued) << "a document of the failed closing was kept";

        EXPECT_TRUE(till::PressOk(frame)) << "the sale did not close with its server back";
        const shop_check::Figures figures = shop_check::CheckShop(ClosedSales(++closedSales));
        std::cout << "[server stopped] " << p.name << ", started again, then OK: " << figures << std::endl;
    }
    frame.Destroy();
}

// The link to the server drops right after the server committed the closing, before its reply
// came. When the server can tell the till so, the sale is closed; when it cannot, the screen
// keeps the sale open, and OK again finds the document stored and makes no second one. One shop,
// sale after sale.
TEST_F(ServerStopTest, ASaleWhoseCommitReplyIsLostClosesOnce)
{
    struct Case {
        const char* name;
        bool outcomeKnown;   // the server answers what became of the commit
    } const cases[] = {{"outcomeKnown", true}, {"outcomeUnknown", false}};
    shell::ShellFrame frame;
    ASSERT_NO_FATAL_FAILURE(OpenReceiptScreen(frame));
    long closedSales = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kLinesPerSale, ScanSale(frame));
        ASSERT_TRUE(till::SaleOpen(frame));
        {
            AdoTestSwitches switches;
            ASSERT_EQ(S_OK, LoseCommitReply(switches, c.outcomeKnown));
            EXPECT_EQ(c.outcomeKnown, till::PressOk(frame));
            switches.Reset();
        }
        if (!c.outcomeKnown) {
            EXPECT_TRUE(till::PressOk(frame)) << "OK again did not close the sale";
        }
        const shop_check::Figures figures = shop_check::CheckShop(ClosedSales(++closedSales));
        std::cout << "[reply lost] " << c.name << ": " << figures << std::endl;
    }
    frame.Destroy();
}

// After a closing whose commit is in doubt (the server did store it), the cashier cancels the
// sale, parks it, or sells the next one, or the screen closes with it open: the sale is closed
// as OK would close it, its receipt and lines stay under its one document, and nothing of it
// is deleted, changed or made twice. A screen of its own for each case, one shop.
TEST_F(ServerStopTest, ASaleClosedInDoubtIsLeftAsItClosed)
{
    struct Case {
        const char* name;
        int key;         // pressed after the closing; 0: none
        bool nextSale;   // then the next sale is scanned and closed
    } const cases[] = {
        {"Cancel", IDCANCEL, false},
        {"park", IDC_PARK, false},
        {"screenClosed", 0, false},
        {"nextSale", 0, true},
    };
    long closedSales = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell::ShellFrame frame;
        ASSERT_NO_FATAL_FAILURE(OpenReceiptScreen(frame));
        ASSERT_EQ(kLinesPerSale, ScanSale(frame));
        {
            AdoTestSwitches switches;
            ASSERT_EQ(S_OK, LoseCommitReply(switches, false));
            ASSERT_FALSE(till::PressOk(frame)) << "the closing was not in doubt";
            switches.Reset();
        }
        if (c.key) {
            till::Press(frame, c.key);
            EXPECT_FALSE(till::SaleOpen(frame));
            EXPECT_TRUE(frame.Guest().IsOpen()) << "the screen closed on its key";
        }
        if (c.nextSale) {
            ASSERT_EQ(kLinesPerSale, ScanSale(frame));
            EXPECT_TRUE(till::PressOk(frame)) << "the next sale did not close";
            ++closedSales;
        }
        frame.Destroy();   // a parked receipt is written, an open one deleted
        const shop_check::Figures figures = shop_check::CheckShop(ClosedSales(++closedSales));
        std::cout << "[in doubt] " << c.name << ": " << figures << std::endl;
    }
}

} // namespace
