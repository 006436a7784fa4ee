// Registry access for the modules' settings and lookups.
#include "RegistryKey.h"

#include <cstring>
#include <vector>

namespace {
// Registry calls return their error code directly. It is reduced to 1 or 0 here, so callers can't
// tell a missing key from a denied one.
int Result(LONG error) { return error == ERROR_SUCCESS ? 1 : 0; }
} // namespace

RegistryKey::RegistryKey() : m_key(NULL) {}

RegistryKey::~RegistryKey()
{
    Close();
}

int RegistryKey::Open(HKEY root, const char* subKey)
{
    // Full access is requested even if only reads follow, so a key the account may only read fails
    // to open.
    LONG error = RegOpenKeyExA(root, subKey, 0, KEY_ALL_ACCESS, &m_key);
    if (error != ERROR_SUCCESS)
        m_key = NULL;
    return Result(error);
}

int RegistryKey::Create(HKEY root, const char* subKey)
{
    // An existing key is opened with its values intact; otherwise it is created, along with any
    // missing parent keys.
    LONG error = RegCreateKeyExA(root, subKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &m_key, NULL);
    if (error != ERROR_SUCCESS)
        m_key = NULL;
    return Result(error);
}

void RegistryKey::Close()
{
    if (m_key)
        RegCloseKey(m_key);
    // Makes a repeated close harmless, such as the destructor running after an explicit Close().
    m_key = NULL;
}

int RegistryKey::WriteString(const char* name, const char* value)
{
    LONG error = RegSetValueExA(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>(std::strlen(value)));
    if (error != ERROR_SUCCESS)
        return 0;
    // Forces the change to disk before returning. Its result is ignored, so 1 means the value was
    // set, not that it was flushed.
    RegFlushKey(m_key);
    return 1;
}

int RegistryKey::WriteDword(const char* name, DWORD value)
{
    LONG error = RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                sizeof value);
    if (error != ERROR_SUCCESS)
        return 0;
    RegFlushKey(m_key);
    return 1;
}

int RegistryKey::ReadString(const char* name, CString& out)
{
    const DWORD bufferSize = 256;
    // The zero fill ends a value stored without its NUL: "abc" takes 3 bytes, the fourth stays 0,
    // and strnlen gives 3.
    std::vector<char> buffer(bufferSize, '\0');
    DWORD size = bufferSize;
    LONG error = RegQueryValueExA(m_key, name, NULL, NULL, reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (error != ERROR_SUCCESS) {
        out.Empty();
        return 0;
    }
    // Up to the first NUL or the end of the buffer: a value stored without its NUL is whole.
    out = CString(buffer.data(), static_cast<int>(strnlen(buffer.data(), bufferSize)));
    return 1;
}

int RegistryKey::ReadDword(const char* name, DWORD* out)
{
    *out = 0;
    DWORD size = sizeof *out;
    // The type isn't checked. A shorter value leaves the upper bytes at 0: the two bytes 34 12
    // read as 0x1234.
    LONG error = RegQueryValueExA(m_key, name, NULL, NULL, reinterpret_cast<BYTE*>(out), &size);
    if (error != ERROR_SUCCESS)
        *out = 0; // a value too large for 4 bytes may leave part of itself behind
    return Result(error);
}

int RegistryKey::DeleteKey(HKEY root, const char* subKey)
{
    // Works from root, not the open key, and fails while the key still has subkeys.
    return Result(RegDeleteKeyA(root, subKey));
}

int RegistryKey::DeleteValue(const char* name)
{
    return Result(RegDeleteValueA(m_key, name));
}

int RegistryKey::SaveKey(const char* file)
{
    // Needs the backup privilege and fails if the file already exists.
    return Result(RegSaveKeyA(m_key, file, NULL));
}

int RegistryKey::RestoreKey(const char* file, DWORD flags)
{
    return Result(RegRestoreKeyA(m_key, file, flags));
}

int RegistryKey::LoadKey(HKEY root, const char* subKey, const char* file)
{
    return Result(RegLoadKeyA(root, subKey, file));
}

std::list<CString> RegistryKey::EnumValueNames()
{
    std::list<CString> names;
    char className[MAX_PATH] = "";
    DWORD classSize = MAX_PATH;
    DWORD valueCount = 0;
    if (RegQueryInfoKeyA(m_key, className, &classSize, NULL, NULL, NULL, NULL, &valueCount, NULL,
                         NULL, NULL, NULL) != ERROR_SUCCESS)
        return names;
    std::vector<char> name(16384);
    for (DWORD i = 0; i < valueCount; ++i) {
        // Reset on each pass, because the call replaces the capacity with the length of the name
        // it read.
        DWORD size = 16383;
        if (RegEnumValueA(m_key, i, name.data(), &size, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            continue;
        names.push_back(CString(name.data()));
    }
    return names;
}
