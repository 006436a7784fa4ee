// What a till (TillDriver.exe) and the tests that start it agree on: its command line, the
// line it prints and its exit codes.
//
//   TillDriver SHOP --till ID --sales N --codes CODE[,CODE...]
//              [--ready EVENT --start EVENT] [--kill-at FRAGMENT NTH [after]]
//
// The till opens the receipt screen of the shop whose main database lies in the folder SHOP or,
// for a shop on a database server, is the server location SHOP ("user@host:port/database"); then,
// given the two event names, signals EVENT --ready and waits for --start, so that all tills of
// a test begin together. Each sale scans every code once, then presses OK. --kill-at makes the
// process end itself at a statement of its first sale (AdoTestSwitches.h, AdoTestKillAt).
#pragma once
#include <windows.h>
#include <cstdio>
#include <string>

namespace till {

// The till closed every sale.
const DWORD kAllClosed = 0;
// Some sale stayed open after every attempt.
const DWORD kSomeOpen = 1;
// The till could not start (command line, shop, screen).
const DWORD kNotStarted = 2;
// The kill switch ended the process.
const DWORD kKilled = 0x4B1D;

// A cashier who sees a scan or OK fail tries again, this many times in all.
const int kAttempts = 3;

struct Report {
    long till = 0, sales = 0, closed = 0, failedScans = 0, failedCloses = 0, milliseconds = 0;
};

inline std::string Line(const Report& r)
{
    char text[200];
    std::snprintf(text, sizeof text, "till %ld sales %ld closed %ld failed-scans %ld failed-closes %ld ms %ld", r.till,
                  r.sales, r.closed, r.failedScans, r.failedCloses, r.milliseconds);
    return text;
}

// The report line within a till's output; false when there is none.
inline bool Parse(const std::string& output, Report& r)
{
    const size_t at = output.find("till ");
    return at != std::string::npos &&
           std::sscanf(output.c_str() + at, "till %ld sales %ld closed %ld failed-scans %ld failed-closes %ld ms %ld",
                       &r.till, &r.sales, &r.closed, &r.failedScans, &r.failedCloses, &r.milliseconds) == 6;
}

} // namespace till
