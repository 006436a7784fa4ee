// The levels of a provider connection's transactions: see ProviderConnection.h.
#include "ProviderConnection.h"
#include "OdbcConnection.h"
#include "SqliteConnection.h"

namespace adosqlite {

namespace {

ProviderError NoTransaction()
{
    return PlainError(kNoTransaction, L"No transaction is active.", L"25000");
}

ProviderError Aborted()
{
    return PlainError(kTransactionAborted,
                      L"The database ended the transaction after an error; its changes are lost. Roll it back.",
                      L"25000");
}

} // namespace

ProviderConnection::ProviderConnection(std::shared_ptr<ErrorList> errors) : m_errors(std::move(errors))
{
}

void ProviderConnection::Close()
{
    // The engine goes first, since closing it rolls back whatever is open; only then are the level
    // count and the lost mark cleared, so a later Open starts at level 0.
    CloseEngine();
    m_level = 0;
    m_lost = false;
}

bool ProviderConnection::Reset()
{
    DiscardEngineTransaction();
    m_level = 0;
    m_lost = false;
    // The levels are already zero here, so false means the engine alone still holds a transaction
    // that no level accounts for.
    return !EngineInTransaction();
}

HRESULT ProviderConnection::Fail(const ProviderError& error)
{
    // The list is replaced in place, not swapped for a new one, so everyone sharing the pointer
    // sees the new error.
    m_errors->assign(1, error);
    return error.number;
}

void ProviderConnection::NoteLostTransaction()
{
    // The mark sticks: once set, it stays until Close, Reset or the rollback of the last level,
    // even if the engine later reports a transaction again.
    if (m_level > 0 && !EngineInTransaction())
        m_lost = true;
}

bool ProviderConnection::UnitLost()
{
    NoteLostTransaction();
    return m_lost;
}

HRESULT ProviderConnection::Execute(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected)
{
    if (affected)
        *affected = -1;
    if (!IsOpen())
        return kConnectionClosed;
    if (UnitLost())
        return Fail(Aborted());
    const HRESULT hr = RunStatement(text, rows, affected);
    // Checked after success too, because a statement may end the engine's transaction without
    // failing.
    NoteLostTransaction();
    return hr;
}

HRESULT ProviderConnection::BeginTransaction(long* level)
{
    if (!IsOpen())
        return kObjectClosed;
    if (UnitLost())
        return Fail(Aborted());
    // The level is counted only once the engine has opened it: at level 1 this asks for level 2,
    // and a failure leaves the count at 1.
    const HRESULT hr = BeginLevel(m_level + 1);
    if (FAILED(hr)) {
        NoteLostTransaction();
        return hr;
    }
    *level = ++m_level;
    return S_OK;
}

HRESULT ProviderConnection::CommitTransaction()
{
    if (!IsOpen())
        return kObjectClosed;
    if (m_level == 0)
        return Fail(NoTransaction());
    if (UnitLost())
        return Fail(Aborted());
    const HRESULT hr = CommitLevel(m_level);
    if (FAILED(hr)) {
        NoteLostTransaction();
        return hr;
    }
    --m_level;
    return S_OK;
}

HRESULT ProviderConnection::RollbackTransaction()
{
    if (!IsOpen())
        return kObjectClosed;
    if (m_level == 0)
        return Fail(NoTransaction());
    // A lost unit has nothing left in the engine, so its levels are only counted down: lost at
    // level 2, the first rollback leaves 1 and still refuses statements, the second reaches 0 and
    // clears the mark.
    if (!m_lost) {
        const HRESULT hr = RollbackLevel(m_level);
        if (FAILED(hr)) {
            NoteLostTransaction();
            return hr;
        }
    }
    if (--m_level == 0)
        m_lost = false;
    return S_OK;
}

std::shared_ptr<ProviderConnection> MakeProviderConnection(const std::wstring& connectionString,
                                                           std::shared_ptr<ErrorList> errors)
{
    // A string for a server database ("Driver=...", "DSN=..." or "Provider=MSDASQL") goes to
    // the ODBC provider; every other string names a SQLite file.
    if (OdbcConnection::Takes(connectionString))
        return std::make_shared<OdbcConnection>(std::move(errors));
    return std::make_shared<SqliteConnection>(std::move(errors));
}

} // namespace adosqlite
