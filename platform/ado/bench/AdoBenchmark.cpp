// Speed of the provider against the raw SQLite API, in one run and with the same file
// settings: 2,000 single-row INSERTs (each its own implicit transaction), then a SELECT of
// all rows read field by field (the fastest of five reads); then the same INSERTs inside one
// transaction (BeginTrans ... CommitTrans against BEGIN IMMEDIATE ... COMMIT). Prints the times
// and the ratios. Then the same for the server provider against raw ODBC calls
// (ServerBenchmark.cpp), where the build tree's private server runs (scripts/pgserver.sh start
// BUILD_DIR).
//
// Run: scripts/wine-run.sh $BUILD_DIR $BUILD_DIR/bin/ado_benchmark.exe
// The provider's Connection is made by AdoSqlite.dll's class object (the DLL beside this
// program), so the benchmark needs no registration.
#include "AdoInterfaces_ptr.h"
#include "BenchRound.h"
#include "BenchmarkMedian.h"
#include "RecordsetSum.h"
#include "ServerBenchmark.h"
#include "SqliteConnection.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Large enough for a measurable insert time, small enough to commit row by row in every round. The
// count also goes into the printed headings, so changing it here is sufficient.
const int kRows = 2000;
// An odd number, so a median over the rounds is one of the measured values and not the mean of
// two.
const int kRounds = 5;
// A read of the rows lasts about a millisecond, as long as a pause of the machine: each round
// reads them several times and keeps its fastest read.
const int kReadsPerRound = 5;
const CLSID kConnectionClsid = {0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};

// The provider's pool keeps the files of closed connections open: it lets them go first.
void ClosePool()
{
    // Looked up at run time, so the benchmark does not link against the DLL. If the DLL or the
    // export is absent, nothing is closed and the run goes on.
    typedef HRESULT(WINAPI * ClosePoolFn)();
    HMODULE dll = LoadLibraryW(L"AdoSqlite.dll");
    auto closePool = dll ? reinterpret_cast<ClosePoolFn>(reinterpret_cast<void*>(GetProcAddress(dll, "AdoTestClosePool")))
                         : nullptr;
    if (closePool)
        closePool();
    // Gives back only the reference taken above. The DLL stays loaded as long as NewConnection's
    // own reference exists.
    if (dll)
        FreeLibrary(dll);
}

// Folds one timed read into the round's figures: reads of 1.4, 1.1 and 1.2 ms leave 1.1. The sum
// is added on the first pass alone, so the checksum does not depend on kReadsPerRound.
void KeepRead(Figures& f, int pass, double ms, long long sum)
{
    if (pass == 0) {
        f.readMs = ms;
        f.checksum += sum;
    } else {
        f.readMs = std::min(f.readMs, ms);
    }
}

// Gives a path in the temp folder with no database at it, so that each run creates its table in a
// new file. It must be called before the file is opened, and it closes the provider's pool as a
// side effect.
std::wstring TempFile(const wchar_t* name)
{
    // Comes before the deletes, since Windows does not delete a file that is still held open
    // without delete sharing.
    ClosePool();
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // GetTempPathW ends its result with a backslash, so the name can be appended directly.
    const std::wstring path = std::wstring(dir) + name;
    // The -wal and -shm files belong to the database in WAL mode. They go with it, so that no log
    // of an earlier run lies beside a new file. Where a file does not exist, the delete just fails
    // and is ignored.
    for (const wchar_t* suffix : {L"", L"-wal", L"-shm"})
        DeleteFileW((path + suffix).c_str());
    return path;
}

