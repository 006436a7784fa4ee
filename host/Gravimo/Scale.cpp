// The scale object: opening records its settings; nothing is read from a real port.
#include "Scale.h"
#include "HostError.h"
#include "ScaleSwitches.h"
#include <string>

namespace gravimo {

// A missing key, a missing value and a value that is not a DWORD all count as success. A DWORD of
// 0x80004005 becomes E_FAIL.
HRESULT OpenPortResult()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSwitchesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return S_OK;
    DWORD value = 0, size = sizeof(value), type = 0;
    // The query may already have filled value when the type turns out wrong, so it is set back to
    // 0.
    if (RegQueryValueExW(key, kOpenPortResult, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        value = 0;
    RegCloseKey(key);
    return static_cast<HRESULT>(value);
}

} // namespace gravimo

STDMETHODIMP Scale::Reserved1()
{
    return host::ComCall(L"Scale::Reserved1", IID__IScaleSetup, [] {});
}

STDMETHODIMP Scale::OpenPort(BSTR port, BSTR setting, long bitRate, long option1, long option2, double factor,
                             long option3)
{
    return host::ComCall(L"Scale::OpenPort", IID__IScaleSetup, [&] {
        // A null string is recorded like an empty one; to_wstring writes the factor with six
        // decimals, 0.5 as "0.500000".
        const std::wstring args = std::wstring(port ? port : L"") + L" " + (setting ? setting : L"") + L" " +
                                  std::to_wstring(bitRate) + L" " + std::to_wstring(option1) + L" " +
                                  std::to_wstring(option2) + L" " + std::to_wstring(factor) + L" " +
                                  std::to_wstring(option3);
        // Noted before the result is looked up, so that a refused opening is in the journal too.
        host::Journal::Note(L"Scale::OpenPort " + args);
        const HRESULT hr = gravimo::OpenPortResult();
        if (FAILED(hr))
            host::Fail(hr, L"The scale's port could not be opened");
    });
}
