// Connection object: see AdoConnection.h.
#include "AdoConnection.h"
#include "AdoErrors.h"
#include "AdoFailure.h"
#include "AdoRecordset.h"
#include "ComGuard.h"
#include "SqlTranslator.h"
#include "Utf8.h"

using namespace adosqlite;

namespace {

// Options of Execute: command types, and the flag that asks for no recordset.
constexpr long kCmdTable = 2;
constexpr long kCmdTableDirect = 512;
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
        m_core = std::make_shared<SqliteConnection>();
        return S_OK;
    });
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
    if (m_core->IsOpen())
        return Failure(kObjectOpen);
    m_connectionString = bstr;
    return S_OK;
}

STDMETHODIMP AdoConnection::Open(BSTR ConnectionString, BSTR /*UserID*/, BSTR /*Password*/, long /*Options*/)
{
    return ComGuard([&]() -> HRESULT {
        if (m_core->IsOpen())
            return Failure(kObjectOpen);
        // Without a string of its own, Open uses the ConnectionString property.
        const CComBSTR text = SysStringLen(ConnectionString) ? CComBSTR(ConnectionString) : m_connectionString;
        const HRESULT hr = m_core->Open(Text(text));
        if (FAILED(hr))
            return ProviderFailure(CLSID_AdoConnection, IID__Connection, hr, *m_core->Errors());
        m_connectionString = text;
        return S_OK;
    });
}

STDMETHODIMP AdoConnection::Close()
{
    if (!m_core->IsOpen())
        return Failure(kObjectClosed);
    m_core->Close();
    return S_OK;
}

STDMETHODIMP AdoConnection::get_State(long* plObjState)
{
    if (!plObjState)
        return E_POINTER;
    *plObjState = m_core->IsOpen() ? 1 : 0;   // adStateOpen : adStateClosed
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
        if (!m_core->IsOpen())
            return Failure(kConnectionClosed);
        std::wstring text = Text(CommandText);
        if (Options != -1 && (Options & (kCmdTable | kCmdTableDirect)))
            text = FromUtf8(SqlTranslator::SelectAllFrom(ToUtf8(text)));
        std::shared_ptr<ResultSet> rows;
        long affected = -1;
        const HRESULT hr = m_core->Execute(text, &rows, &affected);
        if (FAILED(hr))
            return ProviderFailure(CLSID_AdoConnection, IID__Connection, hr, *m_core->Errors());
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
    return ComGuard([&] { return AdoErrors::Create(m_core->Errors(), ppvObject); });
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
ADO_NOT_SUPPORTED(BeginTrans(long*))
ADO_NOT_SUPPORTED(CommitTrans())
ADO_NOT_SUPPORTED(RollbackTrans())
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
