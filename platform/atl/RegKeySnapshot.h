// A copy of one registry key with everything below it, to put back after a system call that
// overwrote or deleted it.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

class RegKeySnapshot {
public:
    // False when parent\name does not exist (or cannot be read).
    bool Capture(HKEY parent, LPCWSTR name);
    // Makes parent\name exactly what was captured.
    LONG Restore(HKEY parent, LPCWSTR name) const;

private:
    struct Value {
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };
    struct Node {
        std::vector<Value> values;
        std::vector<std::pair<std::wstring, Node>> subkeys;
    };

    static bool Read(HKEY key, Node& node);
    static LONG Write(HKEY parent, LPCWSTR name, const Node& node);

    Node m_root;
};
