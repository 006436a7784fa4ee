// Failure switches of the shop's business objects and devices, for tests only. They are asked
// on every call, from HKEY_CURRENT_USER\Software\ToskelSoftware\Parvanel\Switches as read
// after its last change, so a test can set them at any time, also for another process. Whoever
// writes the key (or deletes it) adds to its host::KeyChangeCount afterwards: that count is
// how a process learns of the change, without asking the registry on every call.
//   DWORD "<Class>::<Method>" = an HRESULT: that method fails with it (for example
//         "ScaleDriver::Open", "DeviceDriver::PrintLine", "DocumentIssuer::Issue");
//   DWORD "UnconfirmedCounter" = 1: a series' counter does not keep the value written to it
//         (another till took the number first), so reading it back gives a higher one.
// Without the key nothing changes. ShopCall is host::ComCall with the method's switch.
#pragma once
#include "HostError.h"

namespace shop {

inline constexpr wchar_t kSwitchesKey[] = L"Software\\ToskelSoftware\\Parvanel\\Switches";

// The switch's DWORD, 0 when it is not set.
DWORD SwitchValue(const wchar_t* name) noexcept;
// Fails with the method's switched HRESULT, when one is set.
void CheckSwitch(const wchar_t* where);

template <class Body>
HRESULT ShopCall(const wchar_t* where, REFIID iid, Body&& body) noexcept
{
    return host::ComCall(where, iid, [&] {
        CheckSwitch(where);
        body();
    });
}

} // namespace shop
