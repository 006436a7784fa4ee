// Fields collection: see AdoFields.h.
#include "AdoFields.h"
#include "AdoFailure.h"
#include "AdoField.h"
#include "CollectionIndex.h"
#include "ComGuard.h"

using namespace adosqlite;

// Makes one AdoField per column in advance and then finds them by ordinal or name. Create fills
// m_items in column order, so a column number is also the index into m_items. get_Item tries a
// plain VT_I4 first, then a BSTR read in place, and leaves other VARIANT forms to CollectionIndex.
// A lookup hands out the stored object with an added reference, so the same column gives the same
// Field each time.
HRESULT AdoFields::Create(std::shared_ptr<ResultSet> rows, Fields** out)
{
    return ComGuard([&]() -> HRESULT {
        CComObject<AdoFields>* object = nullptr;
        HRESULT hr = CComObject<AdoFields>::CreateInstance(&object);
        if (FAILED(hr))
            return hr;
        // Takes the first reference at once, so that an early return or an exception in the loop
        // frees the collection together with the fields already made.
        CComPtr<Fields> hold(object);
        for (size_t c = 0; c < rows->ColumnCount(); ++c) {
            CComPtr<Field> field;
            hr = AdoField::Create(rows, c, &field);
            if (FAILED(hr))
                return hr;
            object->m_items.push_back(field);
        }
        // The move has to wait until here, because the loop reads rows and gives a share of it to
        // each field.
        object->m_rows = std::move(rows);
        *out = hold.Detach();
        return S_OK;
    });
}

STDMETHODIMP AdoFields::get_Count(long* c)
{
    if (!c)
        return E_POINTER;
    *c = 0;
    if (m_rows->IsClosed())
        return ObjectFailure(CLSID_AdoRecordset, IID_Fields, kObjectClosed);
    *c = static_cast<long>(m_items.size());
    return S_OK;
}

STDMETHODIMP AdoFields::get_Item(VARIANT Index, Field** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (m_rows->IsClosed())
        return ObjectFailure(CLSID_AdoRecordset, IID_Fields, kObjectClosed);
    // An ordinal in range, as a loop over the fields passes it, needs nothing else.
    if (V_VT(&Index) == VT_I4 && V_I4(&Index) >= 0 && static_cast<size_t>(V_I4(&Index)) < m_items.size()) {
        *ppvObject = m_items[static_cast<size_t>(V_I4(&Index))];
        (*ppvObject)->AddRef();
        return S_OK;
    }
    return ComGuard([&]() -> HRESULT {
        // The value -1 means no match. It stays when Index is neither an ordinal nor a name, and
        // then fails the range test below.
        long column = -1;
        // A name, as the persistence code passes it, is read where it is rather than copied.
        const BSTR* name = V_VT(&Index) == VT_BSTR ? &V_BSTR(&Index)
                           : V_VT(&Index) == (VT_BSTR | VT_BYREF) && V_BSTRREF(&Index) ? V_BSTRREF(&Index)
                                                                                          : nullptr;
        if (name) {
            // A null BSTR counts as an empty string: SysStringLen gives 0 for it, and the literal
            // replaces the null pointer.
            column = m_rows->FindColumn(*name ? *name : L"", SysStringLen(*name));
        } else {
            const CollectionIndex index(Index);
            if (index.IsOrdinal())
                column = index.Ordinal();
            else if (index.IsName())
                column = m_rows->FindColumn(index.Name().data(), index.Name().size());
        }
        // One test serves both names and ordinals. With three columns, 3 and -1 both end in
        // kItemNotFound.
        if (column < 0 || static_cast<size_t>(column) >= m_items.size())
            return ObjectFailure(CLSID_AdoRecordset, IID_Fields, kItemNotFound);
        *ppvObject = m_items[static_cast<size_t>(column)];
        (*ppvObject)->AddRef();
        return S_OK;
    });
}

STDMETHODIMP AdoFields::Refresh()
{
    // The set of fields is fixed when the collection is made, so there is nothing to reload.
    return S_OK;
}

// The members the persistence code does not use.
STDMETHODIMP AdoFields::_NewEnum(IUnknown** ppvObject)
{
    if (ppvObject)
        *ppvObject = nullptr;
    return NotSupported(IID_Fields);
}
STDMETHODIMP AdoFields::_Append(BSTR, long, long, long) { return NotSupported(IID_Fields); }
STDMETHODIMP AdoFields::Delete(VARIANT) { return NotSupported(IID_Fields); }
STDMETHODIMP AdoFields::Append(BSTR, long, long, long, VARIANT) { return NotSupported(IID_Fields); }
STDMETHODIMP AdoFields::Update() { return NotSupported(IID_Fields); }
STDMETHODIMP AdoFields::Resync(long) { return NotSupported(IID_Fields); }
STDMETHODIMP AdoFields::CancelUpdate() { return NotSupported(IID_Fields); }
