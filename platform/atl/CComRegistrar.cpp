// Registrar: loads a script, parses it whole, then applies it to the registry.
#include "CComRegistrar.h"
#include "RegKeyHandle.h"
#include "RegScriptParser.h"

#include <new>

namespace {

// Applies a parsed script tree to the registry in either direction. The public methods all end in
// Run, the resource ones after decoding the bytes to wide text, and Run parses everything before
// the first registry call, so a syntax error changes nothing. Registering recurses through
// WriteContents and RegisterKey and stops at the first error; unregistering recurses through
// RemoveContents and UnregisterKey and carries on past errors. Exceptions are turned into HRESULTs
// before they can reach the caller.
LONG SetValue(HKEY key, const wchar_t* name, const RegScriptValue& value)
{
    if (value.type == REG_DWORD)
        return RegSetValueExW(key, name, 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&value.number), sizeof(DWORD));
    // The size is in bytes and includes the terminator: "abc" is stored as (3 + 1) * 2 = 8 bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                          static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
}

// Declared ahead because RegisterKey and WriteContents call each other, one level of the tree per
// round.
LONG RegisterKey(HKEY parent, const RegScriptKey& key);

LONG WriteContents(HKEY hkey, const RegScriptKey& key)
{
    LONG err = ERROR_SUCCESS;
    if (key.hasDefault)
        err = SetValue(hkey, NULL, key.defaultValue);
    // Both loops test err first, so one failure skips the rest and travels up through every level.
    // What was written before it stays in the registry.
    for (size_t i = 0; err == ERROR_SUCCESS && i < key.values.size(); ++i)
        err = SetValue(hkey, key.values[i].first.c_str(), key.values[i].second);
    for (size_t i = 0; err == ERROR_SUCCESS && i < key.subkeys.size(); ++i)
        err = RegisterKey(hkey, key.subkeys[i]);
    return err;
}

LONG RegisterKey(HKEY parent, const RegScriptKey& key)
{
    if (key.forceRemove) {
        LONG err = RegKeyHandle::DeleteTree(parent, key.name.c_str());
        // A missing key is the normal case on a first registration; any other failure would leave
        // old contents mixed with the new.
        if (err != ERROR_SUCCESS && err != ERROR_FILE_NOT_FOUND)
            return err;
    }
    RegKeyHandle hkey;
    LONG err = hkey.Create(parent, key.name.c_str());
    return err == ERROR_SUCCESS ? WriteContents(hkey.Get(), key) : err;
}

void UnregisterKey(HKEY parent, const RegScriptKey& key);

// Results are ignored, so an entry that is already gone does not stop the removal of the others. A
// key's default value is not deleted by itself; it goes with the key.
void RemoveContents(HKEY hkey, const RegScriptKey& key)
{
    for (const RegScriptKey& sub : key.subkeys)
        UnregisterKey(hkey, sub);
    for (const auto& value : key.values)
        RegDeleteValueW(hkey, value.first.c_str());
}

void UnregisterKey(HKEY parent, const RegScriptKey& key)
{
    // NoRemove wins when both flags are set: the key then takes the path below, which removes only
    // what the script names.
    if (key.forceRemove && !key.noRemove) {
        RegKeyHandle::DeleteTree(parent, key.name.c_str());
        return;
    }
    RegKeyHandle hkey;
    if (hkey.Open(parent, key.name.c_str()) != ERROR_SUCCESS)
        return;
    RemoveContents(hkey.Get(), key);
    // Something below it that the script did not write belongs to someone else.
    bool keep = key.noRemove || hkey.HasSubKeys();
    // Windows only marks a key for deletion while handles to it are open, so this one is closed
    // first. The subkey check had to come before that, and after RemoveContents, so that the
    // script's own subkeys no longer count.
    hkey.Close();
    if (!keep)
        RegDeleteKeyW(parent, key.name.c_str());
}

// Script resources are 8-bit text in the ANSI code page unless they carry a byte-order mark.
bool DecodeResource(const BYTE* data, DWORD size, std::wstring& out)
{
    // UTF-16 little-endian: the text is copied as it is. A 10-byte resource gives (10 - 2) / 2 = 4
    // characters; an odd last byte is dropped.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        out.assign(reinterpret_cast<const wchar_t*>(data + 2), (size - 2) / sizeof(wchar_t));
        return true;
    }
    UINT cp = CP_ACP;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        cp = CP_UTF8;
        data += 3;
        size -= 3;
    }
    // MultiByteToWideChar rejects a length of 0, which would make an empty script look like a
    // decoding failure.
    if (size == 0) {
        out.clear();
        return true;
    }
    // The first call only measures. As the length is passed explicitly, no terminator is expected
    // in the data or counted in len.
    int len = MultiByteToWideChar(cp, 0, reinterpret_cast<const char*>(data),
                                  static_cast<int>(size), NULL, 0);
    if (len <= 0)
        return false;
    out.resize(len);
    MultiByteToWideChar(cp, 0, reinterpret_cast<const char*>(data), static_cast<int>(size), &out[0],
                        len);
    return true;
}

}  // namespace

HRESULT CComRegistrar::AddReplacement(LPCOLESTR key, LPCOLESTR item)
{
    if (!key || !item)
        return E_INVALIDARG;
    try {
        // Both strings are copied, and the pair serves every later run until ClearReplacements.
        m_replacements.emplace_back(key, item);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CComRegistrar::ClearReplacements()
{
    m_replacements.clear();
    return S_OK;
}

HRESULT CComRegistrar::StringRegister(LPCOLESTR script)
{
    return Run(script, true);
}

HRESULT CComRegistrar::StringUnregister(LPCOLESTR script)
{
    return Run(script, false);
}

HRESULT CComRegistrar::ResourceRegister(HINSTANCE hInst, UINT nID, LPCOLESTR type)
{
    return RunResource(hInst, nID, type, true);
}

HRESULT CComRegistrar::ResourceUnregister(HINSTANCE hInst, UINT nID, LPCOLESTR type)
{
    return RunResource(hInst, nID, type, false);
}

HRESULT CComRegistrar::RunResource(HINSTANCE hInst, UINT nID, LPCOLESTR type, bool bRegister)
{
    HRSRC res = FindResourceW(hInst, MAKEINTRESOURCEW(nID), type);
    HGLOBAL mem = res ? LoadResource(hInst, res) : NULL;
    const BYTE* data = mem ? static_cast<const BYTE*>(LockResource(mem)) : NULL;
    // Each failed step above leaves NULL for the next, so one test covers all three. The fallback
    // matters because a last error of 0 would turn into S_OK.
    if (!data)
        return HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_RESOURCE_DATA_NOT_FOUND);
    try {
        std::wstring script;
        if (!DecodeResource(data, SizeofResource(hInst, res), script))
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        return Run(script.c_str(), bRegister);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CComRegistrar::Run(LPCOLESTR script, bool bRegister)
{
    if (!script)
        return E_INVALIDARG;
    try {
        std::wstring text(script);
        std::vector<RegScriptRoot> roots;
        RegScriptParser parser(text, m_replacements);
        HRESULT hr = parser.Parse(roots);
        if (FAILED(hr))
            return hr;
        for (const RegScriptRoot& root : roots) {
            if (bRegister) {
                // A root is an already open key: only its contents are written or removed, never
                // the root itself.
                LONG err = WriteContents(root.hkey, root.body);
                if (err != ERROR_SUCCESS)
                    return HRESULT_FROM_WIN32(err);
            } else {
                // Nothing is reported back here, so unregistering returns S_OK once the script has
                // parsed.
                RemoveContents(root.hkey, root.body);
            }
        }
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
