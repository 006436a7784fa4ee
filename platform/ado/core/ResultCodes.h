// Result codes the provider and its COM objects report.
#pragma once
#include <windows.h>

namespace adosqlite {

// Provider (OLE DB) codes: reported as the HRESULT and as an entry of the Errors collection.
constexpr HRESULT kNoCommand = static_cast<HRESULT>(0x80040E0C);
constexpr HRESULT kUnknownName = static_cast<HRESULT>(0x80040E10);       // no such column
constexpr HRESULT kErrorsInCommand = static_cast<HRESULT>(0x80040E14);   // syntax, object exists
constexpr HRESULT kIntegrityViolation = static_cast<HRESULT>(0x80040E2F);
constexpr HRESULT kNoSuchTable = static_cast<HRESULT>(0x80040E37);
constexpr HRESULT kCannotConvert = static_cast<HRESULT>(0x80040E07);
// Transaction codes: commit or rollback with no transaction open, and a transaction the
// database ended itself (XACT_E_NOTRANSACTION, XACT_E_ABORTED).
constexpr HRESULT kNoTransaction = static_cast<HRESULT>(0x8004D00E);
constexpr HRESULT kTransactionAborted = static_cast<HRESULT>(0x8004D019);
// A commit whose reply was lost with the link, and whose outcome the server could not tell
// afterwards (XACT_E_INDOUBT): the work may or may not be stored.
constexpr HRESULT kCommitInDoubt = static_cast<HRESULT>(0x8004D016);

// Object-level codes: reported as the HRESULT only.
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x800A0BB9);
constexpr HRESULT kNoCurrentRecord = static_cast<HRESULT>(0x800A0BCD);
constexpr HRESULT kItemNotFound = static_cast<HRESULT>(0x800A0CC1);
constexpr HRESULT kObjectClosed = static_cast<HRESULT>(0x800A0E78);
constexpr HRESULT kObjectOpen = static_cast<HRESULT>(0x800A0E79);
constexpr HRESULT kConnectionClosed = static_cast<HRESULT>(0x800A0E7D);
constexpr HRESULT kInTransaction = static_cast<HRESULT>(0x800A0CAE);     // Close inside a transaction

// Object-level codes are those of the control facility (0x800Axxxx).
inline bool IsObjectLevel(HRESULT hr)
{
    return HRESULT_FACILITY(hr) == FACILITY_CONTROL;
}

} // namespace adosqlite
