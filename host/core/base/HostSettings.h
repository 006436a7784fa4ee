// The host's own settings and stored data in the per-user registry, all under
// HKEY_CURRENT_USER\Software\ToskelSoftware\Parvanel:
//
//   Databases\<name in lower case>   one key per data connection: Name, Location, Type,
//                                    Option1, Option2 (REG_SZ)
//   Host            DataFolder       folder of databases given without a location
//                                    (default %APPDATA%\ToskelSoftware\Parvanel\Data)
//   IdService       Enabled          DWORD 1: the id service can be created (else absent)
//                   Accept           DWORD 1: it accepts every connection it is offered
//   Schema\<class key>               table definitions kept by the table store
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace host {

extern const wchar_t kParvanelKey[];   // Software\ToskelSoftware\Parvanel
extern const wchar_t kDatabasesKey[];
extern const wchar_t kHostKey[];
extern const wchar_t kIdServiceKey[];
extern const wchar_t kSchemaKey[];

// One open key of HKEY_CURRENT_USER (or another root), wide names and values.
class RegKey {
public:
    RegKey() = default;
    ~RegKey();
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    bool Open(HKEY root, const std::wstring& path, bool write = false);
    bool Create(HKEY root, const std::wstring& path);
    void Close();
    bool IsOpen() const { return m_key != nullptr; }

    bool ReadString(const wchar_t* name, std::wstring& out) const;
    bool ReadDword(const wchar_t* name, DWORD& out) const;
    void WriteString(const wchar_t* name, const std::wstring& value);
    void WriteDword(const wchar_t* name, DWORD value);
    std::vector<std::wstring> SubKeys() const;

private:
    HKEY m_key = nullptr;
};

// Deletes a key with everything under it; a missing key is not an error.
void DeleteKeyTree(HKEY root, const std::wstring& path);

std::wstring DataFolder();
bool IdServiceEnabled();
bool IdServiceAccepts();

} // namespace host
