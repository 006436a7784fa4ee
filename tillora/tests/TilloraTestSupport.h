// What Tillora's tests share: the module's exports, a shop of their own (every data
// connection in a new folder, set up by the module's own DllCreateDatabase), the host's call
// journal, the sales floor's test switches, classes made to fail, and the output of the
// programs beside the test program.
#pragma once
#include "ChildProcess.h"
#include "ModuleTestSupport.h"
#include "TextConversion.h"
#include <windows.h>
#include <comdef.h>
#include <string>
#include <utility>
#include <vector>

namespace tillora_test {

using testsupport::CreateDatabaseFn;
using testsupport::FailingClass;
using testsupport::NewFolder;
using testsupport::LinesFromUtf8;
using testsupport::Wide;

struct TilloraNames {
    static constexpr const char* kDll = "Tillora.dll";
    static constexpr const char* kShop = "TilloraShop";
    static constexpr const char* kJournal = "tillora_host_journal_";
};
// Tillora.dll's exports, its shop and the host's journal.
using Tillora = testsupport::ModuleUnderTest<TilloraNames>;
inline constexpr auto& Module = Tillora::Module;
inline constexpr auto& Export = Tillora::Export;
inline constexpr auto& CreateDatabase = Tillora::CreateDatabase;
inline constexpr auto& ShopFolder = Tillora::ShopFolder;
using Journal = Tillora::Journal;

// Sets a test switch of the sales floor (a DWORD under ...\Parvanel\Switches) while it lives.
class ShopSwitch : public testsupport::SwitchValue {
public:
    ShopSwitch(const wchar_t* name, DWORD value);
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
