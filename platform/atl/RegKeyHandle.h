// An open registry key, closed when it goes out of scope, with the few wide-character
// operations that the registrar and the type-library registration need.
#pragma once

#include <windows.h>

class RegKeyHandle {
public:
    RegKeyHandle() : m_hKey(NULL) {}
    ~RegKeyHandle() { Close(); }
    RegKeyHandle(const RegKeyHandle&) = delete;
    RegKeyHandle& operator=(const RegKeyHandle&) = delete;

    LONG Create(HKEY parent, LPCWSTR name);
    LONG Open(HKEY parent, LPCWSTR name, REGSAM access = KEY_READ | KEY_WRITE);
    void Close();
    HKEY Get() const { return m_hKey; }

    bool HasSubKeys() const;
    // The default value of the subkey `name` when it is a string; empty otherwise.
    static bool ReadDefaultString(HKEY parent, LPCWSTR name, WCHAR* buf, DWORD cch);
    // Deletes parent\name with everything below it; ERROR_FILE_NOT_FOUND when absent.
    static LONG DeleteTree(HKEY parent, LPCWSTR name);

private:
    HKEY m_hKey;
};
