// Scan-to-line of the receipt screen, and what 1,000 sales leave behind.
//
//   ScanBenchmark [SCANS] [SALES]   SCANS timed scans per receipt length (default 200),
//                                   SALES sales in the memory run (default 1000)
//
// The screen's COM object runs in this process, shown embedded in a window of ours, in a shop
// of its own (a new data folder set up by the module's DllCreateDatabase and seeded with the
// demo catalogue), to which generated products are added up to 100, then 10,000. A scan is
// handed to the till's barcode source, which calls the screen; it is timed until the new row
// is painted (the list's pending paint done at once), with the screen's phases marked by its
// phase clock. Each length keeps its receipt at that length: the timed scan adds the line,
// and the quantity-down key takes it off again (a 1-line receipt is cancelled), timed apart.
// Beside it, the same product query through the raw SQLite API in this process; and, for the
// row fill, a bare list view of the receipt list's size (RawListView).
//
// Memory: SALES sales of three scans each, closed through OK into issued documents. The
// system's own counters answer 0 under Wine, so it counts the framework's live GDI objects
// and attached windows, all windows of the thread, the module's live COM objects (its lock
// count), the threads, the resident size (VmRSS of its own status file under Z:\proc) and the
// resident part of the Unix heap (Wine's own allocations), after the first sale, each quarter
// (each 1,000 sales from 4,000 up), at the half and after the last. Up to 1,000 sales the
// resident size may grow by less than 1 MB; a longer run shows it levels off: its last half
// adds less than 256 kB. The servers it uses are registered first (in the prefix it runs in).
#include "BenchmarkClock.h"
#include "CoRetailReceiptDlg.h"
#include "DemoShop.h"
#include "RawListView.h"
#include "ReceiptResource.h"
#include "ScanPhaseClock.h"
#include "ShopTransaction.h"

#include <AfxObjectCounts.h>
#include <HostDatabase.h>
#include <SqliteConnection.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// This program's copy of the module's classes: its lock count is the module's live COM objects.
CComModule _Module;

typedef int(WINAPI* CreateDatabaseFn)(const char*, const char*, const char*);
typedef HRESULT(STDAPICALLTYPE* RegisterServerFn)();

namespace {

// A phase per timing point of the screen, then the paint of the list.
const int kPaint = ScanPhaseClock::PhaseCount;
const int kColumns = ScanPhaseClock::PhaseCount + 1;
const char* const kPhaseShortNames[kColumns] = { "decode", "lookup", "line", "save", "AddLn",
                                                 "rowfil", "total", "pole", "paint" };
// One display frame at 60 Hz: the absolute reference beside the ratios.
const double kFrameMs = 16.0;

using testsupport::Now;

// The phase clock's listener: each mark ends the phase that began at the previous mark.
double g_lastMark;
double g_phases[kColumns];

void OnPhase(ScanPhaseClock::Phase finished)
{
    const double now = Now();
    g_phases[finished] += now - g_lastMark;
    g_lastMark = now;
}

[[noreturn]] void Quit(const std::string& why)
{
    std::fprintf(stderr, "ScanBenchmark: %s\n", why.c_str());
    std::fflush(stderr);
    std::exit(2);
}

std::string Utf8(const std::wstring& wide)
{
    const int len = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(len > 0 ? len - 1 : 0), '\0');
    if (len > 1)
        WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &out[0], len, nullptr, nullptr);
    return out;
}

void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The servers the screen and the shop use, registered in this prefix as regsvr32 would.
void RegisterServers()
{
    const char* const dlls[] = { "AdoSqlite", "Durvance", "Tessery", "Gravimo", "DbRegistry", "Vistrel", "Callisk",
                                 "Retail", "Barcode", "Devices", "Controls", "Pondera", "Tillora" };
    for (const char* dll : dlls) {
        HMODULE module = ::LoadLibraryA((std::string(dll) + ".dll").c_str());
        RegisterServerFn registerServer =
            module ? reinterpret_cast<RegisterServerFn>(reinterpret_cast<void*>(::GetProcAddress(module, "DllRegisterServer")))
                   : nullptr;
        if (!registerServer || FAILED(registerServer()))
            Quit(std::string("cannot register ") + dll + ".dll");
    }
}

