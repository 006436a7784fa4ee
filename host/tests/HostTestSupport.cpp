// The host tests' scratch folders and the settings they change, each put back as it was
// when the test ends, and child programs whose output is read as lines.
#include "HostTestSupport.h"
#include "ChildProcess.h"
#include "DataConnections.h"
#include "HostSettings.h"
#include <shellapi.h>
#include <cstdio>
#include <vector>

namespace hosttest {

// Gives tests a temporary state that lasts as long as an object: constructors note what was there
// and then change it, destructors put it back. TempFolder supplies the folder that ShopDatabases
// and, unless given one, DataFolderOverride point into. RunProgram and Text turn child output and
// COM strings into wide strings for comparison.
std::wstring Text(const _bstr_t& b)
{
    // An empty _bstr_t may hold a null pointer, so the length is asked first; passing it on also
    // keeps NULs inside the text.
    return b.length() ? std::wstring(static_cast<const wchar_t*>(b), b.length()) : std::wstring();
}

TempFolder::TempFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Wine gives process ids again from one run to the next, and a folder whose database the
    // provider's pool still held was not removed: a name already taken is passed over.
    static int counter = 0;
    // The counter rises before each try: process 1234 finding hosttest-1234-1 taken goes on to
    // hosttest-1234-2.
    do {
        wchar_t name[64];
        swprintf(name, 64, L"hosttest-%lu-%d", GetCurrentProcessId(), ++counter);
        m_path = std::wstring(temp) + name;
    } while (!CreateDirectoryW(m_path.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

TempFolder::~TempFolder()
{
    std::wstring from = m_path + L'\0'; // the list ends with two NULs
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // No prompt or window may appear, as it would stall an unattended run.
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

// Holds only connections that existed before; a name missing here simply stays removed.
struct ShopDatabases::Saved {
    std::vector<host::DataConnection> connections;
};

ShopDatabases::ShopDatabases() : m_saved(new Saved)
{
    for (const wchar_t* name : {L"menudata", L"kestrune"}) {
        // Copied before Register puts the test's connection under the same name.
        if (host::DataConnections::Exists(name))
            m_saved->connections.push_back(host::DataConnections::Find(name));
        host::DataConnection c;
        c.name = name;
        c.location = Folder() + L"\\";
        c.type = L"ACCESS";
        host::DataConnections::Register(c);
    }
}

ShopDatabases::~ShopDatabases()
{
    // An exception leaving a destructor would end the program. The folder member is destroyed
    // after this body, so the connections are dealt with first.
    try {
        for (const wchar_t* name : {L"menudata", L"kestrune"})
            host::DataConnections::Remove(name);
        for (const host::DataConnection& c : m_saved->connections)
            host::DataConnections::Register(c);
    } catch (...) {
    }
    delete m_saved;
}

// Relies on the members' order in the class: the folder, then its path, then the setting made from
// it. Destruction runs backwards, so the setting goes before the folder.
DataFolderOverride::DataFolderOverride()
    : m_own(new TempFolder), m_path(m_own->Path()), m_setting(host::kHostKey, L"DataFolder", m_path)
{
}

// m_own stays null, so the caller's folder is not removed.
DataFolderOverride::DataFolderOverride(const std::wstring& folder)
    : m_path(folder), m_setting(host::kHostKey, L"DataFolder", m_path)
{
}

IdServiceSettings::IdServiceSettings(bool enabled, bool accept)
{
    host::RegKey key;
    // Read before Create and the writes, after which the key would exist with the test's values.
    m_hadKey = key.Open(HKEY_CURRENT_USER, host::kIdServiceKey);
    m_hadEnabled = key.ReadDword(L"Enabled", m_enabled);
    m_hadAccept = key.ReadDword(L"Accept", m_accept);
    key.Create(HKEY_CURRENT_USER, host::kIdServiceKey);
    key.WriteDword(L"Enabled", enabled ? 1 : 0);
    key.WriteDword(L"Accept", accept ? 1 : 0);
}

IdServiceSettings::~IdServiceSettings()
{
    // A key that was absent is deleted whole; otherwise each value is handled alone. If only
    // Enabled was there, it is written back and Accept is deleted.
    if (!m_hadKey) {
        host::DeleteKeyTree(HKEY_CURRENT_USER, host::kIdServiceKey);
        return;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, host::kIdServiceKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    const struct { const wchar_t* name; bool had; DWORD value; } values[] = {
        {L"Enabled", m_hadEnabled, m_enabled}, {L"Accept", m_hadAccept, m_accept}};
    for (const auto& v : values) {
        if (v.had)
            RegSetValueExW(key, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.value), sizeof v.value);
        else
            RegDeleteValueW(key, v.name);
    }
    RegCloseKey(key);
}

std::wstring RunProgram(const std::wstring& commandLine, DWORD* exitCode,
                        const std::vector<std::pair<std::wstring, std::wstring>>& environment)
{
    testsupport::ChildResult child = testsupport::RunChild(commandLine, environment, true);
    if (exitCode)
        *exitCode = child.exitCode;
    return LinesFromUtf8(child.output);
}

} // namespace hosttest
