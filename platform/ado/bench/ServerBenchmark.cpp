// The server provider's figures beside raw ODBC calls of the same statements, in one process and
// on one database of the private server: 2,000 single-row INSERTs (each committed by the server
// on its own), one SELECT of all rows read field by field, then the INSERTs inside one
// transaction (BeginTrans ... CommitTrans against autocommit off ... SQLEndTran).
#include "BenchRound.h"
#include "RecordsetSum.h"
#include "ServerBenchmark.h"
#include "ServerDatabase.h"
#include <sql.h>
#include <sqlext.h>
#include <cstdio>

namespace {

// Plain ODBC calls on a connection of its own, the yardstick for the ADO figures. The environment
// and connection handles live as long as the object; a statement handle lives for one call of Run
// or ReadAll, so its allocation and release count in the measured times.
class RawOdbc {
public:
    explicit RawOdbc(std::wstring connectionString)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        // The version must be set before a connection handle is allocated: the driver manager
        // refuses one on an environment that has not declared it.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLDriverConnectW(m_dbc, nullptr, reinterpret_cast<SQLWCHAR*>(&connectionString[0]),
                                             SQL_NTS, nullptr, 0, &length, SQL_DRIVER_NOPROMPT)))
            throw _com_error(E_FAIL);
    }
    ~RawOdbc()
    {
        // ODBC demands this order: a connection handle can be freed only once disconnected, and
        // the environment only after its connections.
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    void Run(const std::wstring& sql)
    {
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
        std::wstring text = sql;
        SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(&text[0]), static_cast<SQLINTEGER>(text.size()));
        SQLFreeHandle(SQL_HANDLE_STMT, st);
    }

    long long ReadAll()
    {
        long long checksum = 0;
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
        std::wstring text = kBenchSelect;
        SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(&text[0]), SQL_NTS);
        while (SQL_SUCCEEDED(SQLFetch(st))) {
            SQLLEN ind = 0;
            SQLBIGINT id = 0, qty = 0;
            double price = 0;
            wchar_t name[64];
            // Columns are read in ascending order, which ODBC drivers may insist on for
            // SQLGetData. The 64 units of name hold a VARCHAR(50) and its terminator.
            SQLGetData(st, 1, SQL_C_SBIGINT, &id, sizeof id, &ind);
            SQLGetData(st, 2, SQL_C_WCHAR, name, sizeof name, &ind);
            SQLGetData(st, 3, SQL_C_SBIGINT, &qty, sizeof qty, &ind);
            SQLGetData(st, 4, SQL_C_DOUBLE, &price, sizeof price, &ind);
            // Must add up as SumOfAllFields does, where a text that is there counts 1 and a real
            // loses its fraction row by row: id 7, a name, qty 3 and price 2.75 give 7 + 1 + 3 + 2
            // = 13.
            checksum += id + 1 + qty + static_cast<long long>(price);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return checksum;
    }

    void AutoCommit(bool on)
    {
        // The attribute's value travels in the pointer argument itself, not in memory it points
        // to.
        SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                           SQL_IS_UINTEGER);
    }
    void Commit() { SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT); }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

Figures RunRaw(const std::wstring& connectionString, const std::vector<std::wstring>& inserts)
{
    RawOdbc db(connectionString);
    Figures f;
    db.Run(kBenchDrop);
    db.Run(kBenchCreate);
    Stopwatch insert;
    for (const std::wstring& sql : inserts)
        db.Run(sql);
    f.insertMs = insert.Ms();
    Stopwatch read;
    f.checksum = db.ReadAll();
    f.readMs = read.Ms();
    // The table is made anew outside the timing, so the second pass runs the same INSERTs on an
    // empty table and meets no ids left by the first.
    db.Run(kBenchDrop);
    db.Run(kBenchCreate);
    Stopwatch transaction;
    db.AutoCommit(false);
    for (const std::wstring& sql : inserts)
        db.Run(sql);
    db.Commit();
    // Autocommit returns only after the commit: switching it on with a transaction open would
    // itself commit. Both switches count in transactionMs, as BeginTrans and CommitTrans do in
    // RunAdo.
    db.AutoCommit(true);
    f.transactionMs = transaction.Ms();
    return f;
}