// A new shop: the module's set-up in a new folder, then the demo catalogue.
std::string NewShop()
{
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "ScanBenchmark" + std::to_string(::GetCurrentProcessId()) + "_" +
                               std::to_string(::GetTickCount());
    ::CreateDirectoryA(folder.c_str(), nullptr);
    HMODULE tillora = ::LoadLibraryA("Tillora.dll");
    CreateDatabaseFn create = tillora ? reinterpret_cast<CreateDatabaseFn>(
                                            reinterpret_cast<void*>(::GetProcAddress(tillora, "DllCreateDatabase")))
                                      : nullptr;
    const int rc = create ? create(folder.c_str(), folder.c_str(), "ACCESS") : -1;
    if (rc != 0)
        Quit("the shop's set-up failed (" + std::to_string(rc) + ")");
    demoshop::Seed();
    return folder;
}

std::wstring GeneratedBarcode(long i)
{
    wchar_t digits[16];
    std::swprintf(digits, 16, L"520999%06ld", i);
    return demoshop::Ean13(digits);
}

// Generated products (piece goods at 24% VAT, no category) until the catalogue has `total`,
// in one transaction as the host's set-up makes a catalogue.
long GrowCatalogue(long total)
{
    _IObjectContainerPtr items(CLSID_ItemStore, nullptr, CLSCTX_ALL);
    long count = items->GetCount();
    _IObjectContainerPtr vats(CLSID_VatCategoryStore, nullptr, CLSCTX_ALL);
    _IObjectContainerPtr units(CLSID_UnitStore, nullptr, CLSCTX_ALL);
    ReceiptUnknown vat(vats->GetAll()->Item(1).GetInterfacePtr());
    ReceiptUnknown piece(units->GetAll()->Item(1).GetInterfacePtr());
    shop::ShopTransaction transaction;
    for (long i = count + 1; i <= total; ++i) {
        _IItemPtr item(CLSID_Item, nullptr, CLSCTX_ALL);
        item->SetCode(_bstr_t(std::to_wstring(100000 + i).c_str()));
        item->SetBarCode(_bstr_t(GeneratedBarcode(i).c_str()));
        item->SetPrice(0.5 + static_cast<double>(i % 400) * 0.05);
        item->SetVatCategory(vat);
        item->SetUnit(piece);
        _IPersistentObjectPtr stored = _IPersistentObjectPtr::QueryFrom(item.GetInterfacePtr());
        stored->SetName(_bstr_t((L"Είδος " + std::to_wstring(i)).c_str()));
        stored->Save();
    }
    transaction.Commit();
    return std::max(count, total);
}

// The barcodes of the generated products, in a fixed pseudo-random order.
std::vector<std::wstring> ScanOrder(long products, size_t count)
{
    std::vector<std::wstring> codes;
    unsigned long state = 12345;
    const long generated = products - 10;   // the demo's own ten come first
    for (size_t i = 0; i < count; ++i) {
        state = state * 1103515245UL + 12345UL;
        codes.push_back(GeneratedBarcode(11 + static_cast<long>((state >> 8) % static_cast<unsigned long>(generated))));
    }
    return codes;
}

struct Stats {
    double p50, p99;
};

Stats Percentiles(std::vector<double> values)
{
    if (values.empty())
        return { 0.0, 0.0 };
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const size_t at99 = (99 * n + 99) / 100;   // the ceiling of 0.99 n
    return { values[n / 2] * 1e3, values[std::min(n, at99) - 1] * 1e3 };
}