std::string Utf8(const std::wstring& text)
{
    // A length of -1 makes the count include the terminating zero: "ab" gives 3, and one Greek
    // letter gives 3 as well, two bytes and the zero.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    // Drops the zero that was written into the string, so size() is the text's length; an empty
    // text gives n = 1 and ends up empty.
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// Both sides run these same statements. Row 18, for example, gets qty 1 (18 % 17) and price 18.25.
std::vector<std::wstring> InsertTexts()
{
    std::vector<std::wstring> out;
    wchar_t text[160];
    for (int i = 1; i <= kRows; ++i) {
        // The text for row 2000 takes about 90 of the 160 characters. The Greek letters need two
        // bytes each in UTF-8, so text conversion gets real work, and .25 is exact in binary, so
        // prices carry no rounding.
        swprintf(text, 160, L"INSERT INTO bench (id, name, qty, price) VALUES (%d, 'Προϊόν αριθμός %d', %d, %d.25)",
                 i, i, i % 17, i);
        out.push_back(text);
    }
    return out;
}

// oneTransaction: the INSERTs run inside one transaction, its begin and commit timed with them.
Figures RunRaw(const std::vector<std::string>& inserts, bool oneTransaction)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(Utf8(TempFile(L"ado_bench_raw.db")).c_str(), &db, adosqlite::SqliteConnection::kOpenFlags,
                    nullptr);
    // Gives the raw handle the settings the provider's own connection class defines; with others
    // the ratio would compare disk flushes instead of code.
    adosqlite::SqliteConnection::ApplyFileSettings(db);
    sqlite3_exec(db, Utf8(kBenchCreate).c_str(), nullptr, nullptr, nullptr);
    const std::string select = Utf8(kBenchSelect);

    Figures f;
    // Started after the file is open and the table made, so neither counts as insert time.
    Stopwatch insert;
    if (oneTransaction)
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Each text is prepared, stepped and finalized by itself, because the provider also receives a
    // new text per row. One prepared statement reused for all rows would measure something else.
    for (const std::string& sql : inserts) {
        sqlite3_stmt* st = nullptr;
        // The + 1 counts the terminating zero, which spares SQLite a copy of the text.
        sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &st, nullptr);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    if (oneTransaction)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Read after the COMMIT, where the transaction's writes are made durable.
    f.insertMs = insert.Ms();

    for (int pass = 0; pass < kReadsPerRound; ++pass) {
        long long sum = 0;
        // Preparing and finalizing fall inside the timed part, as the provider's Execute and the
        // release of its recordset do in RunAdo.
        Stopwatch read;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // SumOfAllFields has to count the same way, or main reports differing rows.
                // Integers 18 and 1, a text and 18.25 add 18 + 1 + 1 + 18 = 38; a NULL or a blob
                // adds nothing.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sum += sqlite3_column_int(st, c); break;
                case SQLITE_FLOAT: sum += static_cast<long long>(sqlite3_column_double(st, c)); break;
                case SQLITE_TEXT: sum += sqlite3_column_text(st, c) != nullptr; break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
        KeepRead(f, pass, read.Ms(), sum);
    }
    sqlite3_close(db);
    return f;
}

