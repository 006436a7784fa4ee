// Object ids from the host's id service, or from the auto number of the table UsedIDs.
#include "IDAllocator.h"
#include "HostClasses.h"
#include "LastProviderError.h"
#include "PersistenceSqlText.h"

namespace {

// Obtains new object ids, preferring the id service and otherwise inserting a row into UsedIDs and
// reading back the highest number. GetNewID connects through the database registry, and
// OpenRecordset creates the tables if its query finds them missing. The insert and the reading
// share one IdTransaction, which undoes the insert unless the id was read. Failures are reported
// as 0, so a caller must not use 0 as an id.
const HRESULT kNoTable = static_cast<HRESULT>(0x80040E37);
const long kTableExists = static_cast<long>(0x80040E14);
const long adCmdText = 1;
const long adOptionUnspecified = -1;

const char kMaxId[] = "SELECT Max([SourceID]) AS SourceID FROM UsedIDs";
const char kNewId[] = "INSERT INTO UsedIDs (Auxiliary) VALUES (1)";

// A transaction on the allocator's connection that rolls back unless committed.
class IdTransaction {
public:
    // If BeginTrans throws, the object was never built and its destructor does not run, so no
    // rollback is tried without a transaction.
    explicit IdTransaction(_ConnectionPtr& connection) : m_connection(connection)
    {
        m_connection->BeginTrans();
    }
    // May run while another exception unwinds the stack; a second one escaping here would end the
    // program, so it is swallowed.
    ~IdTransaction()
    {
        if (!m_open)
            return;
        try {
            m_connection->RollbackTrans();
        } catch (...) {
        }
    }
    // The flag is cleared only after CommitTrans returns, so a commit that throws is still
    // followed by a rollback.
    void Commit()
    {
        m_connection->CommitTrans();
        m_open = false;
    }

private:
    _ConnectionPtr& m_connection;
    bool m_open = true;
};

} // namespace

IDAllocator::IDAllocator()
    : m_connected(0), m_connection(HostClass::AdoConnection, nullptr, CLSCTX_ALL)
{
    TryCreateIdService();
}

IDAllocator::~IDAllocator()
{
    try {
        m_connection = 0;
    } catch (...) {
    }
    m_idService = 0;
}

void IDAllocator::TryCreateIdService()
{
    // The id service is optional: without it the table numbers the objects.
    try {
        m_idService.CreateInstance(HostClass::IdService, nullptr, CLSCTX_ALL);
    } catch (...) {
    }
}

long IDAllocator::ReleaseID(long) { return 1; }

// Connects once and then answers from m_connected. The flag is set only when the registry's object
// really gives an ADO connection, so a failed call is tried afresh next time.
long IDAllocator::Connect()
{
    if (m_connected)
        return 1;
    try {
        _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
        auto connection = registry->GetConnection(m_dataSource);
        m_connection = _ConnectionPtr::QueryFrom(connection.GetInterfacePtr());
        if (m_connection == 0)
            return 0;
        m_connected = 1;
        return 1;
    } catch (_com_error&) {
        return 0;
    }
}

// Runs the query up to three times. A missing table is created before the next try, and other
// errors are simply tried again.
long IDAllocator::OpenRecordset(_RecordsetPtr& recordset, _bstr_t sql)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!Connect())
            return 0;
        try {
            recordset = 0;
            _variant_t affected;
            recordset = m_connection->Execute(sql, &affected, adOptionUnspecified);
            return 1;
        } catch (_com_error&) {
            long number = 0;
            if (ReadLastProviderError(m_connection, &number, nullptr) && number == kNoTable &&
                !CreateTables())
                return 0;
        }
    }
    return 0;
}

long IDAllocator::CreateTables()
{
    try {
        _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
        _bstr_t key = registry->GetDatabaseKey(m_dataSource);
        CString usedIds("CREATE TABLE UsedIDs (SourceID ");
        usedIds += Narrow(registry->TranslateType(key, _bstr_t("COUNTER")));
        // SourceID is numbered by the database, so Auxiliary gives the insert in GetNewID a column
        // to name.
        usedIds += ",Auxiliary INTEGER)";
        m_connection->Execute(_bstr_t(static_cast<const char*>(usedIds)), nullptr, adCmdText);
        m_connection->Execute(_bstr_t("CREATE TABLE RemovedIDs (SourceID INTEGER)"), nullptr,
                              adCmdText);
        return 1;
    } catch (_com_error&) {
        long number = 0;
        if (!ReadLastProviderError(m_connection, &number, nullptr))
            return 0;
        return number == kTableExists ? 1 : 0;
    }
}

// If the highest SourceID is 41 and the insert is numbered 42, the maximum read back is 42, and
// that is the new id.
long IDAllocator::GetNewID()
{
    _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    if (!Connect())
        return 0;
    try {
        // Looked for again on each call while absent, so a service that becomes available later is
        // picked up.
        if (m_idService == 0)
            TryCreateIdService();
        // A service that declines this connection leaves the work to the table, but one that
        // throws ends the call with 0.
        if (m_idService != 0 &&
            m_idService->AcceptsConnection(m_connection->get_ConnectionString()))
            return m_idService->NewID();
    } catch (...) {
        return 0;
    }
    try {
        const _bstr_t maxId(kMaxId);
        // The first query only makes sure that the tables exist.
        if (OpenRecordset(recordset, maxId))
            recordset->Close();
        // The insert and the maximum in one transaction: no other writer can add a row
        // between them, so the maximum is the row just inserted, in every process.
        IdTransaction transaction(m_connection);
        _variant_t affected(0L);
        m_connection->Execute(_bstr_t(kNewId), &affected, adCmdText);
        // No row was inserted, so the maximum would be an id given out earlier. Returning here
        // lets the transaction's destructor roll back.
        if (affected.vt == VT_I4 && affected.lVal == 0)
            return 0;
        if (!OpenRecordset(recordset, maxId))
            return 0;
        _variant_t id = recordset->get_Fields()->get_Item(_variant_t("SourceID"))->get_Value();
        // Converted before the commit, so a value that is no number throws and the insert is
        // rolled back.
        const long newId = static_cast<long>(id);
        transaction.Commit();
        return newId;
    } catch (...) {
        return 0;
    }
}

long IDAllocator::ReplaceFirst(CString& text, CString find, CString replacement)
{
    return ReplaceFirstText(text, find, replacement);
}
