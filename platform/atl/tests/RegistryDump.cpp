// Registry subtree listing for the registration tests.
#include "RegistryDump.h"

#include <algorithm>

namespace {

// Turns a registry subtree into sorted text lines that tests can compare as a whole. DumpRegistry
// opens the top key and hands it to Walk, which adds a line for the key, then its values, then
// recurses into its subkeys with a longer prefix. Text passes through Narrow, so the lines are
// plain ASCII.
void Walk(HKEY key, const std::string& prefix, std::vector<std::string>& out)
{
    out.push_back(prefix);
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        BYTE data[2048];
        // Two bytes are held back for the terminator added below; a value over 2046 bytes fails
        // the call and ends the loop.
        DWORD cch = 256, cb = sizeof(data) - 2, type = 0;
        if (RegEnumValueW(key, i, name, &cch, NULL, &type, data, &cb) != ERROR_SUCCESS)
            break;
        std::string line = prefix + "\\" + (cch ? Narrow(name) : "@") + "=";
        if (type == REG_DWORD)
            line += "d:" + std::to_string(*reinterpret_cast<DWORD*>(data));
        else if (type == REG_SZ) {
            // Registry strings may be stored without a terminator, so one is added after the cb
            // bytes read.
            data[cb] = data[cb + 1] = 0;
            line += "s:" + Narrow(reinterpret_cast<wchar_t*>(data));
        } else
            line += "type" + std::to_string(type);
        out.push_back(line);
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD cch = 256;
        if (RegEnumKeyExW(key, i, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        HKEY sub;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            Walk(sub, prefix + "\\" + Narrow(name), out);
            RegCloseKey(sub);
        }
    }
}

}  // namespace

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::vector<std::string> DumpRegistry(HKEY root, const wchar_t* path)
{
    std::vector<std::string> out;
    HKEY key;
    // A key that cannot be opened gives an empty list, while an empty key gives one line.
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return out;
    std::wstring p(path);
    std::string name = Narrow(p.substr(p.find_last_of(L'\\') == std::wstring::npos
                                           ? 0
                                           : p.find_last_of(L'\\') + 1));
    Walk(key, name, out);
    RegCloseKey(key);
    std::sort(out.begin(), out.end());
    return out;
}

bool RegistryKeyExists(HKEY root, const wchar_t* path)
{
    HKEY key;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}
