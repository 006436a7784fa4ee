// The scale's weight and the pole display's text in the user's registry key, where every
// process of the user reads the same counter.
#include "CounterState.h"
#include "HostError.h"
#include "HostSettings.h"

using namespace host;

namespace devices {

long ScaleGrams()
{
    RegKey key;
    DWORD grams = 0;
    if (key.Open(HKEY_CURRENT_USER, kDevicesKey) && key.ReadDword(L"ScaleGrams", grams))
        return static_cast<long>(grams);
    return 0;
}

void SetScaleGrams(long grams)
{
    RegKey key;
    if (!key.Create(HKEY_CURRENT_USER, kDevicesKey))
        Fail(E_ACCESSDENIED, L"The devices' settings cannot be written");
    key.WriteDword(L"ScaleGrams", static_cast<DWORD>(grams));
}

std::wstring PoleText()
{
    RegKey key;
    std::wstring text;
    if (key.Open(HKEY_CURRENT_USER, kDevicesKey))
        key.ReadString(L"PoleText", text);
    return text;
}

void SetPoleText(const std::wstring& text)
{
    RegKey key;
    if (!key.Create(HKEY_CURRENT_USER, kDevicesKey))
        Fail(E_ACCESSDENIED, L"The devices' settings cannot be written");
    key.WriteString(L"PoleText", text);
}

} // namespace devices
