// Saving and loading scale stations through Pondera against the same rows through the raw
// SQLite API, in a shop of its own (a fresh data folder, set up with DllCreateDatabase).
//
//   StationBenchmark [COUNT]   saves COUNT stations (default 2000), then runs itself again
//                              as "StationBenchmark load COUNT FOLDER" to load them in a new
//                              process, and prints both phases' times and ratios.
//
// Saving: each station is created, given its name, port and bit rate, and saved through its
// factory (one INSERT each, autocommit). Raw: the same rows with one prepared INSERT run per
// row in autocommit, into a table of the same columns in a database file of its own.
// Loading: the factory's GetAll in a new process (the cache empty), reading every station's
// name and port; cold is the process's first load (its start-up included), warm the median of
// seven more, each after the one before it released its stations. Raw: SELECT of every row,
// reading the same two columns, cold and warm alike in the same process. Ratios compare runs of
// one process on one architecture, which it prints.
#include "BenchmarkClock.h"
#include "BenchmarkMedian.h"
#include "Pondera_ptr.h"
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

typedef int(WINAPI* CreateDatabaseFn)(const char*, const char*, const char*);

namespace {

// What the loops read goes here, so that no read is left out.
volatile size_t g_readBytes;

// Warm loads timed, each side's figure the median of them.
const int kWarmRounds = 7;

using testsupport::Median;
using testsupport::Now;

std::string Utf8(const std::wstring& wide)
{
    const int len = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(len - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &out[0], len, nullptr, nullptr);
    return out;
}

std::string StationName(long i)
{
    return "Station " + std::to_string(i);
}

std::string StationPort(long i)
{
    return "COM" + std::to_string(1 + i % 8);
}

void Check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s: %s\n", what, sqlite3_errmsg(db));
        std::exit(2);
    }
}

sqlite3* OpenRaw(const std::string& folder)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open(Utf8(std::wstring(folder.begin(), folder.end()) + L"\\raw.sqlite").c_str(), &db), db,
          "open");
    return db;
}

double RawSave(const std::string& folder, long count)
{
    sqlite3* db = OpenRaw(folder);
    Check(sqlite3_exec(db,
                       "CREATE TABLE ScaleStation (OID INTEGER, SourceID INTEGER, IntOID INTEGER PRIMARY KEY, "
                       "Name VARCHAR(255), PRefCount INTEGER, CommandType INTEGER, MenuPosition INTEGER, "
                       "CommandID VARCHAR(32), ComPort VARCHAR(50), BitPerSecont INTEGER, ResourceID INTEGER)",
                       nullptr, nullptr, nullptr),
          db, "create");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO ScaleStation (OID, SourceID, IntOID, Name, PRefCount, CommandType, "
                             "MenuPosition, CommandID, ComPort, BitPerSecont) VALUES (?, 1, ?, ?, 0, 0, 0, "
                             "'00000000000000000000000000000000', ?, 9600)",
                             -1, &insert, nullptr),
          db, "prepare");
    const double start = Now();
    for (long i = 1; i <= count; ++i) {
        const std::string name = StationName(i), port = StationPort(i);
        sqlite3_bind_int(insert, 1, static_cast<int>(i));
        sqlite3_bind_int(insert, 2, static_cast<int>(i));
        sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, port.c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    const double seconds = Now() - start;
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return seconds;
}

