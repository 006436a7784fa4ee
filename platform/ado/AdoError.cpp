// Error object: see AdoError.h.
#include "AdoError.h"
#include "ComGuard.h"

namespace {

// Answers the property reads of one provider error from the copy kept in m_error. Create fills a
// new object with that copy and hands it out with one reference. The getters go through CopyText
// or CopyNumber, which refuse a null out pointer with E_POINTER. Text comes back as a newly
// allocated BSTR that the caller has to free.
HRESULT CopyText(const std::wstring& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CopyNumber(long value, long* out)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

} // namespace

HRESULT AdoError::Create(const adosqlite::ProviderError& error, Error** out)
{
    CComObject<AdoError>* object = nullptr;
    HRESULT hr = CComObject<AdoError>::CreateInstance(&object);
    if (FAILED(hr))
        return hr;
    object->m_error = error;
    // CreateInstance leaves the reference count at zero, so this AddRef is the reference the
    // caller receives and must release.
    object->AddRef();
    *out = object;
    return S_OK;
}

STDMETHODIMP AdoError::get_Number(long* pl)
{
    return CopyNumber(m_error.number, pl);
}

STDMETHODIMP AdoError::get_Source(BSTR* pbstr)
{
    return ComGuard([&] { return CopyText(L"AdoSqlite", pbstr); });
}

STDMETHODIMP AdoError::get_Description(BSTR* pbstr)
{
    return ComGuard([&] { return CopyText(m_error.description, pbstr); });
}

STDMETHODIMP AdoError::get_HelpFile(BSTR* pbstr)
{
    return ComGuard([&] { return CopyText(std::wstring(), pbstr); });
}

STDMETHODIMP AdoError::get_HelpContext(long* pl)
{
    return CopyNumber(0, pl);
}

STDMETHODIMP AdoError::get_SQLState(BSTR* pbstr)
{
    return ComGuard([&] { return CopyText(m_error.sqlState, pbstr); });
}

STDMETHODIMP AdoError::get_NativeError(long* pl)
{
    return CopyNumber(m_error.nativeError, pl);
}