// The screen's COM object shown in a window of ours, with the till's scanner.
class Till {
public:
    Till()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "ScanBenchmarkHost";
        ::RegisterClassA(&wc);
        m_frame = ::CreateWindowExA(0, "ScanBenchmarkHost", "Till", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                    0, 0, 1100, 720, nullptr, nullptr, wc.hInstance, nullptr);
        if (FAILED(CComObject<CoRetailReceiptDlg>::CreateInstance(&m_object)) || !m_object)
            Quit("cannot make the receipt screen's object");
        m_object->AddRef();
        long result = 0;
        _IDialog* dialog = static_cast<_IDialog*>(m_object);
        if (FAILED(dialog->Show(nullptr, static_cast<long>(reinterpret_cast<LONG_PTR>(m_frame)), 0, &result)) ||
            !::IsWindow(Screen().m_hWnd))
            Quit("the receipt screen did not show");
        Pump();
        m_scanner.CreateInstance(CLSID_BarcodeSource, nullptr, CLSCTX_ALL);
        if (!m_scanner)
            Quit("no barcode source");
        m_list = Screen().m_list.m_hWnd;
    }
    ~Till()
    {
        // The window's end drops the barcode subscription, which holds the object.
        if (::IsWindow(Screen().m_hWnd))
            ::DestroyWindow(Screen().m_hWnd);
        m_object->Release();
        ::DestroyWindow(m_frame);
    }

    RetailReceiptDlg& Screen() { return *m_object->m_dlg; }

    // One scan until its row is painted; the phases are added to g_phases.
    double Scan(const std::wstring& code)
    {
        const _bstr_t text(code.c_str());
        const double start = Now();
        g_lastMark = start;
        const long delivered = m_scanner->Scan(text);
        const double scanned = Now();
        ::RedrawWindow(m_list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const double painted = Now();
        g_phases[kPaint] += painted - scanned;
        if (delivered != 1)
            Quit("the screen did not take the scan");
        return painted - start;
    }
    void Click(UINT id)
    {
        ::SendMessageA(Screen().m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(Screen().m_hWnd, id)));
        Pump();
    }
    long Lines() { return Screen().m_receipt ? Screen().m_receipt->GetLineCount() : 0; }
    // The client size of the receipt list's list view.
    SIZE ListSize()
    {
        HWND view = ::FindWindowExW(m_list, nullptr, WC_LISTVIEWW, nullptr);
        RECT client = {};
        ::GetClientRect(view ? view : m_list, &client);
        return { client.right, client.bottom };
    }
    // Takes the last line off with the quantity-down key (its quantity is 1).
    void RemoveLastLine()
    {
        Screen().m_list->SelectRow(Screen().m_list->GetRowCount() - 1);
        Click(IDC_QUANTITY_DOWN);
    }

private:
    HWND m_frame;
    HWND m_list;
    CComObject<CoRetailReceiptDlg>* m_object = nullptr;
    _IBarcodeSourcePtr m_scanner;
};

// The products's row through the raw API, as the store's statement reads it.
double RawLookup(sqlite3* db, const std::wstring& code, size_t* bytes)
{
    const std::string literal = "'" + Utf8(code) + "'";   // digits only: nothing to double
    const std::string sql = "SELECT * FROM Item WHERE (Code = " + literal + ") OR (BarCode = " + literal +
                            ") ORDER BY IntOID";
    const double start = Now();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK)
        Quit(std::string("raw lookup: ") + sqlite3_errmsg(db));
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(select); ++c)
            *bytes += static_cast<size_t>(sqlite3_column_bytes(select, c));
    }
    sqlite3_finalize(select);
    return Now() - start;
}

void MeasureLengths(Till& till, sqlite3* raw, long products, size_t scans)
{
    const long lengths[] = { 1, 50, 200 };
    const std::vector<std::wstring> codes = ScanOrder(products, scans + 200);
    size_t next = 0;
    for (long length : lengths) {
        // The receipt is brought to one line short of the length, untimed.
        if (till.Lines() > 0)
            till.Click(IDCANCEL);
        while (till.Lines() < length - 1)
            till.Scan(codes[next++ % codes.size()]);
        std::fill(g_phases, g_phases + kColumns, 0.0);
        std::vector<double> totals, lookups, keys;
        size_t bytes = 0;
        for (size_t i = 0; i < scans; ++i) {
            const std::wstring& code = codes[(next + i) % codes.size()];
            totals.push_back(till.Scan(code));
            if (till.Lines() != length)
                Quit("the receipt has " + std::to_string(till.Lines()) + " lines, not " + std::to_string(length));
            const double keyed = Now();
            if (length == 1)
                till.Click(IDCANCEL);
            else
                till.RemoveLastLine();
            keys.push_back(Now() - keyed);
            lookups.push_back(RawLookup(raw, code, &bytes));
        }
        const Stats total = Percentiles(totals);
        const Stats lookup = Percentiles(lookups);
        const double raw = lookup.p50 > 0.0 ? lookup.p50 : 1e-9;
        std::printf("%8ld %6ld %8.2f %8.2f %9.3f %8.1fx %8.1fx |", products, length, total.p50, total.p99, lookup.p50,
                    total.p50 / raw, total.p99 / raw);
        for (int p = 0; p < kColumns; ++p)
            std::printf(" %6.2f", g_phases[p] * 1e3 / static_cast<double>(scans));
        std::printf(" | %6.2f\n", Percentiles(keys).p50);
        std::fflush(stdout);
    }
    if (till.Lines() > 0)
        till.Click(IDCANCEL);
}

