// Registry key handle and recursive deletion (the system's tree deletion is newer than the
// Windows version this code targets).
#include "RegKeyHandle.h"

// Holds one HKEY at a time: Create and Open first close the key already held, so an object can be
// reused without leaking a handle. Both return the Win32 error code, and Get is meaningful only
// after ERROR_SUCCESS. The static helpers work through a local handle of their own.
LONG RegKeyHandle::Create(HKEY parent, LPCWSTR name)
{
    Close();
    return RegCreateKeyExW(parent, name, 0, NULL, REG_OPTION_NON_VOLATILE,
                           KEY_READ | KEY_WRITE, NULL, &m_hKey, NULL);
}

LONG RegKeyHandle::Open(HKEY parent, LPCWSTR name, REGSAM access)
{
    Close();
    return RegOpenKeyExW(parent, name, 0, access, &m_hKey);
}

void RegKeyHandle::Close()
{
    if (m_hKey) {
        RegCloseKey(m_hKey);
        m_hKey = NULL;
    }
}

bool RegKeyHandle::HasSubKeys() const
{
    DWORD subkeys = 0;
    if (RegQueryInfoKeyW(m_hKey, NULL, NULL, NULL, &subkeys, NULL, NULL, NULL, NULL, NULL, NULL,
                         NULL) != ERROR_SUCCESS)
        return true;  // unknown: keep the key
    return subkeys != 0;
}

bool RegKeyHandle::ReadDefaultString(HKEY parent, LPCWSTR name, WCHAR* buf, DWORD cch)
{
    buf[0] = 0;
    RegKeyHandle key;
    if (key.Open(parent, name, KEY_READ) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    // One character is held back for the terminator, since registry strings may be stored without
    // one. With cch 64 at most 126 bytes are read, so the zero lands at index 63 at the latest.
    DWORD bytes = (cch - 1) * sizeof(WCHAR);
    if (RegQueryValueExW(key.Get(), NULL, NULL, &type, reinterpret_cast<BYTE*>(buf), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        buf[0] = 0;
        return false;
    }
    buf[bytes / sizeof(WCHAR)] = 0;
    return true;
}

LONG RegKeyHandle::DeleteTree(HKEY parent, LPCWSTR name)
{
    {
        RegKeyHandle key;
        LONG err = key.Open(parent, name);
        if (err != ERROR_SUCCESS)
            return err;
        // Always the first subkey: each deletion moves the rest up.
        WCHAR sub[256];
        for (;;) {
            DWORD cch = 256;
            if (RegEnumKeyExW(key.Get(), 0, sub, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
                break;
            err = DeleteTree(key.Get(), sub);
            if (err != ERROR_SUCCESS)
                return err;
        }
    }
    // The inner block has closed the key's own handle by now. RegDeleteKeyW refuses a key that
    // still has subkeys, so an enumeration that stopped early surfaces as an error here.
    return RegDeleteKeyW(parent, name);
}
