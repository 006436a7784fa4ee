// Reading a test switch on every call, and failing a method whose switch is set.
#include "ShopSwitches.h"

namespace shop {

DWORD SwitchValue(const wchar_t* name) noexcept
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSwitchesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        value = 0;
    RegCloseKey(key);
    return value;
}

void CheckSwitch(const wchar_t* where)
{
    DWORD hr = SwitchValue(where);
    if (hr != 0)
        host::Fail(static_cast<HRESULT>(hr), std::wstring(L"Switched to fail for the test: ") + where);
}

} // namespace shop