// The row fill's reference: Wine's own list view, bare, of the receipt list's size.
void PrintListViewReference(SIZE size, size_t rounds)
{
    const int kFullRows = 200;
    const RawListView::Samples samples = RawListView(size).Measure(rounds, kFullRows);
    const double empty = Percentiles(samples.addToEmpty).p50, full = Percentiles(samples.addAndScroll).p50;
    std::printf("A bare list view of the receipt list's size (%ldx%ld), p50 of %lu: a row added to an empty list %.3f ms, "
                "at the end of %d rows with the rows above moved up %.3f ms (%.1fx); a bare ScrollWindowEx of its area "
                "by one row %.3f ms\n",
                size.cx, size.cy, static_cast<unsigned long>(rounds), empty, kFullRows, full,
                full / (empty > 0.0 ? empty : 1e-9), Percentiles(samples.bareScroll).p50);
    std::fflush(stdout);
}

// What a scan's commit costs with the shop's file settings (write-ahead log, full syncs): one
// single-row INSERT committed between BeginTrans and CommitTrans, as the sale's transaction
// commits, through the provider and through the raw API with the same settings, in turns.
void PrintCommitCost(const std::string& folder)
{
    const int kCommits = 100, kRounds = 5;
    const std::string rawFile = folder + "\\commit-raw.sqlite";
    const std::string adoFile = folder + "\\commit-ado.sqlite";
    const char kCreate[] = "CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(50), amount REAL)";
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(Utf8(std::wstring(rawFile.begin(), rawFile.end())).c_str(), &raw,
                        adosqlite::SqliteConnection::kOpenFlags, nullptr) != SQLITE_OK)
        Quit("cannot open a file for the raw commits");
    adosqlite::SqliteConnection::ApplyFileSettings(raw);
    sqlite3_exec(raw, kCreate, nullptr, nullptr, nullptr);
    _ConnectionPtr ado = host::OpenConnection(L"Data Source=" + std::wstring(adoFile.begin(), adoFile.end()));
    ado->Execute(_bstr_t(kCreate), nullptr, 1);
    std::vector<double> rawMs, adoMs;
    long id = 0;
    for (int round = 0; round < kRounds; ++round) {
        double start = Now();
        for (int i = 0; i < kCommits; ++i) {
            const std::string sql = "INSERT INTO t VALUES (" + std::to_string(++id) + ", 'x', 1.5)";
            sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        }
        rawMs.push_back((Now() - start) * 1e3 / kCommits);
        start = Now();
        for (int i = 0; i < kCommits; ++i) {
            const _bstr_t sql(("INSERT INTO t VALUES (" + std::to_string(id - kCommits + 1 + i) + ", 'x', 1.5)").c_str());
            ado->BeginTrans();
            ado->Execute(sql, nullptr, 1);
            ado->CommitTrans();
        }
        adoMs.push_back((Now() - start) * 1e3 / kCommits);
    }
    ado->Close();
    sqlite3_close(raw);
    std::sort(rawMs.begin(), rawMs.end());
    std::sort(adoMs.begin(), adoMs.end());
    const double r = rawMs[kRounds / 2], a = adoMs[kRounds / 2];
    std::printf("Commit of a single-row INSERT with the shop's settings (WAL, synchronous=FULL), median of %d rounds "
                "of %d: provider %.3f ms, raw SQLite %.3f ms (%.2fx)\n",
                kRounds, kCommits, a, r, a / r);
    std::fflush(stdout);
}

// What is alive now, by the framework's, the module's and the system's counts.
struct Census {
    size_t gdiObjects, frameworkWindows, threadWindows;
    long comObjects, residentKb, unixHeapKb, heapKb, heapCommittedKb, privateKb, mappedKb, threads;
};

BOOL CALLBACK CountChildWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<size_t*>(count);
    return TRUE;
}

// A top-level window and all its descendants.
BOOL CALLBACK CountWindow(HWND window, LPARAM count)
{
    ++*reinterpret_cast<size_t*>(count);
    ::EnumChildWindows(window, CountChildWindow, count);
    return TRUE;
}

