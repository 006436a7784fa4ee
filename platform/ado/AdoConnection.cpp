// Connection object: see AdoConnection.h.
#include "AdoConnection.h"
#include "AdoErrors.h"
#include "AdoFailure.h"
#include "AdoRecordset.h"
#include "ComGuard.h"
#include "CommandOptions.h"
#include "ConnectionPool.h"
#include <BestEffort.h>

using namespace adosqlite;

namespace {

// The flag of Execute's Options that asks for no recordset.
constexpr long kExecuteNoRecords = 0x80;

HRESULT Failure(HRESULT hr)
{
    return ObjectFailure(CLSID_AdoConnection, IID__Connection, hr);
}

std::wstring Text(BSTR s)
{
    return std::wstring(s ? s : L"", SysStringLen(s));
}

} // namespace

HRESULT AdoConnection::FinalConstruct()
{
    return ComGuard([&]() -> HRESULT {
        m_errors = std::make_shared<ErrorList>();
        return S_OK;
    });
}

HRESULT AdoConnection::ProviderResult(HRESULT hr) const
{
    return ProviderFailure(CLSID_AdoConnection, IID__Connection, hr, *m_errors);
}

STDMETHODIMP AdoConnection::get_ConnectionString(BSTR* pbstr)
{
    if (!pbstr)
        return E_POINTER;
    *pbstr = m_connectionString.Copy();
    return *pbstr || !m_connectionString ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP AdoConnection::put_ConnectionString(BSTR bstr)
{
    if (IsOpen())
        return Failure(kObjectOpen);
    m_connectionString = bstr;
    return S_OK;
}

STDMETHODIMP AdoConnection::Open(BSTR ConnectionString, BSTR /*UserID*/, BSTR /*Password*/, long /*Options*/)
{
    return ComGuard([&]() -> HRESULT {
        if (IsOpen())
            return Failure(kObjectOpen);
        // Without a string of its own, Open uses the ConnectionString property.
        const CComBSTR text = SysStringLen(ConnectionString) ? CComBSTR(ConnectionString) : m_connectionString;
        std::shared_ptr<ProviderConnection> core = ConnectionPool::Instance().Take(Text(text), m_errors);
        if (!core) {
            core = MakeProviderConnection(Text(text), m_errors);
            const HRESULT hr = core->Open(Text(text));
            if (FAILED(hr))
                return ProviderResult(hr);
        }
        m_core = std::move(core);
        m_connectionString = text;
        return S_OK;
    });
}

STDMETHODIMP AdoConnection::Close()
{
    if (!IsOpen())
        return Failure(kObjectClosed);
    // ADO refuses to close inside a transaction; closing anyway and rolling back never leaves
    // the file locked by a connection its caller gave up, and the error still tells the caller
    // that the transaction's work is gone.
    const bool inTransaction = m_core->TransactionLevel() > 0;
    GiveBack();
    return inTransaction ? Failure(kInTransaction) : S_OK;
}

// The provider connection goes back to the pool, rolled back, for the next Open of the string.
void AdoConnection::GiveBack() noexcept
{
    std::shared_ptr<ProviderConnection> core = std::move(m_core);
    // Out of memory for the pool's list: the connection closes as it goes.
    BestEffort(Dropped::Optional, [&] { ConnectionPool::Instance().Give(Text(m_connectionString), std::move(core)); });
}

// Let go without Close, the connection is given back all the same.
void AdoConnection::FinalRelease()
{
    if (IsOpen())
        GiveBack();
}

STDMETHODIMP AdoConnection::BeginTrans(long* TransactionLevel)
{
    return ComGuard([&]() -> HRESULT {
        if (!IsOpen())
            return Failure(kObjectClosed);
        long level = 0;
        const HRESULT hr = m_core->BeginTransaction(&level);
        if (FAILED(hr))
            return ProviderResult(hr);
        if (TransactionLevel)
            *TransactionLevel = level;
        return S_OK;
    });
}

STDMETHODIMP AdoConnection::CommitTrans()
{
    return ComGuard([&]() -> HRESULT {
        if (!IsOpen())
            return Failure(kObjectClosed);
        const HRESULT hr = m_core->CommitTransaction();
        return FAILED(hr) ? ProviderResult(hr) : S_OK;
    });
}

STDMETHODIMP AdoConnection::RollbackTrans()
{
    return ComGuard([&]() -> HRESULT {
        if (!IsOpen())
            return Failure(kObjectClosed);
        const HRESULT hr = m_core->RollbackTransaction();
        return FAILED(hr) ? ProviderResult(hr) : S_OK;
    });
}

STDMETHODIMP AdoConnection::get_State(long* plObjState)
{
    if (!plObjState)
        return E_POINTER;
    *plObjState = IsOpen() ? 1 : 0;   // adStateOpen : adStateClosed
    return S_OK;
}

STDMETHODIMP AdoConnection::Execute(BSTR CommandText, VARIANT* RecordsAffected, long Options, _Recordset** ppiRset)
{
    return ComGuard([&]() -> HRESULT {
        if (ppiRset)
            *ppiRset = nullptr;
        // An [out] value: what the caller's VARIANT held is not ours to clear.
        if (RecordsAffected)
            VariantInit(RecordsAffected);
        if (!IsOpen())
            return Failure(kConnectionClosed);
        const std::wstring text = CommandStatement(Text(CommandText), Options);
        std::shared_ptr<ResultSet> rows;
        long affected = -1;
        const HRESULT hr = m_core->Execute(text, &rows, &affected);
        if (FAILED(hr))
            return ProviderResult(hr);
        if (RecordsAffected) {
            V_VT(RecordsAffected) = VT_I4;
            V_I4(RecordsAffected) = affected;
        }
        if (!ppiRset || (Options != -1 && (Options & kExecuteNoRecords)))
            return S_OK;
        return AdoRecordset::Create(std::move(rows), ppiRset);
    });
}

STDMETHODIMP AdoConnection::get_Errors(Errors** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    return ComGuard([&] { return AdoErrors::Create(m_errors, ppvObject); });
}

// The members the persistence code does not use.
#define ADO_NOT_SUPPORTED(signature) \
    STDMETHODIMP AdoConnection::signature { return NotSupported(IID__Connection); }

ADO_NOT_SUPPORTED(get_Properties(IDispatch**))
ADO_NOT_SUPPORTED(get_CommandTimeout(long*))
ADO_NOT_SUPPORTED(put_CommandTimeout(long))
ADO_NOT_SUPPORTED(get_ConnectionTimeout(long*))
ADO_NOT_SUPPORTED(put_ConnectionTimeout(long))
ADO_NOT_SUPPORTED(get_Version(BSTR*))
ADO_NOT_SUPPORTED(get_DefaultDatabase(BSTR*))
ADO_NOT_SUPPORTED(put_DefaultDatabase(BSTR))
ADO_NOT_SUPPORTED(get_IsolationLevel(long*))
ADO_NOT_SUPPORTED(put_IsolationLevel(long))
ADO_NOT_SUPPORTED(get_Attributes(long*))
ADO_NOT_SUPPORTED(put_Attributes(long))
ADO_NOT_SUPPORTED(get_CursorLocation(long*))
ADO_NOT_SUPPORTED(put_CursorLocation(long))
ADO_NOT_SUPPORTED(get_Mode(long*))
ADO_NOT_SUPPORTED(put_Mode(long))
ADO_NOT_SUPPORTED(get_Provider(BSTR*))
ADO_NOT_SUPPORTED(put_Provider(BSTR))
ADO_NOT_SUPPORTED(OpenSchema(long, VARIANT, VARIANT, _Recordset**))
ADO_NOT_SUPPORTED(Cancel())
#undef ADO_NOT_SUPPORTED
