// COM support routines behind comdef.h/comutil.h: raising _com_error for a failed call
// (with the callee's error info when it declares support for the interface) and the
// conversions between 8-bit text in the ANSI code page and BSTR.
#include <comdef.h>
#include <cstring>
#include <new>

void WINAPI _com_issue_errorex(HRESULT hr, IUnknown* punk, REFIID riid)
{
    IErrorInfo* info = nullptr;
    if (punk) {
        ISupportErrorInfo* sei = nullptr;
        if (SUCCEEDED(punk->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&sei))) && sei) {
            if (sei->InterfaceSupportsErrorInfo(riid) == S_OK) {
                if (GetErrorInfo(0, &info) != S_OK)
                    info = nullptr;
            }
            sei->Release();
        }
    }
    // Raised through the handler _set_com_error_handler may have replaced, as _com_issue_error
    // raises; the error takes over the reference GetErrorInfo gave us.
    __mingw_com_error_handler(hr, info);
}

namespace _com_util {

BSTR WINAPI ConvertStringToBSTR(const char* src)
{
    if (!src)
        return nullptr;
    int len = MultiByteToWideChar(CP_ACP, 0, src, -1, nullptr, 0);
    if (len <= 0)
        _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
    BSTR out = SysAllocStringLen(nullptr, len - 1);
    if (!out)
        _com_issue_error(E_OUTOFMEMORY);
    MultiByteToWideChar(CP_ACP, 0, src, -1, out, len);
    return out;
}

char* WINAPI ConvertBSTRToString(BSTR src)
{
    if (!src)
        return nullptr;
    // A BSTR may hold embedded NULs; convert its whole length.
    int wlen = static_cast<int>(SysStringLen(src));
    int len = WideCharToMultiByte(CP_ACP, 0, src, wlen, nullptr, 0, nullptr, nullptr);
    char* out = new (std::nothrow) char[len + 1];
    if (!out)
        _com_issue_error(E_OUTOFMEMORY);
    if (len > 0)
        WideCharToMultiByte(CP_ACP, 0, src, wlen, out, len, nullptr, nullptr);
    out[len] = '\0';
    return out;
}

} // namespace _com_util