// Asks the DLL's class factory directly. If a step fails, the result is a null pointer.
_ConnectionPtr NewConnection()
{
    typedef HRESULT(WINAPI * GetClassObjectFn)(REFCLSID, REFIID, void**);
    // This reference is not given back: the object returned runs code in the DLL, which has to
    // stay mapped while the object lives.
    HMODULE dll = LoadLibraryW(L"AdoSqlite.dll");
    auto getClassObject = dll ? reinterpret_cast<GetClassObjectFn>(
                                    reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")))
                              : nullptr;
    IClassFactory* factory = nullptr;
    _Connection* connection = nullptr;
    if (getClassObject && SUCCEEDED(getClassObject(kConnectionClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
        factory->CreateInstance(nullptr, IID__Connection, reinterpret_cast<void**>(&connection));
        factory->Release();
    }
    // With false the smart pointer takes over the reference CreateInstance returned. Adding
    // another would keep the object alive for good.
    return _ConnectionPtr(connection, false);
}

// The provider's counterpart of RunRaw, with the same steps inside and outside the clock; a change
// to one has to be made in the other.
Figures RunAdo(const std::vector<std::wstring>& inserts, bool oneTransaction)
{
    _ConnectionPtr c = NewConnection();
    c->Open(_bstr_t((L"Data Source=" + TempFile(L"ado_bench_provider.db")).c_str()), _bstr_t(L""), _bstr_t(L""), -1);
    // Option 1 has neither of the bits CommandStatement tests (2 and 512), so the text runs as
    // written.
    c->Execute(_bstr_t(kBenchCreate), nullptr, 1);
    // The BSTRs are built before the clock starts, so their allocation is not charged to the
    // provider.
    std::vector<_bstr_t> texts;
    for (const std::wstring& text : inserts)
        texts.emplace_back(text.c_str());

    Figures f;
    Stopwatch insert;
    if (oneTransaction)
        c->BeginTrans();
    for (const _bstr_t& sql : texts) {
        _variant_t affected;
        c->Execute(sql, &affected, 1);
    }
    if (oneTransaction)
        c->CommitTrans();
    f.insertMs = insert.Ms();

    for (int pass = 0; pass < kReadsPerRound; ++pass) {
        Stopwatch read;
        // The temporary recordset is gone at the end of this statement, so releasing it is still
        // part of the measured time.
        const long long sum = SumOfAllFields(c->Execute(_bstr_t(kBenchSelect), nullptr, 1));
        KeepRead(f, pass, read.Ms(), sum);
    }
    return f;
}

// Milliseconds per committed single-row INSERT through the raw API with the given settings.
double RawCommitMs(const char* journalMode, const char* synchronous, int rows)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(Utf8(TempFile(L"ado_bench_modes.db")).c_str(), &db, adosqlite::SqliteConnection::kOpenFlags,
                    nullptr);
    // Set before the table is created, so that the file is in this journal mode for every write.
    sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + journalMode).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, Utf8(kBenchCreate).c_str(), nullptr, nullptr, nullptr);
    Stopwatch insert;
    // No transaction is open, so each INSERT commits by itself and the division below gives the
    // cost of one commit: 200 rows in 100 ms are 0.5 ms each. rows must not be 0.
    for (int i = 1; i <= rows; ++i)
        sqlite3_exec(db, ("INSERT INTO bench (id, name, qty, price) VALUES (" + std::to_string(i) + ", 'x', 1, 1.5)").c_str(),
                     nullptr, nullptr, nullptr);
    const double ms = insert.Ms() / rows;
    sqlite3_close(db);
    return ms;
}

// Milliseconds per committed single-row INSERT through the provider (its own settings), each a
// statement of its own or, as the shop commits a sale, between BeginTrans and CommitTrans.
double AdoCommitMs(int rows, bool inTransaction)
{
    _ConnectionPtr c = NewConnection();
    // A file name for each way of committing keeps the two measurements apart.
    c->Open(_bstr_t((L"Data Source=" + TempFile(inTransaction ? L"ado_bench_commit_tx.db" : L"ado_bench_commit.db")).c_str()),
            _bstr_t(L""), _bstr_t(L""), -1);
    c->Execute(_bstr_t(kBenchDrop), nullptr, 1);
    c->Execute(_bstr_t(kBenchCreate), nullptr, 1);
    std::vector<_bstr_t> texts;
    for (int i = 1; i <= rows; ++i)
        texts.emplace_back((L"INSERT INTO bench (id, name, qty, price) VALUES (" + std::to_wstring(i) + L", 'x', 1, 1.5)").c_str());
    Stopwatch insert;
    for (const _bstr_t& sql : texts) {
        if (inTransaction)
            c->BeginTrans();
        c->Execute(sql, nullptr, 1);
        if (inTransaction)
            c->CommitTrans();
    }
    const double ms = insert.Ms() / rows;
    c->Close();
    return ms;
}

// Milliseconds per Open, one-row SELECT and Close of a Connection, as the host works (a
// connection per call): the pool keeps the file open between them.
double AdoOpenQueryCloseMs(int times)
{
    // Called once, ahead of the loop. Calling it between the iterations would empty the pool, and
    // each Open would then have to open the file again.
    const std::wstring file = TempFile(L"ado_bench_pool.db");
    {
        // This connection is closed before the clock starts, so the pool can serve even the first
        // timed Open.
        _ConnectionPtr c = NewConnection();
        c->Open(_bstr_t((L"Data Source=" + file).c_str()), _bstr_t(L""), _bstr_t(L""), -1);
        c->Execute(_bstr_t(kBenchCreate), nullptr, 1);
        c->Execute(_bstr_t(L"INSERT INTO bench VALUES (1, 'x', 1, 1.5)"), nullptr, 1);
        c->Close();
    }
    Stopwatch run;
    for (int i = 0; i < times; ++i) {
        _ConnectionPtr c = NewConnection();
        c->Open(_bstr_t((L"Data Source=" + file).c_str()), _bstr_t(L""), _bstr_t(L""), -1);
        _RecordsetPtr rs = c->Execute(_bstr_t(L"SELECT * FROM bench WHERE id = 1"), nullptr, 1);
        // Releases the recordset before its connection closes, which keeps the cost of letting go
        // of the rows inside the iteration.
        rs = nullptr;
        c->Close();
    }
    return run.Ms() / times;
}

