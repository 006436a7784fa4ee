// Test helper: the test server and the host stand-in loaded into the test process, with
// their exports, as a host's set-up would call them.
#pragma once

#include <windows.h>
#include <string>

class ServerDll {
public:
    explicit ServerDll(const wchar_t* fileName);
    ~ServerDll();
    ServerDll(const ServerDll&) = delete;
    ServerDll& operator=(const ServerDll&) = delete;

    HRESULT Register() const;
    HRESULT Unregister() const;
    HRESULT CanUnloadNow() const;
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) const;
    const std::wstring& Path() const { return m_path; }

private:
    void* Export(const char* name) const;

    HMODULE m_module;
    std::wstring m_path;
};
