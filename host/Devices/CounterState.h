// What the devices on the counter show and weigh, shared by every process of the user so that
// the host's shell and the screens see one scale and one pole display:
// HKEY_CURRENT_USER\Software\ToskelSoftware\Parvanel\Devices, DWORD "ScaleGrams" (what lies on
// the scale) and REG_SZ "PoleText" (the 40 characters the pole display shows).
#pragma once
#include <windows.h>
#include <string>

namespace devices {

inline constexpr wchar_t kDevicesKey[] = L"Software\\ToskelSoftware\\Parvanel\\Devices";

long ScaleGrams();
void SetScaleGrams(long grams);
std::wstring PoleText();
void SetPoleText(const std::wstring& text);

} // namespace devices
