// What the tests of the host components share: a private data folder with the connection
// "menudata" (and the others the modules register) pointing into it, the id service
// settings, failures read back as HRESULT and text, and child programs.
#pragma once
#include <windows.h>
#include <comdef.h>
#include <ComFailure.h>
#include <ModuleTestSupport.h>
#include <TextConversion.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hosttest {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// Registers "menudata" (and "kestrune") as ACCESS connections in a fresh folder for the
// test's span and puts back what was registered before.
class ShopDatabases {
public:
    ShopDatabases();
    ~ShopDatabases();
    const std::wstring& Folder() const { return m_folder.Path(); }
    std::wstring MenuDataFile() const { return Folder() + L"\\menudata.sqlite"; }

private:
    TempFolder m_folder;
    struct Saved;
    Saved* m_saved;
};

// Points the host's data folder (where connections without a folder of their own live) into a
// temporary folder of its own, or into folder, for the test's span.
class DataFolderOverride {
public:
    DataFolderOverride();
    explicit DataFolderOverride(const std::wstring& folder);
    const std::wstring& Path() const { return m_path; }

private:
    std::unique_ptr<TempFolder> m_own;
    std::wstring m_path;
    testsupport::TextValue m_setting;
};

// Sets the id service's Enabled and Accept settings for the test's span.
class IdServiceSettings {
public:
    IdServiceSettings(bool enabled, bool accept);
    ~IdServiceSettings();

private:
    bool m_hadKey;
    DWORD m_enabled = 0, m_accept = 0;
    bool m_hadEnabled = false, m_hadAccept = false;
};

using testsupport::Failure;
using testsupport::FailureOf;

// Runs a program and returns its standard output and error, decoded from UTF-8, lines
// ending in LF.
std::wstring RunProgram(const std::wstring& commandLine, DWORD* exitCode = nullptr,
                        const std::vector<std::pair<std::wstring, std::wstring>>& environment = {});
using testsupport::LinesFromUtf8;

std::wstring Text(const _bstr_t& b);

} // namespace hosttest
