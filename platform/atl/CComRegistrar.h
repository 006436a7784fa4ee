// Registers and unregisters a COM server's classes by running registry scripts (the module's
// resources of type "REGISTRY") in one of two directions.
//
// Registering creates every key of the script and writes its values; a ForceRemove key is
// deleted with everything below it first. Unregistering walks the same tree: it deletes the
// named values, deletes a ForceRemove key with everything below it, and deletes a plain key
// only when nothing else is left below it; a NoRemove key is never deleted.
#pragma once

#include <windows.h>
#include <string>
#include <utility>
#include <vector>

class CComRegistrar {
public:
    // "%key%" in the script stands for item.
    HRESULT AddReplacement(LPCOLESTR key, LPCOLESTR item);
    HRESULT ClearReplacements();

    HRESULT StringRegister(LPCOLESTR script);
    HRESULT StringUnregister(LPCOLESTR script);
    HRESULT ResourceRegister(HINSTANCE hInst, UINT nID, LPCOLESTR type = L"REGISTRY");
    HRESULT ResourceUnregister(HINSTANCE hInst, UINT nID, LPCOLESTR type = L"REGISTRY");

private:
    HRESULT Run(LPCOLESTR script, bool bRegister);
    HRESULT RunResource(HINSTANCE hInst, UINT nID, LPCOLESTR type, bool bRegister);

    std::vector<std::pair<std::wstring, std::wstring>> m_replacements;
};
