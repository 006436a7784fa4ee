// The provider's side of a connection to a database server through ODBC (odbc32; under Wine
// it hands the calls to the system's unixODBC and its PostgreSQL driver). It does for a
// server what SqliteConnection does for a file: runs statement texts, translated from the
// dialect the persistence code writes into the server's (SqlTranslator, PostgreSQL target),
// reads query rows in full into result sets, keeps the last provider error list with the same
// OLE DB codes, and runs transactions (nested levels as savepoints).
//
// The outermost level of a transaction takes the database's write lock at once, as the file
// provider does: a second writer waits at BeginTrans (up to the same 10 s) instead of
// interleaving with the first, so reading a value back and raising it stays the writer's own.
//
// A failed statement inside a transaction leaves the transaction usable, as it does on the
// file side: the PostgreSQL driver rolls a failed statement back alone (its level of rollback on
// errors is the statement), where the server would otherwise refuse everything up to the end of
// the transaction. Several statements that stand for one run under a savepoint of their own.
//
// A commit whose reply is lost with the link may have been stored all the same: the
// transaction's id, taken right before COMMIT, lets a new connection ask the server what became
// of it. Committed is success, aborted the failure; when the server cannot tell, the commit
// fails with kCommitInDoubt, so that the caller looks for its work before doing it again.
#pragma once
#include "ProviderConnection.h"

namespace adosqlite {

class OdbcConnection : public ProviderConnection {
public:
    // How long a session may stay idle inside a transaction before the server ends it (and
    // rolls it back, freeing the write lock): a till stopped or gone mid-sale holds the other
    // tills up no longer. Tests shorten it (TestSwitches::SetIdleInTransactionLimit).
    static constexpr unsigned long kIdleInTransactionMs = 60000;

    explicit OdbcConnection(std::shared_ptr<ErrorList> errors);
    ~OdbcConnection() override;

    // True for the connection strings this provider takes: those that name an ODBC driver or
    // data source ("Driver=", "DSN=") or the ODBC provider ("Provider=MSDASQL").
    static bool Takes(const std::wstring& connectionString);
    // The ODBC form of such a string: "Provider" dropped, and with MSDASQL a "Data Source"
    // read as the DSN it names there.
    static std::wstring OdbcString(const std::wstring& connectionString);

    HRESULT Open(const std::wstring& connectionString) override;
    // A connection whose server went away stays open: its next statement outside a
    // transaction connects again (a transaction it was in is lost, and the caller rolls it back).
    bool IsOpen() const override { return m_open; }
    // The link is tried, with the session's settings made anew; one the server ended (it
    // restarted meanwhile) is opened again.
    HRESULT Refresh() override;

protected:
    HRESULT RunStatement(const std::wstring& text, std::shared_ptr<ResultSet>* rows, long* affected) override;
    void CloseEngine() override;
    void DiscardEngineTransaction() override;
    HRESULT BeginLevel(long level) override;
    HRESULT CommitLevel(long level) override;
    HRESULT RollbackLevel(long level) override;
    bool EngineInTransaction() const override { return m_inTransaction; }

private:
    // Connects with the string of the last Open; a failure is reported as the provider error.
    HRESULT Connect();
    // Pins the settings every session runs with (see SessionSettings).
    HRESULT ApplySessionSettings();
    // Frees the handles of a connection that is gone.
    void DropLink();
    // The diagnostics of a failed call on a handle of the given type, as a provider error.
    HRESULT FailFromHandle(short handleType, void* handle);
    HRESULT Run(const std::string& sql, std::shared_ptr<ResultSet>* rows, long* affected);
    // Run's work on a statement handle of its own.
    HRESULT RunOn(void* statement, const std::string& sql, std::shared_ptr<ResultSet>* rows, long* affected);
    HRESULT RunUnit(const std::vector<std::string>& statements, std::shared_ptr<ResultSet>* rows,
                    long* affected);
    // Whether the test switches refuse the statement; hr then holds the injected failure.
    bool Refused(const std::wstring& text, HRESULT& hr);
    // A transaction statement, offered to the test switches and journal as statements are.
    HRESULT RunControl(const std::string& sql);
    HRESULT SetAutoCommit(bool on);
    HRESULT EndTransaction(bool commit);
    // The server's id of the open transaction into `id`, empty when it wrote nothing.
    HRESULT TakeTransactionId(std::string& id);
    // After COMMIT lost its reply (failed with `lost`): what became of the transaction `id`.
    HRESULT CommitOutcome(const std::string& id, HRESULT lost);

    void* m_env = nullptr;
    void* m_dbc = nullptr;
    bool m_open = false;
    bool m_inTransaction = false;
    // A statement found the link gone: it is dropped once the statement's handle is freed.
    bool m_linkLost = false;
    std::wstring m_odbcString;
};

} // namespace adosqlite
