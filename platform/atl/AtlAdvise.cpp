// Connection-point advise helpers.
#include "AtlAdvise.h"

namespace {

// On success the caller owns one reference to *ppCP; on failure there is nothing to release.
HRESULT FindConnectionPoint(IUnknown* pUnkCP, const IID& iid, IConnectionPoint** ppCP)
{
    *ppCP = NULL;
    if (!pUnkCP)
        return E_INVALIDARG;
    IConnectionPointContainer* container = NULL;
    HRESULT hr = pUnkCP->QueryInterface(IID_IConnectionPointContainer,
                                        reinterpret_cast<void**>(&container));
    if (SUCCEEDED(hr)) {
        hr = container->FindConnectionPoint(iid, ppCP);
        // The connection point carries its own reference, so the container can go at once.
        container->Release();
    }
    return hr;
}

}  // namespace

HRESULT WINAPI AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& iid, LPDWORD pdw)
{
    if (!pdw)
        return E_POINTER;
    *pdw = 0;
    IConnectionPoint* cp = NULL;
    HRESULT hr = FindConnectionPoint(pUnkCP, iid, &cp);
    if (SUCCEEDED(hr)) {
        // The cookie belongs to this connection point alone; our reference to the point is only
        // needed for the call.
        hr = cp->Advise(pUnk, pdw);
        cp->Release();
    }
    return hr;
}

// Looks the point up afresh, so iid must be the one given to AtlAdvise, together with the cookie
// it returned.
HRESULT WINAPI AtlUnadvise(IUnknown* pUnkCP, const IID& iid, DWORD dw)
{
    IConnectionPoint* cp = NULL;
    HRESULT hr = FindConnectionPoint(pUnkCP, iid, &cp);
    if (SUCCEEDED(hr)) {
        hr = cp->Unadvise(dw);
        cp->Release();
    }
    return hr;
}
