// The registry key wrapper, deleting a key with its subkeys, and the data folder and id
// service settings read from the host's keys.
#include "HostSettings.h"
#include "HostError.h"
#include <shlobj.h>

namespace host {

// Reads and writes the host's settings in the registry. RegKey owns at most one open handle, with
// a null m_key meaning that none is open, and releases it on reopening or destruction. The setting
// functions at the end open their key under the current user on every call and keep nothing, so a
// changed setting takes effect at the next call. A missing key or value is no error to them: they
// fall back to a default folder or to false.
const wchar_t kParvanelKey[] = L"Software\\ToskelSoftware\\Parvanel";
const wchar_t kDatabasesKey[] = L"Software\\ToskelSoftware\\Parvanel\\Databases";
const wchar_t kHostKey[] = L"Software\\ToskelSoftware\\Parvanel\\Host";
const wchar_t kIdServiceKey[] = L"Software\\ToskelSoftware\\Parvanel\\IdService";
const wchar_t kSchemaKey[] = L"Software\\ToskelSoftware\\Parvanel\\Schema";

RegKey::~RegKey()
{
    Close();
}

bool RegKey::Open(HKEY root, const std::wstring& path, bool write)
{
    // Closing first lets one object be opened again and again without leaking the earlier handle.
    Close();
    REGSAM access = write ? KEY_READ | KEY_WRITE : KEY_READ;
    if (RegOpenKeyExW(root, path.c_str(), 0, access, &m_key) != ERROR_SUCCESS)
        m_key = nullptr;
    return m_key != nullptr;
}

bool RegKey::Create(HKEY root, const std::wstring& path)
{
    Close();
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key,
                        nullptr) != ERROR_SUCCESS)
        m_key = nullptr;
    return m_key != nullptr;
}

void RegKey::Close()
{
    if (m_key)
        RegCloseKey(m_key);
    m_key = nullptr;
}

// Text of type REG_EXPAND_SZ is returned as stored, with its %NAME% parts not expanded. On failure
// out is empty.
bool RegKey::ReadString(const wchar_t* name, std::wstring& out) const
{
    out.clear();
    if (!m_key)
        return false;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // The registry may hold a string without its terminator, hence one character more than the
    // reported size: 10 bytes give room for 6 characters. If the value outgrows this before the
    // second query, that query fails and so does the read.
    std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(buf.size() * sizeof(wchar_t));
    if (RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&buf[0]), &bytes) !=
        ERROR_SUCCESS)
        return false;
    buf.resize(bytes / sizeof(wchar_t));
    // Terminators stored with the value are counted in bytes, so they are dropped here to keep
    // them out of comparisons and paths.
    while (!buf.empty() && buf.back() == L'\0')
        buf.pop_back();
    out = buf;
    return true;
}

bool RegKey::ReadDword(const wchar_t* name, DWORD& out) const
{
    out = 0;
    if (!m_key)
        return false;
    DWORD type = 0, size = sizeof out;
    // The type is checked after the read, so out may already hold bytes of a value of another
    // type; it counts only when the result is true.
    return RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&out), &size) ==
               ERROR_SUCCESS &&
           type == REG_DWORD;
}

void RegKey::WriteString(const wchar_t* name, const std::wstring& value)
{
    // The size is in bytes and includes the terminator: "abc" is written as 8 bytes.
    LONG rc = RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    if (rc != ERROR_SUCCESS)
        Fail(HRESULT_FROM_WIN32(rc), L"The registry value cannot be written");
}

void RegKey::WriteDword(const wchar_t* name, DWORD value)
{
    LONG rc = RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    if (rc != ERROR_SUCCESS)
        Fail(HRESULT_FROM_WIN32(rc), L"The registry value cannot be written");
}

std::vector<std::wstring> RegKey::SubKeys() const
{
    std::vector<std::wstring> names;
    if (!m_key)
        return names;
    for (DWORD i = 0;; ++i) {
        // Registry key names have at most 255 characters, so each fits with its terminator.
        wchar_t name[256];
        DWORD len = 256;
        LONG rc = RegEnumKeyExW(m_key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc == ERROR_SUCCESS)
            names.emplace_back(name, len);
    }
    return names;
}

void DeleteKeyTree(HKEY root, const std::wstring& path)
{
    RegKey key;
    if (!key.Open(root, path, true))
        return;
    // SubKeys gathers the names before anything is deleted, since deleting during the enumeration
    // would shift the indexes. Children go first because RegDeleteKeyW refuses a key that still
    // has subkeys.
    for (const std::wstring& sub : key.SubKeys())
        DeleteKeyTree(root, path + L"\\" + sub);
    // A deleted key lingers until its last handle is closed, so ours is given up beforehand.
    key.Close();
    RegDeleteKeyW(root, path.c_str());
}

std::wstring DataFolder()
{
    RegKey key;
    std::wstring folder;
    // An empty setting counts as none. The folder is returned as written, neither checked nor
    // created here.
    if (key.Open(HKEY_CURRENT_USER, kHostKey) && key.ReadString(L"DataFolder", folder) && !folder.empty())
        return folder;
    wchar_t appData[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
        Fail(E_FAIL, L"The user's application data folder is unknown");
    return std::wstring(appData) + L"\\ToskelSoftware\\Parvanel\\Data";
}

bool IdServiceEnabled()
{
    RegKey key;
    DWORD v = 0;
    return key.Open(HKEY_CURRENT_USER, kIdServiceKey) && key.ReadDword(L"Enabled", v) && v != 0;
}

bool IdServiceAccepts()
{
    RegKey key;
    DWORD v = 0;
    // Accept is read independently of Enabled, so a caller that needs both must ask both
    // functions.
    return key.Open(HKEY_CURRENT_USER, kIdServiceKey) && key.ReadDword(L"Accept", v) && v != 0;
}

} // namespace host