std::string ReadAll(const std::string& file)
{
    std::string text;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

// This process's status file. The Wine server opens files for its clients, so
// Z:\proc\self is the server's own; and other runs of this program may be alive (started in
// other trees). So this process maps a file of a name of its own, and is the process of this
// program's name whose maps list that file. "" when there is not exactly one.
std::string OwnStatusFile()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string fileName = std::string(path).substr(std::string(path).find_last_of("\\/") + 1);
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string markName =
        "ScanBenchmarkMark" + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(::GetTickCount());
    const std::string markPath = std::string(temp) + markName;
    HANDLE mark = ::CreateFileA(markPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (mark == INVALID_HANDLE_VALUE)
        return "";
    HANDLE section = ::CreateFileMappingA(mark, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    void* view = section ? ::MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
    std::vector<std::string> found;
    WIN32_FIND_DATAA entry;
    HANDLE search = view ? ::FindFirstFileA("Z:\\proc\\*", &entry) : INVALID_HANDLE_VALUE;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string pid = entry.cFileName;
            if (pid.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string folder = "Z:\\proc\\" + pid + "\\";
            const std::string arguments = ReadAll(folder + "cmdline");
            const std::string first = arguments.substr(0, arguments.find('\0'));
            if (lstrcmpiA(first.substr(first.find_last_of("\\/") + 1).c_str(), fileName.c_str()) == 0 &&
                ReadAll(folder + "maps").find(markName) != std::string::npos)
                found.push_back(folder + "status");
        } while (::FindNextFileA(search, &entry));
        ::FindClose(search);
    }
    if (view)
        ::UnmapViewOfFile(view);
    if (section)
        ::CloseHandle(section);
    ::CloseHandle(mark);
    return found.size() == 1 ? found.front() : "";
}

const std::string& StatusFile()
{
    static const std::string file = OwnStatusFile();
    return file;
}

// The bytes allocated and not freed in all heaps of the process (the C runtime's and the
// modules' allocations land in them), and what the heaps have committed for them: resident
// growth beside a level heap is the heaps' free space or memory outside them.
void MeasureHeaps(long& inUseKb, long& committedKb)
{
    DWORD count = ::GetProcessHeaps(0, nullptr);
    std::vector<HANDLE> heaps(count + 16);
    count = ::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    unsigned long long busy = 0, committed = 0;
    for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
        if (!::HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (::HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                busy += entry.cbData;
            if (entry.wFlags & PROCESS_HEAP_REGION)
                committed += entry.Region.dwCommittedSize;
        }
        ::HeapUnlock(heaps[i]);
    }
    inUseKb = static_cast<long>(busy / 1024);
    committedKb = static_cast<long>(committed / 1024);
}

// The process's committed memory of its own (private: heaps, stacks, the runtime's blocks) and
// of mapped files (the database's shared index among them).
void MeasureCommitted(long& privateKb, long& mappedKb)
{
    unsigned long long own = 0, mapped = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; ::VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State != MEM_COMMIT)
            continue;
        if (region.Type == MEM_PRIVATE)
            own += region.RegionSize;
        else if (region.Type == MEM_MAPPED)
            mapped += region.RegionSize;
    }
    privateKb = static_cast<long>(own / 1024);
    mappedKb = static_cast<long>(mapped / 1024);
}

// A number of the status file: "VmRSS:" (kB), "Threads:"; -1 when it cannot be read.
long StatusValue(const std::string& status, const char* name)
{
    const size_t at = status.find(name);
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + std::strlen(name));
}

// The resident part of the process's Unix heap: what Wine's Unix side allocates for itself
// (its window, icon and GDI records, the X and font libraries), which no Windows heap holds.
long UnixHeapKb()
{
    const std::string& file = StatusFile();
    const std::string maps = file.empty() ? "" : ReadAll(file.substr(0, file.size() - 6) + "smaps");
    const size_t at = maps.find("[heap]");
    const size_t rss = at == std::string::npos ? at : maps.find("Rss:", at);
    return rss == std::string::npos ? -1 : std::atol(maps.c_str() + rss + 4);
}

Census TakeCensus()
{
    Pump();
    AfxDeleteTempMaps();
    const AfxObjectCounts framework = AfxGetObjectCounts();
    Census c;
    c.gdiObjects = framework.gdiObjects;
    c.frameworkWindows = framework.windows;
    c.threadWindows = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&c.threadWindows));
    c.comObjects = _Module.GetLockCount();
    const std::string status = StatusFile().empty() ? "" : ReadAll(StatusFile());
    c.residentKb = StatusValue(status, "VmRSS:");
    c.threads = StatusValue(status, "Threads:");
    c.unixHeapKb = UnixHeapKb();
    MeasureHeaps(c.heapKb, c.heapCommittedKb);
    MeasureCommitted(c.privateKb, c.mappedKb);
    return c;
}

