// A till of a shop, for the tests that run several at once or kill one mid-sale: one process
// that opens the receipt screen through the host's shell frame (the sales menu's command,
// embedded) and closes sales as fast as a cashier could: every product scanned through the
// host's barcode source, then OK. Command line, output and exit codes: TillRun.h.
#include "TillRun.h"
#include "TillScreen.h"

#include <AdoTestSwitches.h>
#include <DataConnections.h>
#include <ShellError.h>
#include <ToolOutput.h>

#include <objbase.h>
#include <shellapi.h>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Options {
    std::wstring shop;
    long till = 0, sales = 0;
    std::vector<std::wstring> codes;
    std::wstring ready, start;
    std::wstring killFragment;
    long killNth = 0;
    bool killAfter = false;
};

using tooloutput::Out;

std::vector<std::wstring> Split(const std::wstring& list)
{
    std::vector<std::wstring> parts;
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = list.find(L',', start);
        const std::wstring part = list.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        if (!part.empty())
            parts.push_back(part);
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

bool ParseOptions(int argc, wchar_t** argv, Options& o)
{
    if (argc < 2)
        return false;
    o.shop = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::wstring name = argv[i];
        const bool hasValue = i + 1 < argc;
        if (name == L"--till" && hasValue)
            o.till = std::wcstol(argv[++i], nullptr, 10);
        else if (name == L"--sales" && hasValue)
            o.sales = std::wcstol(argv[++i], nullptr, 10);
        else if (name == L"--codes" && hasValue)
            o.codes = Split(argv[++i]);
        else if (name == L"--ready" && hasValue)
            o.ready = argv[++i];
        else if (name == L"--start" && hasValue)
            o.start = argv[++i];
        else if (name == L"--kill-at" && i + 2 < argc) {
            o.killFragment = argv[++i];
            o.killNth = std::wcstol(argv[++i], nullptr, 10);
            if (i + 1 < argc && std::wstring(argv[i + 1]) == L"after") {
                o.killAfter = true;
                ++i;
            }
        } else
            return false;
    }
    return o.sales > 0 && !o.codes.empty() && o.ready.empty() == o.start.empty() && (o.killFragment.empty() || o.killNth > 0);
}

// The till must sell into the shop it was given, not into whatever shop was registered last:
// a main database in that folder, or that database of a server.
void RequireShop(const std::wstring& given)
{
    const host::DataConnection shop = host::DataConnections::Find(L"Quelbrook");
    if (shop.OnServer()) {
        if (_wcsicmp(shop.location.c_str(), given.c_str()) != 0)
            shell::Fail(L"The shop's main database is " + shop.location + L", not " + given);
        return;
    }
    std::wstring file = shop.File();
    std::wstring wanted = given;
    if (!wanted.empty() && wanted.back() != L'\\')
        wanted += L'\\';
    if (file.size() <= wanted.size() || _wcsnicmp(file.c_str(), wanted.c_str(), wanted.size()) != 0 ||
        file.find(L'\\', wanted.size()) != std::wstring::npos)
        shell::Fail(L"The shop's main database is " + file + L", not in " + given);
}

// Waits for the other tills: tells the test this one is ready, then waits for the start.
void AwaitStart(const Options& o)
{
    if (o.start.empty())
        return;
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, o.ready.c_str());
    HANDLE start = OpenEventW(SYNCHRONIZE, FALSE, o.start.c_str());
    const bool ok = ready && start && SetEvent(ready) && WaitForSingleObject(start, INFINITE) == WAIT_OBJECT_0;
    if (ready)
        CloseHandle(ready);
    if (start)
        CloseHandle(start);
    if (!ok)
        shell::Fail(L"The start events cannot be reached");
}

// One sale: each code scanned (a scan no screen took is scanned again), then OK until the
// screen shows the receipt closed (its total key disabled).
bool Sell(shell::ShellFrame& frame, const Options& o, till::Report& report)
{
    for (const std::wstring& code : o.codes) {
        int attempt = 0;
        while (frame.Scan(code) != 1) {
            ++report.failedScans;
            if (++attempt == till::kAttempts)
                return false;
        }
    }
    for (int attempt = 0; attempt < till::kAttempts; ++attempt) {
        if (till::PressOk(frame))
            return true;
        ++report.failedCloses;
    }
    return false;
}

DWORD Run(const Options& o)
{
    till::Report report;
    report.till = o.till;
    report.sales = o.sales;
    shell::ShellFrame frame;
    try {
        RequireShop(o.shop);
        frame.Create(SW_SHOWNORMAL);
        frame.OpenCommand(L"P.O.S.", false);
        shell::PumpUntilIdle(frame);
        if (!frame.Guest().IsOpen() || !GetDlgItem(frame.Guest().Window(), IDOK))
            shell::Fail(L"The receipt screen did not open");
        AwaitStart(o);
        AdoTestSwitches switches;
        if (!o.killFragment.empty() &&
            FAILED(switches.KillAt(o.killFragment.c_str(), o.killNth, o.killAfter, till::kKilled)))
            shell::Fail(L"The kill switch cannot be set");
        const DWORD began = GetTickCount();
        for (long sale = 0; sale < o.sales; ++sale)
            report.closed += Sell(frame, o, report) ? 1 : 0;
        report.milliseconds = static_cast<long>(GetTickCount() - began);
    } catch (const shell::ShellError& e) {
        Out(L"TillDriver: " + e.text);
        frame.Destroy();
        return till::kNotStarted;
    } catch (const _com_error& e) {
        Out(L"TillDriver: " + shell::ComErrorText(e));
        frame.Destroy();
        return till::kNotStarted;
    }
    frame.Destroy();
    const std::string line = till::Line(report);
    Out(std::wstring(line.begin(), line.end()));
    return report.closed == report.sales ? till::kAllClosed : till::kSomeOpen;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        Out(L"usage: TillDriver SHOP --till ID --sales N --codes CODE[,CODE...] [--ready EVENT --start EVENT] "
            L"[--kill-at FRAGMENT NTH [after]]");
        return till::kNotStarted;
    }
    if (FAILED(OleInitialize(nullptr)))
        return till::kNotStarted;
    DWORD rc = till::kNotStarted;
    try {
        rc = Run(o);
    } catch (...) {
        Out(L"TillDriver: unexpected failure");
    }
    OleUninitialize();
    return static_cast<int>(rc);
}
