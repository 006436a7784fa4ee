// One open registry key with typed reads and writes of 8-bit (ANSI) names and values. Kept as a
// local object for one lookup. Operations return 1 on success and 0 on failure; nothing raises.
// A NULL value name means the key's default value.
#pragma once

#include <windows.h>
#include <list>

#include <afx.h>

class RegistryKey {
public:
    RegistryKey();
    ~RegistryKey();

    int Open(HKEY root, const char* subKey);   // KEY_ALL_ACCESS
    int Create(HKEY root, const char* subKey);
    void Close();

    // Stores strlen(value) bytes: the terminating NUL is not part of the data.
    int WriteString(const char* name, const char* value);
    int WriteDword(const char* name, DWORD value);
    // Up to 255 characters; a longer or missing value gives 0 and an empty string.
    int ReadString(const char* name, CString& out);
    // *out is 0 unless the read succeeds.
    int ReadDword(const char* name, DWORD* out);

    int DeleteKey(HKEY root, const char* subKey);
    int DeleteValue(const char* name);
    int SaveKey(const char* file);
    int RestoreKey(const char* file, DWORD flags);
    int LoadKey(HKEY root, const char* subKey, const char* file);
    // Lists the value names, printing each as "(n) name" to standard output.
    std::list<CString> EnumValueNames();

private:
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY m_key;
};
