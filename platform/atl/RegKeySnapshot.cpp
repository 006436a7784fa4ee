// Registry key snapshot: read recursively, written back after deleting what is there.
#include "RegKeySnapshot.h"
#include "RegKeyHandle.h"

// Copies a key's values and subkeys into a tree of nodes and later writes that tree back. Capture
// fills m_root through the recursive Read; Restore clears the target and rebuilds it through the
// recursive Write. Restore relies on a Capture that returned true: after a failed one m_root may
// be empty or partial, and that is what would replace the key.
bool RegKeySnapshot::Capture(HKEY parent, LPCWSTR name)
{
    RegKeyHandle key;
    if (key.Open(parent, name, KEY_READ) != ERROR_SUCCESS)
        return false;
    m_root = Node();
    return Read(key.Get(), m_root);
}

LONG RegKeySnapshot::Restore(HKEY parent, LPCWSTR name) const
{
    LONG err = RegKeyHandle::DeleteTree(parent, name);
    // An absent key is fine, as there is nothing to clear. After any other error the tree is not
    // written over the remains.
    if (err != ERROR_SUCCESS && err != ERROR_FILE_NOT_FOUND)
        return err;
    return Write(parent, name, m_root);
}

bool RegKeySnapshot::Read(HKEY key, Node& node)
{
    DWORD maxName = 0, maxData = 0, maxSub = 0;
    if (RegQueryInfoKeyW(key, NULL, NULL, NULL, NULL, &maxSub, NULL, NULL, &maxName, &maxData, NULL,
                         NULL) != ERROR_SUCCESS)
        return false;
    // The reported maximum leaves out the terminating zero, which the enumeration needs room for.
    // The extra elements also keep both buffers non-empty when a maximum is 0.
    std::vector<wchar_t> nameBuf(maxName + 2);
    std::vector<BYTE> dataBuf(maxData + 2);
    for (DWORD i = 0;; ++i) {
        // Both sizes are in-out parameters that come back holding the actual lengths, so they are
        // set to the full capacity again for each value.
        DWORD cchName = static_cast<DWORD>(nameBuf.size());
        DWORD cbData = static_cast<DWORD>(dataBuf.size());
        DWORD type = 0;
        LONG err = RegEnumValueW(key, i, nameBuf.data(), &cchName, NULL, &type, dataBuf.data(),
                                 &cbData);
        if (err == ERROR_NO_MORE_ITEMS)
            break;
        if (err != ERROR_SUCCESS)
            return false;
        Value v;
        v.name.assign(nameBuf.data(), cchName);
        v.type = type;
        v.data.assign(dataBuf.begin(), dataBuf.begin() + cbData);
        node.values.push_back(std::move(v));
    }
    std::vector<wchar_t> subBuf(maxSub + 2);
    for (DWORD i = 0;; ++i) {
        DWORD cch = static_cast<DWORD>(subBuf.size());
        LONG err = RegEnumKeyExW(key, i, subBuf.data(), &cch, NULL, NULL, NULL, NULL);
        if (err == ERROR_NO_MORE_ITEMS)
            break;
        if (err != ERROR_SUCCESS)
            return false;
        std::wstring subName(subBuf.data(), cch);
        RegKeyHandle sub;
        if (sub.Open(key, subName.c_str(), KEY_READ) != ERROR_SUCCESS)
            return false;
        node.subkeys.emplace_back(subName, Node());
        if (!Read(sub.Get(), node.subkeys.back().second))
            return false;
    }
    return true;
}

LONG RegKeySnapshot::Write(HKEY parent, LPCWSTR name, const Node& node)
{
    RegKeyHandle key;
    LONG err = key.Create(parent, name);
    if (err != ERROR_SUCCESS)
        return err;
    for (const Value& v : node.values) {
        // An empty name stands for the key's default value, which is addressed with NULL.
        err = RegSetValueExW(key.Get(), v.name.empty() ? NULL : v.name.c_str(), 0, v.type,
                             v.data.empty() ? NULL : v.data.data(),
                             static_cast<DWORD>(v.data.size()));
        if (err != ERROR_SUCCESS)
            return err;
    }
    for (const auto& sub : node.subkeys) {
        err = Write(key.Get(), sub.first.c_str(), sub.second);
        if (err != ERROR_SUCCESS)
            return err;
    }
    return ERROR_SUCCESS;
}
