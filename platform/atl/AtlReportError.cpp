// Error objects for COM callers that ask for them.
#include "AtlReportError.h"
#include "CComBSTR.h"

// Any address inside this module names it for GetModuleHandleEx.
static void AtlReportErrorModuleAnchor() {}

// Building the error object is best effort: if a step fails, the caller still gets its HRESULT,
// only with less or no error information.
HRESULT WINAPI AtlReportError(const CLSID& clsid, LPCOLESTR lpszDesc, const IID& iid, HRESULT hRes)
{
    ICreateErrorInfo* create = NULL;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetGUID(iid);
        LPOLESTR progId = NULL;
        // A class without a CLSID or a registered ProgID is reported without a source.
        if (!InlineIsEqualGUID(clsid, GUID_NULL) && SUCCEEDED(ProgIDFromCLSID(clsid, &progId))) {
            create->SetSource(progId);
            CoTaskMemFree(progId);
        }
        if (lpszDesc)
            create->SetDescription(const_cast<LPOLESTR>(lpszDesc));
        IErrorInfo* info = NULL;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            // The thread's error slot takes its own reference, so both of ours are released
            // afterwards.
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    // Returning 0 would read as S_OK and hide the error from the caller.
    return hRes == 0 ? DISP_E_EXCEPTION : hRes;
}

HRESULT WINAPI AtlReportError(const CLSID& clsid, LPCSTR lpszDesc, const IID& iid, HRESULT hRes)
{
    // The converted text only has to live until the wide overload returns. A NULL description
    // stays NULL and is left out.
    CComBSTR desc(lpszDesc);
    return AtlReportError(clsid, desc.m_str, iid, hRes);
}

HRESULT WINAPI AtlReportError(const CLSID& clsid, UINT nID, const IID& iid, HRESULT hRes,
                              HINSTANCE hInst)
{
    // UNCHANGED_REFCOUNT means the handle needs no FreeLibrary; without it every report would pin
    // the module once more.
    if (!hInst)
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&AtlReportErrorModuleAnchor), &hInst);
    CComBSTR desc;
    // If the string is not found, desc stays NULL and the error is still set, without a
    // description.
    desc.LoadString(hInst, nID);
    return AtlReportError(clsid, desc.m_str, iid, hRes);
}
