// Errors collection: see AdoErrors.h.
#include "AdoErrors.h"
#include "AdoError.h"
#include "AdoFailure.h"
#include "AdoIids.h"
#include "CollectionIndex.h"
#include "ComGuard.h"

using namespace adosqlite;

// Serves the Errors collection straight from the list it shares through m_list. Create has to be
// given a list, since the members use it without a null test. get_Item puts a copy of the entry
// into a new AdoError at each call, so reading one index twice gives two objects.
HRESULT AdoErrors::Create(std::shared_ptr<ErrorList> list, Errors** out)
{
    CComObject<AdoErrors>* object = nullptr;
    HRESULT hr = CComObject<AdoErrors>::CreateInstance(&object);
    if (FAILED(hr))
        return hr;
    object->m_list = std::move(list);
    object->AddRef();
    *out = object;
    return S_OK;
}

STDMETHODIMP AdoErrors::get_Count(long* c)
{
    if (!c)
        return E_POINTER;
    *c = static_cast<long>(m_list->size());
    return S_OK;
}

STDMETHODIMP AdoErrors::_NewEnum(IUnknown** ppvObject)
{
    if (ppvObject)
        *ppvObject = nullptr;
    return NotSupported(IID_Errors);
}

STDMETHODIMP AdoErrors::Refresh()
{
    // There is nothing to reload, because Count and Item read the shared list at each call.
    return S_OK;
}

STDMETHODIMP AdoErrors::get_Item(VARIANT Index, Error** ppvObject)
{
    return ComGuard([&]() -> HRESULT {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        const CollectionIndex index(Index);
        // With two entries the ordinals 0 and 1 pass, while 2, -1 or a name ends in kItemNotFound.
        if (!index.IsOrdinal() || index.Ordinal() < 0 || static_cast<size_t>(index.Ordinal()) >= m_list->size())
            return ObjectFailure(CLSID_AdoConnection, IID_Errors, kItemNotFound);
        return AdoError::Create((*m_list)[static_cast<size_t>(index.Ordinal())], ppvObject);
    });
}

STDMETHODIMP AdoErrors::Clear()
{
    m_list->clear();
    return S_OK;
}
