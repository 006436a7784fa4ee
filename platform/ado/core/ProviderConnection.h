// The provider's side of a Connection, whatever the database: open with a connection string,
// run one statement, keep the last provider errors, and nest transactions. A provider does the
// engine's work at a nesting level (the protected members); this class keeps the levels and
// what ADO callers rely on, the same for every provider:
//  * BeginTransaction opens level n+1 (1 is the outermost); CommitTransaction and
//    RollbackTransaction end the innermost level; with no level open they fail with
//    kNoTransaction.
//  * A failed statement, commit or rollback leaves the level open and usable.
//  * When the engine itself ended the transaction (a failed commit, a statement that failed on a
//    busy file or a full disk), the levels stay counted but statements, Begin and Commit are
//    refused with kTransactionAborted until the caller rolled every level back: a write made
//    after that point would otherwise commit alone, outside the unit it belongs to.
//    The same holds once the engine lost its link in the middle of a transaction, at whatever
//    level: while a level is open nothing runs before the caller rolled back, so a provider
//    never connects again under an open unit and commits the rest of it alone.
//  * Close (and destruction) rolls an open transaction back.
#pragma once
#include "ProviderError.h"
#include "ResultSet.h"
#include <memory>
#include <string>
#include <vector>

namespace adosqlite {

using ErrorList = std::vector<ProviderError>;

class ProviderConnection {
public:
    // errors: the list this connection reports into; the COM object keeps it across Opens.
    explicit ProviderConnection(std::shared_ptr<ErrorList> errors);
    virtual ~ProviderConnection() = default;
    ProviderConnection(const ProviderConnection&) = delete;
    ProviderConnection& operator=(const ProviderConnection&) = delete;

    virtual HRESULT Open(const std::wstring& connectionString) = 0;
    virtual bool IsOpen() const = 0;
    // Rolls an open transaction back, then closes.
    void Close();
    // Rolls an open transaction back and stays open, as a new connection is; false when the
    // engine still holds a transaction.
    bool Reset();
    // Makes a kept connection ready for its next user (the pool calls it, never inside a
    // transaction); a failure leaves it for closing.
    virtual HRESULT Refresh() { return S_OK; }
    // From now on failures go to `errors` (a kept connection goes to another Connection).
    void ReportInto(std::shared_ptr<ErrorList> errors) { m_errors = std::move(errors); }

    // Runs one statement text. When it yields rows and `rows` is given, *rows receives them.
    // `affected` receives the rows an INSERT, UPDATE or DELETE touched, else -1.
    HRESULT Execute(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected);

    HRESULT BeginTransaction(long* level);
    HRESULT CommitTransaction();
    HRESULT RollbackTransaction();
    long TransactionLevel() const { return m_level; }

    // The provider errors of the last failed operation; replaced only by a new failure.
    const std::shared_ptr<ErrorList>& Errors() const { return m_errors; }

protected:
    virtual HRESULT RunStatement(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected) = 0;
    // Closes the engine's connection; an open transaction is rolled back.
    virtual void CloseEngine() = 0;
    // Rolls the engine's open transaction back, if any.
    virtual void DiscardEngineTransaction() = 0;
    // The engine's work for one nesting level; on failure the level stays as it was.
    virtual HRESULT BeginLevel(long level) = 0;
    virtual HRESULT CommitLevel(long level) = 0;
    virtual HRESULT RollbackLevel(long level) = 0;
    // Whether the engine still holds the outermost transaction.
    virtual bool EngineInTransaction() const = 0;

    // Reports a provider error: it becomes the Errors list, its number the result.
    HRESULT Fail(const ProviderError& error);

private:
    // After an engine call inside a transaction: has the engine ended it behind our back?
    void NoteLostTransaction();
    // Whether the open unit is lost: noted before, or the engine no longer holds it now.
    bool UnitLost();

    std::shared_ptr<ErrorList> m_errors;
    long m_level = 0;
    bool m_lost = false;
};

// The provider for a connection string: ODBC for a server (OdbcConnection::Takes), else a SQLite file.
std::shared_ptr<ProviderConnection> MakeProviderConnection(const std::wstring& connectionString,
                                                           std::shared_ptr<ErrorList> errors);

} // namespace adosqlite
