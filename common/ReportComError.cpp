// Turning a caught exception into a COM method's result and the thread's error info.
#include "ReportComError.h"

namespace {

// The error object that goes with a COM error: its own, else the one the thread holds.
IErrorInfo* TakeErrorObject(const _com_error& error)
{
    IErrorInfo* info = error.ErrorInfo(); // adds a reference
    if (!info && GetErrorInfo(0, &info) != S_OK)
        info = NULL;
    return info;
}

} // namespace

HRESULT ReportComError(const _com_error* error, REFIID iid)
{
    if (!error) {
        // Read first: nothing below may disturb it. A last error of 0 would map to S_OK and
        // report the failure as success, so it becomes E_FAIL.
        DWORD lastError = GetLastError();
        if (lastError == 0)
            return E_FAIL;
        return static_cast<HRESULT>(0x80070000u | (lastError & 0xFFFFu));
    }

    IErrorInfo* info = TakeErrorObject(*error);
    if (info) {
        GUID guid = GUID_NULL;
        info->GetGUID(&guid);
        if (IsEqualGUID(guid, GUID_NULL)) {
            ICreateErrorInfo* create = NULL;
            if (SUCCEEDED(info->QueryInterface(IID_ICreateErrorInfo, reinterpret_cast<void**>(&create))) && create) {
                create->SetGUID(iid);
                create->Release();
            }
        }
    }
    // Also without an error object: that clears the thread's error info.
    SetErrorInfo(0, info);
    if (info)
        info->Release();
    // A COM error raised with a success code (HRESULT_FROM_WIN32 of a last error of 0) is
    // still a failure.
    const HRESULT hr = error->Error();
    return FAILED(hr) ? hr : E_FAIL;
}
