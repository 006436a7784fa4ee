// The provider's side of a connection to a database server through ODBC (odbc32; under Wine
// it hands the calls to the system's unixODBC and its PostgreSQL driver). It does for a
// server what SqliteConnection does for a file: runs statement texts, translated from the
// dialect the persistence code writes into the server's (SqlTranslator, PostgreSQL target),
// reads query rows in full into result sets, keeps the last provider error list with the same
// OLE DB codes, and runs transactions (nested levels as savepoints).
//
// A failed statement inside a transaction leaves the transaction usable, as it does on the
// file side: every statement there runs under a savepoint of its own that a failure rolls back
// (the server would otherwise refuse everything up to the end of the transaction).
#pragma once
#include "ProviderError.h"
#include "ResultSet.h"
#include <memory>
#include <string>
#include <vector>

namespace adosqlite {

using ErrorList = std::vector<ProviderError>;

class OdbcConnection {
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // True for the connection strings this provider takes: those that name an ODBC driver or
    // data source ("Driver=", "DSN=") or the ODBC provider ("Provider=MSDASQL").
    static bool Takes(const std::wstring& connectionString);
    // The ODBC form of such a string: "Provider" dropped, and with MSDASQL a "Data Source"
    // read as the DSN it names there.
    static std::wstring OdbcString(const std::wstring& connectionString);

    HRESULT Open(const std::wstring& connectionString);
    void Close();
    bool IsOpen() const { return m_dbc != nullptr; }

    // As SqliteConnection::Execute.
    HRESULT Execute(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected);

    // Transactions: *level receives the new level (1 for the outermost).
    HRESULT BeginTrans(long* level);
    HRESULT CommitTrans();
    HRESULT RollbackTrans();
    long TransactionLevel() const { return m_level; }

    const std::shared_ptr<ErrorList>& Errors() const { return m_errors; }

private:
    HRESULT Fail(const ProviderError& error);
    // The diagnostics of a failed call on a handle of the given type, as a provider error.
    HRESULT FailFromHandle(short handleType, void* handle);
    HRESULT Run(const std::string& sql, std::shared_ptr<ResultSet>* rows, long* affected);
    HRESULT RunUnit(const std::vector<std::string>& statements, std::shared_ptr<ResultSet>* rows,
                    long* affected);
    // A statement of the connection's own (savepoints), its failure reported as any other.
    HRESULT Control(const char* sql);
    HRESULT SetAutoCommit(bool on);
    HRESULT EndTransaction(bool commit);

    void* m_env = nullptr;
    void* m_dbc = nullptr;
    long m_level = 0;
    std::shared_ptr<ErrorList> m_errors;
};

} // namespace adosqlite