double RawLoad(const std::string& folder, long* rows)
{
    sqlite3* db = OpenRaw(folder);
    sqlite3_stmt* select = nullptr;
    const double start = Now();
    Check(sqlite3_prepare_v2(db, "SELECT Name, ComPort FROM ScaleStation", -1, &select, nullptr), db, "prepare");
    *rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        std::string name(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        std::string port(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
        g_readBytes = g_readBytes + name.size() + port.size();
        ++*rows;
    }
    const double seconds = Now() - start;
    sqlite3_finalize(select);
    sqlite3_close(db);
    return seconds;
}

double PonderaSave(long count)
{
    const double start = Now();
    for (long i = 1; i <= count; ++i) {
        _IPersistentObjectPtr station(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
        station->SetName(_bstr_t(StationName(i).c_str()));
        IScaleStationPtr scale = IScaleStationPtr::QueryFrom(station.GetInterfacePtr());
        scale->put_ComPort(_bstr_t(StationPort(i).c_str()));
        scale->put_BitPerSecont(9600);
        station->Save();
    }
    return Now() - start;
}

// Also gives the part of the time that GetAll takes (creating and filling the objects), and
// within it the start-up: creating the factory, the process's first use of Pondera.
double PonderaLoad(long* rows, double* getAll, double* startUp)
{
    const double start = Now();
    _IObjectContainerPtr factory(CLSID_ScaleStationFactory, nullptr, CLSCTX_ALL);
    if (startUp)
        *startUp = Now() - start;
    _IObjectCollectionPtr stations = factory->GetAll();
    *getAll = Now() - start;
    *rows = stations->GetCount();
    for (long i = 1; i <= *rows; ++i) {
        _IPersistentObjectPtr station = stations->Item(i);
        IScaleStationPtr scale = IScaleStationPtr::QueryFrom(station.GetInterfacePtr());
        g_readBytes = g_readBytes + station->GetName().length() + scale->get_ComPort().length();
    }
    return Now() - start;
}

// A fresh shop: the data folder, the three connections and Pondera's tables.
std::string NewShop()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "StationBenchmark" + std::to_string(GetTickCount());
    CreateDirectoryA(folder.c_str(), nullptr);
    HMODULE pondera = LoadLibraryA("Pondera.dll");
    CreateDatabaseFn create = pondera ? reinterpret_cast<CreateDatabaseFn>(
                                            reinterpret_cast<void*>(GetProcAddress(pondera, "DllCreateDatabase")))
                                      : nullptr;
    const int rc = create ? create(folder.c_str(), folder.c_str(), "ACCESS") : -1;
    if (rc != 0) {
        std::fprintf(stderr, "StationBenchmark: set-up failed (%d)\n", rc);
        std::exit(2);
    }
    return folder;
}

int Save(const char* self, long count)
{
    const std::string folder = NewShop();
#ifdef _WIN64
    std::printf("Architecture x86_64\n");
#else
    std::printf("Architecture i686\n");
#endif
    std::printf("Saving %ld stations (shop %s)\n", count, folder.c_str());
    const double pondera = PonderaSave(count);
    const double raw = RawSave(folder, count);
    std::printf("  through the factory  %8.3f s  %8.1f us/station\n", pondera, pondera * 1e6 / count);
    std::printf("  raw SQLite           %8.3f s  %8.1f us/row\n", raw, raw * 1e6 / count);
    std::printf("  ratio                %8.2fx  (target within 4x)\n", pondera / raw);
    std::fflush(stdout);

    // Loading runs in a new process, as a host that starts up does.
    const std::string command = std::string("\"") + self + "\" load " + std::to_string(count) + " \"" + folder + "\"";
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    std::string line = command;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return 2;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD rc = 2;
    GetExitCodeProcess(pi.hProcess, &rc);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(rc);
}

// What creating the objects alone costs, made as the manager makes them during a load: the
// class object once, then one object per row (the manager builds each object before it knows
// whether the row's object is cached).
double CreateFromClassObject(long count)
{
    const double start = Now();
    IClassFactory* classObject = nullptr;
    if (FAILED(CoGetClassObject(CLSID_ScaleStation, CLSCTX_ALL, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&classObject))))
        return 0;
    for (long i = 0; i < count; ++i) {
        IUnknown* object = nullptr;
        if (SUCCEEDED(classObject->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object))))
            object->Release();
    }
    classObject->Release();
    return Now() - start;
}

int Load(long count, const std::string& folder)
{
    long stations = 0, rows = 0, warmStations = 0, warmRows = 0;
    double getAll = 0, startUp = 0, warmGetAll = 0;
    const double pondera = PonderaLoad(&stations, &getAll, &startUp);
    const double raw = RawLoad(folder, &rows);
    // The first load's stations are gone by now: each later one builds them all again. One
    // warm load lasts some 20 ms, which a single pause of the machine can double, so each side
    // takes the median of its rounds, run in turns.
    std::vector<double> warmRounds, warmGetAllRounds, warmRawRounds;
    for (int round = 0; round < kWarmRounds; ++round) {
        double getAllRound = 0;
        warmRounds.push_back(PonderaLoad(&warmStations, &getAllRound, nullptr));
        warmGetAllRounds.push_back(getAllRound);
        warmRawRounds.push_back(RawLoad(folder, &warmRows));
    }
    const double warm = Median(warmRounds), warmRaw = Median(warmRawRounds);
    warmGetAll = Median(warmGetAllRounds);
    std::printf("Loading in a new process (%ld stations, %ld raw rows, %ld expected)\n", stations, rows, count);
    std::printf("  cold: the process's first load\n");
    std::printf("  GetAll, name and port %8.3f s  %8.1f us/station  (GetAll alone %.3f s)\n", pondera,
                pondera * 1e6 / stations, getAll);
    std::printf("  raw SQLite            %8.3f s  %8.1f us/row\n", raw, raw * 1e6 / rows);
    std::printf("  ratio                 %8.2fx  (target within 10x)\n", pondera / raw);
    std::printf("  warm: loading again in the same process, median of %d rounds\n", kWarmRounds);
    std::printf("  GetAll, name and port %8.3f s  %8.1f us/station  (GetAll alone %.3f s)\n", warm,
                warm * 1e6 / warmStations, warmGetAll);
    std::printf("  raw SQLite            %8.3f s  %8.1f us/row\n", warmRaw, warmRaw * 1e6 / warmRows);
    std::printf("  ratio                 %8.2fx  (target within 10x)\n", warm / warmRaw);
    std::printf("  of the cold load: creating the factory (first use in the process) %.3f s\n", startUp);
    const double creating = CreateFromClassObject(stations);
    std::printf("  of which at least: creating %ld station objects from the class object %.3f s (%.2f us each)\n",
                stations, creating, creating * 1e6 / stations);
    return stations == count && rows == count && warmStations == count && warmRows == count ? 0 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (FAILED(CoInitialize(nullptr)))
        return 2;
    int rc = 2;
    try {
        if (argc == 4 && std::string(argv[1]) == "load")
            rc = Load(std::atol(argv[2]), argv[3]);
        else
            rc = Save(argv[0], argc > 1 ? std::atol(argv[1]) : 2000);
    } catch (const _com_error& e) {
        std::fprintf(stderr, "StationBenchmark: failed with 0x%08lX\n", static_cast<unsigned long>(e.Error()));
    }
    CoUninitialize();
    return rc;
}