Figures RunAdo(const _ConnectionPtr& c, const std::vector<std::wstring>& inserts)
{
    // The texts become BSTRs before any stopwatch starts, so the conversion is not charged to the
    // provider.
    std::vector<_bstr_t> texts;
    for (const std::wstring& text : inserts)
        texts.emplace_back(text.c_str());
    Figures f;
    c->Execute(_bstr_t(kBenchDrop), nullptr, 1);
    c->Execute(_bstr_t(kBenchCreate), nullptr, 1);
    Stopwatch insert;
    for (const _bstr_t& sql : texts) {
        _variant_t affected;
        c->Execute(sql, &affected, 1);
    }
    f.insertMs = insert.Ms();

    Stopwatch read;
    // The recordset is a temporary, let go at the end of this statement, so that is timed too,
    // like the freeing of the statement handle in ReadAll.
    f.checksum += SumOfAllFields(c->Execute(_bstr_t(kBenchSelect), nullptr, 1));
    f.readMs = read.Ms();

    c->Execute(_bstr_t(kBenchDrop), nullptr, 1);
    c->Execute(_bstr_t(kBenchCreate), nullptr, 1);
    Stopwatch transaction;
    c->BeginTrans();
    for (const _bstr_t& sql : texts) {
        _variant_t affected;
        c->Execute(sql, &affected, 1);
    }
    c->CommitTrans();
    f.transactionMs = transaction.Ms();
    return f;
}

} // namespace

void RunServerBenchmark(const std::vector<std::wstring>& inserts, const std::function<_ConnectionPtr()>& newConnection,
                        int rounds)
{
    std::string why;
    if (!testsupport::ServerDatabase::Available(&why)) {
        std::printf("\nserver provider: not measured (%s)\n", why.c_str());
        return;
    }
    testsupport::ServerDatabase database("ado_benchmark");
    // Declared after database, so this reference is released before database is destroyed.
    _ConnectionPtr ado = newConnection();
    ado->Open(_bstr_t(database.ConnectionString().c_str()), _bstr_t(L""), _bstr_t(L""), -1);

    std::printf("\nserver provider (PostgreSQL through odbc32) against raw ODBC calls, same statements\n");
    std::printf("round   raw insert  ado insert   ratio |  raw read   ado read   ratio |  raw in tx   ado in tx   ratio\n");
    BestFigures bestRaw, bestAdo;
    for (int round = 1; round <= rounds; ++round) {
        const Figures raw = RunRaw(database.ConnectionString(), inserts);
        const Figures a = RunAdo(ado, inserts);
        std::printf("%5d %9.1f ms %8.1f ms %6.2fx | %6.1f ms %7.1f ms %6.2fx | %7.1f ms %8.1f ms %6.2fx%s\n", round,
                    raw.insertMs, a.insertMs, a.insertMs / raw.insertMs, raw.readMs, a.readMs, a.readMs / raw.readMs,
                    raw.transactionMs, a.transactionMs, a.transactionMs / raw.transactionMs,
                    raw.checksum == a.checksum ? "" : "  (rows differ!)");
        bestRaw.Add(raw);
        bestAdo.Add(a);
    }
    // The ratios compare the bests, which may come from different rounds: raw 200 and 180 ms
    // against ADO 260 and 300 ms give 260 / 180 = 1.44x, though the rounds themselves show 1.30x
    // and 1.67x.
    std::printf(" best %9.1f ms %8.1f ms %6.2fx | %6.1f ms %7.1f ms %6.2fx | %7.1f ms %8.1f ms %6.2fx\n",
                bestRaw.insertMs, bestAdo.insertMs, bestAdo.insertMs / bestRaw.insertMs, bestRaw.readMs,
                bestAdo.readMs, bestAdo.readMs / bestRaw.readMs, bestRaw.transactionMs, bestAdo.transactionMs,
                bestAdo.transactionMs / bestRaw.transactionMs);
}
