// Test helper: a registry subtree as sorted lines ("Key\Sub", "Key\Sub\@=s:text",
// "Key\Sub\Name=d:42"), so that tests compare everything a registration left.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

std::vector<std::string> DumpRegistry(HKEY root, const wchar_t* path);
bool RegistryKeyExists(HKEY root, const wchar_t* path);
std::string Narrow(const std::wstring& text);
