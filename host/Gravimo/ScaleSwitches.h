// Test switch of the scale object, read on every opening so that a test can set it at any
// time, also for another process: HKEY_CURRENT_USER\Software\ToskelSoftware\Parvanel\Gravimo,
// DWORD "OpenPortResult" = the HRESULT that OpenPort fails with (absent or 0: it succeeds).
#pragma once
#include <windows.h>

namespace gravimo {

inline constexpr wchar_t kSwitchesKey[] = L"Software\\ToskelSoftware\\Parvanel\\Gravimo";
inline constexpr wchar_t kOpenPortResult[] = L"OpenPortResult";

HRESULT OpenPortResult();

} // namespace gravimo