// With the change of the resident size since the census before.
// msPerSale: the sales since the census before, timed; a sale that grows slower with the
// documents before it shows there.
void PrintCensus(const char* when, const Census& c, const Census& before, double msPerSale)
{
    std::printf("  %-22s GDI objects %4lu  windows %4lu (framework) %4lu (thread)  module COM objects %3ld  threads %2ld"
                "  VmRSS %7ld kB (%+6ld)  Unix heap %6ld kB  heap in use %7ld kB of %7ld kB committed  committed private"
                " %7ld kB mapped %7ld kB  %6.1f ms a sale\n",
                when, static_cast<unsigned long>(c.gdiObjects), static_cast<unsigned long>(c.frameworkWindows),
                static_cast<unsigned long>(c.threadWindows), c.comObjects, c.threads, c.residentKb,
                c.residentKb - before.residentKb, c.unixHeapKb, c.heapKb, c.heapCommittedKb, c.privateKb, c.mappedKb,
                msPerSale);
    std::fflush(stdout);
}

// Sales of three scans each, closed through OK. Answers whether nothing was left behind.
bool MeasureSales(Till& till, long products, long sales)
{
    const std::vector<std::wstring> codes = ScanOrder(products, 3 * static_cast<size_t>(sales));
    _IObjectContainerPtr documents(CLSID_SalesDocumentStore, nullptr, CLSCTX_ALL);
    const long documentsBefore = documents->GetCount();
    Census first = {}, half = {}, previous = {};
    long refused = 0;
    // A census each quarter, and each 1,000 sales in a long run.
    const long every = sales >= 4000 ? 1000 : (sales / 4 > 0 ? sales / 4 : 1);
    const double start = Now();
    // The time a sale took since the census before (its few milliseconds included).
    double lapStart = start;
    long lapSales = 0;
    const auto msPerSale = [&](long done) {
        const double now = Now();
        const double ms = done > lapSales ? (now - lapStart) * 1e3 / static_cast<double>(done - lapSales) : 0.0;
        lapStart = now;
        lapSales = done;
        return ms;
    };
    for (long s = 0; s < sales; ++s) {
        for (int i = 0; i < 3; ++i)
            till.Scan(codes[3 * static_cast<size_t>(s) + static_cast<size_t>(i)]);
        // A refused OK keeps the receipt open and the cashier tries again; twice more at most.
        till.Click(IDOK);
        for (int retry = 0; retry < 2 && till.Screen().m_receipt; ++retry, ++refused)
            till.Click(IDOK);
        if (till.Screen().m_receipt)
            Quit("OK left the receipt open three times in sale " + std::to_string(s + 1));
        if (s == 0) {
            const double ms = msPerSale(1);
            first = previous = TakeCensus();
            PrintCensus("after the first sale", first, first, ms);
        } else if (((s + 1) % every == 0 || s + 1 == sales / 2) && s + 1 < sales) {
            const double ms = msPerSale(s + 1);
            const Census now = TakeCensus();
            PrintCensus(("after " + std::to_string(s + 1) + " sales").c_str(), now, previous, ms);
            previous = now;
            if (s + 1 == sales / 2)
                half = now;
        }
    }
    const double seconds = Now() - start;
    const double lastMs = msPerSale(sales);
    const Census last = TakeCensus();
    PrintCensus(("after " + std::to_string(sales) + " sales").c_str(), last, previous, lastMs);
    const long issued = documents->GetCount() - documentsBefore;
    const long grownKb = last.residentKb - first.residentKb;
    std::printf("  %ld documents made, %.1f s (%.1f ms a sale); grown since the first sale: GDI %+ld, windows %+ld "
                "(framework) %+ld (thread), COM %+ld, VmRSS %+ld kB, Unix heap %+ld kB, heap in use %+ld kB\n",
                issued, seconds, seconds * 1e3 / static_cast<double>(sales),
                static_cast<long>(last.gdiObjects) - static_cast<long>(first.gdiObjects),
                static_cast<long>(last.frameworkWindows) - static_cast<long>(first.frameworkWindows),
                static_cast<long>(last.threadWindows) - static_cast<long>(first.threadWindows),
                last.comObjects - first.comObjects, grownKb, last.unixHeapKb - first.unixHeapKb,
                last.heapKb - first.heapKb);
    if (refused > 0)
        std::printf("  OK was refused %ld times and taken when tried again\n", refused);
    const long lastHalfKb = last.residentKb - half.residentKb;
    if (half.residentKb > 0)
        std::printf("  the last %ld sales added VmRSS %+ld kB (%.2f kB a sale), Unix heap %+ld kB, heap in use %+ld kB\n",
                    sales - sales / 2, lastHalfKb,
                    static_cast<double>(lastHalfKb) / static_cast<double>(sales - sales / 2),
                    last.unixHeapKb - half.unixHeapKb, last.heapKb - half.heapKb);
    const bool back = last.gdiObjects == first.gdiObjects && last.frameworkWindows == first.frameworkWindows &&
                      last.threadWindows == first.threadWindows && last.comObjects == first.comObjects;
    // Up to 1,000 sales the whole growth stays under 1 MB; a longer run shows that it levels off:
    // its last half adds less than 256 kB.
    const bool level = sales <= 1000 ? grownKb < 1024 : half.residentKb > 0 && lastHalfKb < 256;
    std::printf("  limits: VmRSS %s\n", sales <= 1000 ? "+1024 kB over the run" : "+256 kB over the last half");
    const bool ok = back && issued == sales && first.residentKb >= 0 && level;
    std::printf("  %s\n", ok ? "nothing left behind" : "LEFT BEHIND: see the figures above");
    return ok;
}

