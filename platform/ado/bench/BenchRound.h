// What both halves of ado_benchmark share: the table they fill, a stopwatch, and the figures
// of a round with the best of each over the rounds.
#pragma once
#include "BenchmarkClock.h"
#include <algorithm>

// Every measurement fills this table (ASCII, so that one text serves ADO and the raw APIs).
const wchar_t kBenchCreate[] = L"CREATE TABLE bench (id INTEGER PRIMARY KEY, name VARCHAR(50), qty INTEGER, price REAL)";
const wchar_t kBenchDrop[] = L"DROP TABLE IF EXISTS bench";
const wchar_t kBenchSelect[] = L"SELECT * FROM bench";

class Stopwatch {
public:
    double Ms() const { return 1000.0 * (testsupport::Now() - m_start); }

private:
    double m_start = testsupport::Now();
};

// The milliseconds of a round's parts (transactionMs: the INSERTs again inside one
// transaction, where a round measures that apart), and the sum of the fields its read saw.
struct Figures {
    double insertMs = 0;
    double readMs = 0;
    double transactionMs = 0;
    long long checksum = 0;
};

// The least time of each part over the rounds added.
struct BestFigures {
    double insertMs = 1e300;
    double readMs = 1e300;
    double transactionMs = 1e300;

    void Add(const Figures& f)
    {
        insertMs = std::min(insertMs, f.insertMs);
        readMs = std::min(readMs, f.readMs);
        transactionMs = std::min(transactionMs, f.transactionMs);
    }
};
