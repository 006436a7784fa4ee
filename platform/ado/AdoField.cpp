// Field object: see AdoField.h.
#include "AdoField.h"
#include "AdoFailure.h"
#include "CellVariant.h"
#include "ComGuard.h"

using namespace adosqlite;

// Presents one column of a shared ResultSet as an ADO Field. Create stores the rows and the column
// index without a range check, so its caller must pass a valid index. get_Name and get_Value read
// through m_rows at each call, so one object serves every row the cursor visits. Both ask first
// whether the rows are closed, because a Field can outlive the open state of its recordset.
HRESULT AdoField::Create(std::shared_ptr<ResultSet> rows, size_t column, Field** out)
{
    CComObject<AdoField>* object = nullptr;
    HRESULT hr = CComObject<AdoField>::CreateInstance(&object);
    if (FAILED(hr))
        return hr;
    object->m_rows = std::move(rows);
    object->m_column = column;
    // The new object starts with no references; this one belongs to the caller.
    object->AddRef();
    *out = object;
    return S_OK;
}

STDMETHODIMP AdoField::get_Name(BSTR* pbstr)
{
    return ComGuard([&]() -> HRESULT {
        if (!pbstr)
            return E_POINTER;
        *pbstr = nullptr;
        // The shared pointer stays valid after the recordset closes, so the closed state has to be
        // asked of the rows themselves.
        if (m_rows->IsClosed())
            return ObjectFailure(CLSID_AdoRecordset, IID_Field, kObjectClosed);
        const std::wstring& name = m_rows->ColumnName(m_column);
        *pbstr = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
        return *pbstr ? S_OK : E_OUTOFMEMORY;
    });
}

STDMETHODIMP AdoField::get_Value(VARIANT* pvar)
{
    return ComGuard([&]() -> HRESULT {
        if (!pvar)
            return E_POINTER;
        // Only the type tag is written and old contents are not released, so the caller must pass
        // a VARIANT that owns nothing. The two failure returns below leave it VT_EMPTY.
        V_VT(pvar) = VT_EMPTY;
        if (m_rows->IsClosed())
            return ObjectFailure(CLSID_AdoRecordset, IID_Field, kObjectClosed);
        // A name can be read at any cursor position, but a value needs a current row.
        if (m_rows->AtEnd())
            return ObjectFailure(CLSID_AdoRecordset, IID_Field, kNoCurrentRecord);
        return CellToVariant(*m_rows, m_column, pvar);
    });
}

// The members the persistence code does not use.
STDMETHODIMP AdoField::get_Properties(IDispatch** ppvObject)
{
    // An interface out pointer is set to null even though the call fails, so a caller that
    // releases it afterwards does not act on a stray value.
    if (ppvObject)
        *ppvObject = nullptr;
    return NotSupported(IID_Field);
}
// These one-line members leave their out arguments untouched, so a caller has to test the HRESULT
// before it reads a result.
STDMETHODIMP AdoField::get_ActualSize(long*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::get_Attributes(long*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::get_DefinedSize(long*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::get_Type(long*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::put_Value(VARIANT) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::get_Precision(unsigned char*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::get_NumericScale(unsigned char*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::AppendChunk(VARIANT) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::GetChunk(long, VARIANT*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::get_OriginalValue(VARIANT*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::get_UnderlyingValue(VARIANT*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::get_DataFormat(IUnknown** ppiDF)
{
    if (ppiDF)
        *ppiDF = nullptr;
    return NotSupported(IID_Field);
}
STDMETHODIMP AdoField::putref_DataFormat(IUnknown*) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::put_Precision(unsigned char) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::put_NumericScale(unsigned char) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::put_Type(long) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::put_DefinedSize(long) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::put_Attributes(long) { return NotSupported(IID_Field); }
STDMETHODIMP AdoField::get_Status(long*) { return NotSupported(IID_Field); }