int Run(size_t scans, long sales)
{
#ifdef _WIN64
    std::printf("Architecture x86_64\n");
#else
    std::printf("Architecture i686\n");
#endif
    RegisterServers();
    BEGIN_OBJECT_MAP(noClasses)
    END_OBJECT_MAP()
    _Module.Init(noClasses, ::GetModuleHandleA(nullptr), &LIBID_TILLORALib);
    const std::string folder = NewShop();
    std::printf("Shop %s\n", folder.c_str());
    std::fflush(stdout);
    AfxEnableControlContainer();
    ScanPhaseClock::SetListener(OnPhase);

    sqlite3* raw = nullptr;
    const std::wstring file = std::wstring(folder.begin(), folder.end()) + L"\\quelbrook.sqlite";
    if (sqlite3_open_v2(Utf8(file).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        Quit("cannot open the shop's database for the raw lookup");

    bool ok = true;
    {
        Till till;
        std::printf("One display frame: %.1f ms. Per case: scan-to-line p50 and p99 (ms), the raw SQLite lookup p50 of "
                    "the same codes (ms), the ratios to it, the mean per phase (ms), and the p50 of taking the line off again "
                    "(ms: the row selected and the quantity-down key, or the cancel key at one line)\n",
                    kFrameMs);
        std::printf("products  lines   p50 ms   p99 ms  raw p50  p50/raw  p99/raw |");
        for (const char* name : kPhaseShortNames)
            std::printf(" %6s", name);
        std::printf(" | %6s\n", "off");
        for (long size : { 100L, 10000L }) {
            const double start = Now();
            const long products = GrowCatalogue(size);
            std::printf("(catalogue of %ld products made in %.1f s; %lu timed scans per case)\n", products,
                        Now() - start, static_cast<unsigned long>(scans));
            std::fflush(stdout);
            MeasureLengths(till, raw, products, scans);
        }
        PrintListViewReference(till.ListSize(), scans);
        PrintCommitCost(folder);
        std::printf("Memory: %ld sales of 3 lines each, closed through OK (VmRSS from %s)\n", sales,
                    StatusFile().empty() ? "nowhere: this process was not found under Z:\\proc" : StatusFile().c_str());
        ok = MeasureSales(till, 10000, sales);
    }
    sqlite3_close(raw);
    _Module.Term();
    return ok ? 0 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (FAILED(::OleInitialize(nullptr)))
        return 2;
    int rc = 2;
    try {
        const long scans = argc > 1 ? std::atol(argv[1]) : 200;
        const long sales = argc > 2 ? std::atol(argv[2]) : 1000;
        rc = Run(static_cast<size_t>(scans > 0 ? scans : 200), sales > 0 ? sales : 1000);
    } catch (const _com_error& e) {
        std::fprintf(stderr, "ScanBenchmark: failed with 0x%08lX\n", static_cast<unsigned long>(e.Error()));
    }
    ::OleUninitialize();
    return rc;
}
