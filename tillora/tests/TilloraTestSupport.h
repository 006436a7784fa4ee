// What Tillora's tests share: the module's exports, a shop of their own (every data
// connection in a new folder, set up by the module's own DllCreateDatabase), the host's call
// journal, the sales floor's test switches, classes made to fail, and the output of the
// programs beside the test program.
#pragma once
#include "ChildProcess.h"
#include "ModuleTestSupport.h"
#include <windows.h>
#include <comdef.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tillora_test {

using testsupport::CreateDatabaseFn;
using testsupport::FailingClass;
using testsupport::NewFolder;

// Tillora.dll as COM loaded it (loaded here when COM has not yet).
HMODULE Module();
FARPROC Export(const char* name);
int CreateDatabase(const char* mainPath, const char* localPath, const char* databaseType);

// The process's shop, made on first use by the module's set-up in a new folder.
const std::string& ShopFolder();

// What the host's call journal of this process records while the object lives.
class Journal : public testsupport::HostJournal {
public:
    Journal();
};

// Sets a test switch of the sales floor (a DWORD under ...\Parvanel\Switches) while it lives.
class ShopSwitch {
public:
    ShopSwitch(const wchar_t* name, DWORD value);
    ~ShopSwitch();
    ShopSwitch(const ShopSwitch&) = delete;
    ShopSwitch& operator=(const ShopSwitch&) = delete;

private:
    std::optional<testsupport::SwitchValue> m_value;
};

// A program beside this one (hostshow.exe ...); its output is UTF-8, returned as UTF-16.
std::wstring RunTool(const std::wstring& nameAndArguments);

std::wstring Text(const _bstr_t& text);
// The height in pixels of what a control draws over its background (the glyphs of its text),
// painted as it paints itself on the screen; 0 when it draws nothing.
int InkHeight(HWND control);
// Text as the tests print it: UTF-8.
std::string Utf8(const std::wstring& text);
// The number of times needle occurs in haystack.
size_t Count(const std::wstring& haystack, const std::wstring& needle);

} // namespace tillora_test
