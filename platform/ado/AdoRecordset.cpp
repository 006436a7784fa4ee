// Recordset object: see AdoRecordset.h.
#include "AdoRecordset.h"
#include "AdoFailure.h"
#include "AdoFields.h"
#include "CoreConnectionAccess.h"
#include "ComGuard.h"
#include "CommandOptions.h"

using namespace adosqlite;

namespace {

// Runs a statement on a provider connection and walks through the rows it gives. m_rows carries
// the open state: Create or Open sets it, Close drops it, and the members that need rows answer
// through Closed while it is null. The cursor belongs to the ResultSet, which the Fields
// collection shares, so a move made here also changes what the Field objects show.
HRESULT Closed()
{
    return ObjectFailure(CLSID_AdoRecordset, IID__Recordset, kObjectClosed);
}

// The provider connection of an ActiveConnection argument: one of our Connection objects.
std::shared_ptr<ProviderConnection> ConnectionOf(const VARIANT& argument)
{
    // VariantCopyInd resolves a by-reference argument into this copy. The copy holds its own
    // reference and releases it on every return path.
    CComVariant v;
    if (FAILED(VariantCopyInd(&v, const_cast<VARIANT*>(&argument))))
        return nullptr;
    // Borrowed from v without an AddRef, which is enough because v lives until the function ends.
    IUnknown* unknown = nullptr;
    if (v.vt == VT_UNKNOWN)
        unknown = v.punkVal;
    else if (v.vt == VT_DISPATCH)
        unknown = v.pdispVal;
    // Other argument types end here too. A connection string, for instance, leaves the pointer
    // null, and Open then reports kConnectionClosed.
    if (!unknown)
        return nullptr;
    CComPtr<ICoreConnectionAccess> access;
    // An object that does not answer this interface cannot give a provider connection, so it is
    // treated as if none had been passed.
    if (FAILED(unknown->QueryInterface(IID_ICoreConnectionAccess, reinterpret_cast<void**>(&access))))
        return nullptr;
    return access->Core();
}

} // namespace

// Wraps rows that the caller already has, without running a statement. Null rows give a recordset
// in the closed state, which Open can still fill.
HRESULT AdoRecordset::Create(std::shared_ptr<ResultSet> rows, _Recordset** out)
{
    CComObject<AdoRecordset>* object = nullptr;
    HRESULT hr = CComObject<AdoRecordset>::CreateInstance(&object);
    if (FAILED(hr))
        return hr;
    object->m_rows = std::move(rows);
    object->AddRef();
    *out = object;
    return S_OK;
}

// Nothing is executed until the recordset's state, the source text and the connection have all
// been checked. The cursor and lock types are ignored, so asking for another kind of cursor
// changes nothing.
STDMETHODIMP AdoRecordset::Open(VARIANT Source, VARIANT ActiveConnection, long /*CursorType*/,
                                long /*LockType*/, long Options)
{
    return ComGuard([&]() -> HRESULT {
        // Opening over existing rows would replace them without closing them, and fields handed
        // out earlier would go on reading the old set.
        if (m_rows)
            return ObjectFailure(CLSID_AdoRecordset, IID__Recordset, kObjectOpen);
        CComVariant source;
        // The source must be text, passed directly or by reference. Other types are not converted
        // and give kInvalidArgument.
        if (FAILED(VariantCopyInd(&source, &Source)) || source.vt != VT_BSTR)
            return ObjectFailure(CLSID_AdoRecordset, IID__Recordset, kInvalidArgument);
        const std::shared_ptr<ProviderConnection> connection = ConnectionOf(ActiveConnection);
        if (!connection || !connection->IsOpen())
            return ObjectFailure(CLSID_AdoRecordset, IID__Recordset, kConnectionClosed);

        // The length is taken from the BSTR and not from a terminator, and a null BSTR becomes an
        // empty text of length 0.
        const std::wstring text = CommandStatement(
            std::wstring(source.bstrVal ? source.bstrVal : L"", SysStringLen(source.bstrVal)), Options);
        // Execute fills a local variable, so a failure leaves m_rows null and the recordset
        // closed.
        std::shared_ptr<ResultSet> rows;
        const HRESULT hr = connection->Execute(text, &rows, nullptr);
        if (FAILED(hr))
            return ProviderFailure(CLSID_AdoRecordset, IID__Recordset, hr, *connection->Errors());
        // A statement without rows leaves the recordset closed, as it is after any command.
        m_rows = std::move(rows);
        // A collection made for earlier rows would describe the wrong columns; get_Fields builds a
        // new one when asked.
        m_fields.Release();
        return S_OK;
    });
}

