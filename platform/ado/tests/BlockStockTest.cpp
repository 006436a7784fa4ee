// Spare blocks between result sets: a block given back is handed out again, never to two
// holders at once, and the stock keeps no more than it may.
#include "BlockStock.h"
#include "ResultSet.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace adosqlite;

TEST(BlockStock, KeepsBlocksOfItsSizeUpToItsLimit)
{
    BlockStock stock(4096, 2);
    std::vector<BlockStock::Block> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(stock.Take(4096));
    std::set<char*> given;
    for (auto& b : held)
        given.insert(b.get());
    held.clear();
    EXPECT_EQ(2u, stock.Spare());  // the third went back to the heap

    // The spare blocks come back out, then new ones.
    BlockStock::Block a = stock.Take(4096), b = stock.Take(4096);
    EXPECT_EQ(1u, given.count(a.get()));
    EXPECT_EQ(1u, given.count(b.get()));
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(0u, stock.Spare());

    // Other sizes are neither kept nor taken from the stock.
    { BlockStock::Block other = stock.Take(100); }
    EXPECT_EQ(0u, stock.Spare());
    a.reset();
    BlockStock::Block larger = stock.Take(8192);
    EXPECT_NE(nullptr, larger.get());
    EXPECT_EQ(1u, stock.Spare());
}

TEST(BlockStock, ThreadsNeverShareABlock)
{
    BlockStock stock(256, 4);
    std::atomic<int> clashes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&stock, &clashes, t] {
            for (int i = 0; i < 2000; ++i) {
                BlockStock::Block b = stock.Take(256);
                std::memset(b.get(), t + 1, 256);
                std::this_thread::yield();
                for (int k = 0; k < 256; ++k)
                    if (b[k] != t + 1) {
                        ++clashes;
                        break;
                    }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, clashes.load());
    EXPECT_LE(stock.Spare(), 4u);
}

// Sets that live together each keep their rows while another's closing feeds the next.
TEST(BlockStock, ResultSetsAliveTogetherKeepTheirOwnRows)
{
    const int kRows = 5000;   // several blocks at the cap, rows and texts alike
    auto fill = [&](ResultSet& rows, char mark) {
        rows.Start({L"id", L"text"});
        const std::string text(40, mark);
        for (int i = 0; i < kRows; ++i) {
            CellValue* row = rows.NewRow();
            row[0].type = CellValue::Type::Integer;
            row[0].integer = i;
            rows.Store(row[1], CellValue::Type::Text, text.data(), text.size());
        }
    };
    auto expect = [&](ResultSet& rows, char mark) {
        const std::string text(40, mark);
        rows.MoveFirst();
        for (int i = 0; i < kRows; ++i, rows.MoveNext()) {
            ASSERT_EQ(i, rows.Cell(0).integer) << mark;
            ASSERT_EQ(0, std::memcmp(text.data(), rows.Bytes(rows.Cell(1)), text.size())) << mark << " row " << i;
        }
    };
    ResultSet a, b, c;
    fill(a, 'a');
    fill(b, 'b');
    a.Close();   // its blocks go to the stock
    fill(c, 'c');
    expect(b, 'b');
    expect(c, 'c');
    fill(b, 'B');   // starting again gives b's blocks back before taking new ones
    expect(c, 'c');
    expect(b, 'B');
}