// The same through the raw API on one handle kept open, and opened for each query.
double RawQueryMs(int times, bool openEach)
{
    const std::string file = Utf8(TempFile(L"ado_bench_pool_raw.db"));
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, adosqlite::SqliteConnection::kOpenFlags, nullptr);
    adosqlite::SqliteConnection::ApplyFileSettings(db);
    sqlite3_exec(db, Utf8(kBenchCreate).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO bench VALUES (1, 'x', 1, 1.5)", nullptr, nullptr, nullptr);
    Stopwatch run;
    for (int i = 0; i < times; ++i) {
        if (openEach) {
            // The first pass closes the handle used for the setup, later ones that of the pass
            // before. One handle is open at a time, and the last is closed after the loop.
            sqlite3_close(db);
            sqlite3_open_v2(file.c_str(), &db, adosqlite::SqliteConnection::kOpenFlags, nullptr);
            adosqlite::SqliteConnection::ApplyFileSettings(db);
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM bench WHERE id = 1", -1, &st, nullptr);
        // Stepping on until there is no further row runs the query to its end, as a recordset that
        // reads all its rows does.
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
    const double ms = run.Ms() / times;
    sqlite3_close(db);
    return ms;
}

} // namespace

int main()
{
    // Exit codes: 2 when COM cannot start, 1 after a COM error, 0 otherwise. A missed target or
    // differing rows show in the output only.
    if (FAILED(CoInitialize(nullptr)))
        return 2;
    int rc = 0;
    // The COM pointers live inside this block, so they are released before CoUninitialize.
    try {
        const std::vector<std::wstring> wide = InsertTexts();
        // Converted ahead of the timing: the raw side gets ready UTF-8, while any conversion the
        // provider makes from UTF-16 counts as its cost.
        std::vector<std::string> utf8;
        for (const std::wstring& w : wide)
            utf8.push_back(Utf8(w));

#ifdef _WIN64
        std::printf("architecture x86_64\n");
#else
        std::printf("architecture i686\n");
#endif
        std::printf("%d single-row INSERTs, then a SELECT of all rows read field by field (fastest of %d reads)\n",
                    kRows, kReadsPerRound);
        std::printf("round   raw insert  ado insert   ratio |  raw read   ado read   ratio\n");
        BestFigures bestRaw, bestAdo;
        for (int round = 1; round <= kRounds; ++round) {
            const Figures raw = RunRaw(utf8, false);
            const Figures ado = RunAdo(wide, false);
            std::printf("%5d %9.1f ms %8.1f ms %6.2fx | %6.1f ms %7.1f ms %6.2fx%s\n", round, raw.insertMs, ado.insertMs,
                        ado.insertMs / raw.insertMs, raw.readMs, ado.readMs, ado.readMs / raw.readMs,
                        raw.checksum == ado.checksum ? "" : "  (rows differ!)");
            bestRaw.Add(raw);
            bestAdo.Add(ado);
        }
        std::printf(" best %9.1f ms %8.1f ms %6.2fx | %6.1f ms %7.1f ms %6.2fx\n", bestRaw.insertMs, bestAdo.insertMs,
                    bestAdo.insertMs / bestRaw.insertMs, bestRaw.readMs, bestAdo.readMs,
                    bestAdo.readMs / bestRaw.readMs);
        std::printf("targets: inserts within 1.50x, reads within 3.00x\n");

        std::printf("\nthe same %d INSERTs inside one transaction (begin and commit included)\n", kRows);
        std::printf("round   raw insert  ado insert   ratio\n");
        // Start values above any real time, so the first round replaces them. Each side keeps its
        // own minimum: rounds of 10 against 12 ms and 8 against 11 ms end as 11 / 8 = 1.38x.
        double bestRawTx = 1e300, bestAdoTx = 1e300;
        for (int round = 1; round <= kRounds; ++round) {
            const Figures raw = RunRaw(utf8, true);
            const Figures ado = RunAdo(wide, true);
            std::printf("%5d %9.1f ms %8.1f ms %6.2fx%s\n", round, raw.insertMs, ado.insertMs,
                        ado.insertMs / raw.insertMs, raw.checksum == ado.checksum ? "" : "  (rows differ!)");
            bestRawTx = std::min(bestRawTx, raw.insertMs);
            bestAdoTx = std::min(bestAdoTx, ado.insertMs);
        }
        std::printf(" best %9.1f ms %8.1f ms %6.2fx\n", bestRawTx, bestAdoTx, bestAdoTx / bestRawTx);

        std::printf("\ncommit cost of one single-row INSERT, raw SQLite, by journal mode (median of %d rounds)\n", kRounds);
        const struct { const char* journal; const char* sync; } modes[] = {
            {"DELETE", "FULL"}, {"WAL", "FULL"}, {"WAL", "NORMAL"}};
        for (const auto& mode : modes) {
            // The median keeps one slow round, such as a busy disk, from shifting the result.
            std::vector<double> ms;
            for (int round = 0; round < kRounds; ++round)
                ms.push_back(RawCommitMs(mode.journal, mode.sync, 200));
            std::printf("  journal_mode=%-6s synchronous=%-6s %7.3f ms a commit%s\n", mode.journal, mode.sync,
                        testsupport::Median(ms), std::string(mode.journal) == "WAL" && std::string(mode.sync) == "FULL" ? "  (the provider's settings)" : "");
        }
        // The provider's own commit beside raw SQLite with the same settings, measured in turns.
        std::vector<double> rawCommit, adoCommit, adoTxCommit;
        // Taking turns spreads a slow spell of the machine over all three series; measured one
        // after the other, it could fall on one alone and distort the ratios.
        for (int round = 0; round < kRounds; ++round) {
            rawCommit.push_back(RawCommitMs("WAL", "FULL", 200));
            adoCommit.push_back(AdoCommitMs(200, false));
            adoTxCommit.push_back(AdoCommitMs(200, true));
        }
        const double rc1 = testsupport::Median(rawCommit), ac = testsupport::Median(adoCommit),
                     tc = testsupport::Median(adoTxCommit);
        std::printf("  the provider (WAL, synchronous=FULL): %.3f ms a commit on its own (%.2fx raw %.3f ms), "
                    "%.3f ms between BeginTrans and CommitTrans (%.2fx)\n",
                    ac, ac / rc1, rc1, tc, tc / rc1);

        std::printf("\nOpen, one-row SELECT, Close, as the host does per call (median of %d rounds of 500)\n", kRounds);
        std::vector<double> ado, rawKept, rawOpened;
        for (int round = 0; round < kRounds; ++round) {
            ado.push_back(AdoOpenQueryCloseMs(500));
            rawKept.push_back(RawQueryMs(500, false));
            rawOpened.push_back(RawQueryMs(500, true));
        }
        const double a = testsupport::Median(ado), k = testsupport::Median(rawKept), o = testsupport::Median(rawOpened);
        std::printf("  provider (pooled) %.3f ms; raw on a kept handle %.3f ms (%.2fx); raw opening each time %.3f ms\n", a,
                    k, a / k, o);

        // Gets the same INSERT texts and the same way to make a Connection. A COM error in it ends
        // in the handler below, after the figures above are already printed.
        RunServerBenchmark(wide, NewConnection, kRounds);
    } catch (const _com_error& e) {
        std::printf("COM error 0x%08lX\n", static_cast<unsigned long>(e.Error()));
        rc = 1;
    }
    CoUninitialize();
    return rc;
}
