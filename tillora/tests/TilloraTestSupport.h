// What Tillora's tests share: the module's exports, a shop of their own (every data
// connection in a new folder, set up by the module's own DllCreateDatabase), the host's call
// journal, the sales floor's test switches, classes made to fail, and the output of the
// programs beside the test program.
#pragma once
#include "ChildProcess.h"
#include "ModuleTestSupport.h"
#include "NewObject.h"
#include "TextConversion.h"
#include <windows.h>
#include <comdef.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tillora_test {

using namespace testsupport;

// Tillora.dll is the module under test.
inline const ModuleUnderTest kTillora("Tillora.dll", "TilloraShop", "tillora_host_journal_");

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

// The shop's scanner on or off ("BarcodeEnabled" of its retail settings, saved): a screen
// opened afterwards subscribes to the barcode source only while it is on.
void SetBarcodeEnabled(long enabled);
// A program beside this one (hostshow.exe ...); its output is UTF-8, returned as UTF-16.
std::wstring RunTool(const std::wstring& nameAndArguments);

std::wstring Text(const _bstr_t& text);
// The height in pixels of what a control draws over its background (the glyphs of its text),
// painted as it paints itself on the screen; 0 when it draws nothing.
int InkHeight(HWND control);
// Text as the tests print it: UTF-8.
std::string Utf8(const std::wstring& text);
// The texts of the files folder\sub\*.txt, from UTF-8 (printed slips, reports).
std::vector<std::wstring> FilesIn(const std::string& folder, const char* sub);
// The number of times needle occurs in haystack.
size_t Count(const std::wstring& haystack, const std::wstring& needle);

} // namespace tillora_test