STDMETHODIMP AdoRecordset::Close()
{
    if (!m_rows)
        return Closed();
    // Fields handed out earlier see the rows closed.
    m_rows->Close();
    // This must follow the Close call above, since after the reset the object can no longer reach
    // a set that fields may still keep alive.
    m_rows.reset();
    // Gives up only this object's reference. A caller that still holds the collection keeps it,
    // and its Count and Item then fail with kObjectClosed.
    m_fields.Release();
    return S_OK;
}

STDMETHODIMP AdoRecordset::get_EOF(VARIANT_BOOL* pb)
{
    if (!pb)
        return E_POINTER;
    if (!m_rows)
        return Closed();
    *pb = m_rows->AtEnd() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP AdoRecordset::get_BOF(VARIANT_BOOL* pb)
{
    if (!pb)
        return E_POINTER;
    if (!m_rows)
        return Closed();
    // The cursor never moves before the first row, so BOF holds only for an empty set.
    *pb = m_rows->RowCount() == 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP AdoRecordset::MoveNext()
{
    if (!m_rows)
        return Closed();
    // Stepping off the last row is allowed and makes EOF true. On the last of 3 rows one call
    // succeeds, and the next gives kNoCurrentRecord.
    if (m_rows->AtEnd())
        return ObjectFailure(CLSID_AdoRecordset, IID__Recordset, kNoCurrentRecord);
    m_rows->MoveNext();
    return S_OK;
}

STDMETHODIMP AdoRecordset::MoveFirst()
{
    if (!m_rows)
        return Closed();
    // There is no test for an empty set here, so the call returns S_OK even when there is no row
    // to stand on.
    m_rows->MoveFirst();
    return S_OK;
}

STDMETHODIMP AdoRecordset::get_RecordCount(long* pl)
{
    if (!pl)
        return E_POINTER;
    if (!m_rows)
        return Closed();
    *pl = static_cast<long>(m_rows->RowCount());
    return S_OK;
}

STDMETHODIMP AdoRecordset::get_Fields(Fields** ppvObject)
{
    return ComGuard([&]() -> HRESULT {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (!m_rows)
            return Closed();
        // Made on first request and then kept, so a loop that asks for Fields at each row gets the
        // same objects. They read through the shared rows and need no rebuilding after a move.
        if (!m_fields) {
            const HRESULT hr = AdoFields::Create(m_rows, &m_fields);
            if (FAILED(hr))
                return hr;
        }
        // CopyTo adds the caller's reference, while m_fields keeps its own until Close or the next
        // successful Open.
        return m_fields.CopyTo(ppvObject);
    });
}

STDMETHODIMP AdoRecordset::get_PageSize(long* pl)
{
    if (!pl)
        return E_POINTER;
    *pl = m_pageSize;
    return S_OK;
}

// The size is stored for get_PageSize to return, and the row members here do not use it. It can be
// set while the recordset is closed. Zero or a negative value is refused and the earlier size
// stays.
STDMETHODIMP AdoRecordset::put_PageSize(long PageSize)
{
    if (PageSize <= 0)
        return ObjectFailure(CLSID_AdoRecordset, IID__Recordset, kInvalidArgument);
    m_pageSize = PageSize;
    return S_OK;
}

// Only the presence of m_rows counts, so a result set without a single row is still reported as
// open.
STDMETHODIMP AdoRecordset::get_State(long* plObjState)
{
    if (!plObjState)
        return E_POINTER;
    *plObjState = m_rows ? 1 : 0;   // adStateOpen : adStateClosed
    return S_OK;
}

// The members the persistence code does not use.
#define ADO_NOT_SUPPORTED(signature) \
    STDMETHODIMP AdoRecordset::signature { return NotSupported(IID__Recordset); }

// Each line expands to a complete member that returns E_NOTIMPL with error information and writes
// to none of its out arguments, so callers must test the HRESULT first. The commas of a signature
// stand inside its own parentheses, which is why a single macro parameter can take it whole.
ADO_NOT_SUPPORTED(get_Properties(IDispatch**))
ADO_NOT_SUPPORTED(get_AbsolutePosition(long*))
ADO_NOT_SUPPORTED(put_AbsolutePosition(long))
ADO_NOT_SUPPORTED(putref_ActiveConnection(IDispatch*))
ADO_NOT_SUPPORTED(put_ActiveConnection(VARIANT))
ADO_NOT_SUPPORTED(get_ActiveConnection(VARIANT*))
ADO_NOT_SUPPORTED(get_Bookmark(VARIANT*))
ADO_NOT_SUPPORTED(put_Bookmark(VARIANT))
ADO_NOT_SUPPORTED(get_CacheSize(long*))
ADO_NOT_SUPPORTED(put_CacheSize(long))
ADO_NOT_SUPPORTED(get_CursorType(long*))
ADO_NOT_SUPPORTED(put_CursorType(long))
ADO_NOT_SUPPORTED(get_LockType(long*))
ADO_NOT_SUPPORTED(put_LockType(long))
ADO_NOT_SUPPORTED(get_MaxRecords(long*))
ADO_NOT_SUPPORTED(put_MaxRecords(long))
ADO_NOT_SUPPORTED(putref_Source(IDispatch*))
ADO_NOT_SUPPORTED(put_Source(BSTR))
ADO_NOT_SUPPORTED(get_Source(VARIANT*))
ADO_NOT_SUPPORTED(AddNew(VARIANT, VARIANT))
ADO_NOT_SUPPORTED(CancelUpdate())
ADO_NOT_SUPPORTED(Delete(long))
ADO_NOT_SUPPORTED(GetRows(long, VARIANT, VARIANT, VARIANT*))
ADO_NOT_SUPPORTED(Move(long, VARIANT))
ADO_NOT_SUPPORTED(MovePrevious())
ADO_NOT_SUPPORTED(MoveLast())
ADO_NOT_SUPPORTED(Requery(long))
ADO_NOT_SUPPORTED(_xResync(long))
ADO_NOT_SUPPORTED(Update(VARIANT, VARIANT))
ADO_NOT_SUPPORTED(get_AbsolutePage(long*))
ADO_NOT_SUPPORTED(put_AbsolutePage(long))
ADO_NOT_SUPPORTED(get_EditMode(long*))
ADO_NOT_SUPPORTED(get_Filter(VARIANT*))
ADO_NOT_SUPPORTED(put_Filter(VARIANT))
ADO_NOT_SUPPORTED(get_PageCount(long*))
ADO_NOT_SUPPORTED(get_Sort(BSTR*))
ADO_NOT_SUPPORTED(put_Sort(BSTR))
ADO_NOT_SUPPORTED(get_Status(long*))
ADO_NOT_SUPPORTED(_xClone(_Recordset**))
ADO_NOT_SUPPORTED(UpdateBatch(long))
ADO_NOT_SUPPORTED(CancelBatch(long))
ADO_NOT_SUPPORTED(get_CursorLocation(long*))
ADO_NOT_SUPPORTED(put_CursorLocation(long))
ADO_NOT_SUPPORTED(NextRecordset(VARIANT*, _Recordset**))
ADO_NOT_SUPPORTED(Supports(long, VARIANT_BOOL*))
ADO_NOT_SUPPORTED(get_Collect(VARIANT, VARIANT*))
ADO_NOT_SUPPORTED(put_Collect(VARIANT, VARIANT))
ADO_NOT_SUPPORTED(get_MarshalOptions(long*))
ADO_NOT_SUPPORTED(put_MarshalOptions(long))
ADO_NOT_SUPPORTED(Find(BSTR, long, long, VARIANT))
ADO_NOT_SUPPORTED(Cancel())
ADO_NOT_SUPPORTED(get_DataSource(IUnknown**))
ADO_NOT_SUPPORTED(putref_DataSource(IUnknown*))
ADO_NOT_SUPPORTED(_xSave(BSTR, long))
ADO_NOT_SUPPORTED(get_ActiveCommand(IDispatch**))
ADO_NOT_SUPPORTED(put_StayInSync(VARIANT_BOOL))
ADO_NOT_SUPPORTED(get_StayInSync(VARIANT_BOOL*))
ADO_NOT_SUPPORTED(GetString(long, long, BSTR, BSTR, BSTR, BSTR*))
ADO_NOT_SUPPORTED(get_DataMember(BSTR*))
ADO_NOT_SUPPORTED(put_DataMember(BSTR))
ADO_NOT_SUPPORTED(CompareBookmarks(VARIANT, VARIANT, long*))
ADO_NOT_SUPPORTED(Clone(long, _Recordset**))
ADO_NOT_SUPPORTED(Resync(long, long))
ADO_NOT_SUPPORTED(Seek(VARIANT, long))
ADO_NOT_SUPPORTED(put_Index(BSTR))
ADO_NOT_SUPPORTED(get_Index(BSTR*))
ADO_NOT_SUPPORTED(Save(VARIANT, long))
#undef ADO_NOT_SUPPORTED
