// Tillora's test helpers over the module tests' shared ones: its shop and journal, its
// switches, this program re-run as a child, and the ink a control shows.
#include "TilloraTestSupport.h"
#include "ChildProcess.h"
#include "MemoryBitmap.h"
#include "TextConversion.h"
#include "KeyChangeCount.h"
#include <Retail_ptr.h>
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

namespace tillora_test {

namespace {

// ShopSwitch uses this one path both for the value and for the change count, so the two always
// concern the same key.
const wchar_t kSwitches[] = L"Software\\ToskelSoftware\\Parvanel\\Switches";

} // namespace

// The shop's objects of every process see the switch at their next call.
ShopSwitch::ShopSwitch(const wchar_t* name, DWORD value) : m_value(std::in_place, kSwitches, name, value)
{
    // Raised after the initializer has set the value; in the other order a process could notice
    // the change and still read the old value.
    host::KeyChangeCount(kSwitches).Add();
}

ShopSwitch::~ShopSwitch()
{
    // Reset by hand because a member is otherwise destroyed only after the destructor's body,
    // which would be after the count was raised.
    m_value.reset();
    host::KeyChangeCount(kSwitches).Add();
}

void SetBarcodeEnabled(long enabled)
{
    _IObjectContainerPtr store(CLSID_RetailSettingsStore, nullptr, CLSCTX_ALL);
    _IRetailSettingsPtr settings = _IRetailSettingsPtr::QueryFrom(store->GetAll()->Item(1).GetInterfacePtr());
    settings->SetBarcodeEnabled(enabled);
    // Save goes to the same object that was changed, through its second interface.
    _IPersistentObjectPtr::QueryFrom(settings.GetInterfacePtr())->Save();
}

std::wstring RunTool(const std::wstring& nameAndArguments)
{
    // The first space ends the name, so the name itself cannot contain one. "Tool --a b" gives
    // "Tool" and " --a b"; the kept space separates the arguments from the quoted path.
    const size_t space = nameAndArguments.find(L' ');
    const std::wstring name = nameAndArguments.substr(0, space);
    const std::wstring arguments = space == std::wstring::npos ? L"" : nameAndArguments.substr(space);
    testsupport::ChildResult child =
        testsupport::RunChild(L"\"" + testsupport::BesideThisProgram(name.c_str()) + L"\"" + arguments, {}, true);
    // Only the output is returned; a caller doesn't learn the exit code.
    return testsupport::LinesFromUtf8(child.output);
}

std::wstring Text(const _bstr_t& text)
{
    // An empty _bstr_t may hold a null pointer, so it is never read. Passing the length keeps
    // embedded null characters.
    return text.length() ? std::wstring(static_cast<const wchar_t*>(text), text.length()) : std::wstring();
}

int InkHeight(HWND control)
{
    RECT client = {};
    ::GetClientRect(control, &client);
    testsupport::MemoryBitmap painted(client.right, client.bottom);
    ::SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(painted.Dc()), PRF_CLIENT | PRF_ERASEBKGND);
    // The top left pixel stands for the background, so the control must leave that corner
    // unpainted.
    const COLORREF background = painted.Pixel(0, 0);
    int first = -1, last = -1;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (painted.Pixel(x, y) != background) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    // Counts from the first inked row to the last, blank rows between included: rows 5 to 14 give
    // 10, no ink gives 0.
    return first < 0 ? 0 : last - first + 1;
}

std::string Utf8(const std::wstring& text)
{
    return testsupport::Narrow(text, CP_UTF8);
}

std::vector<std::wstring> FilesIn(const std::string& folder, const char* sub)
{
    std::vector<std::wstring> texts;
    const std::string dir = folder + "\\" + sub + "\\";
    WIN32_FIND_DATAA found;
    // A missing folder gives an empty list; the order is whatever the file system returns.
    HANDLE h = FindFirstFileA((dir + "*.txt").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return texts;
    do {
        std::ifstream in(dir + found.cFileName, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        texts.push_back(Wide(bytes.str(), CP_UTF8));
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return texts;
}

size_t Count(const std::wstring& haystack, const std::wstring& needle)
{
    size_t count = 0;
    // Steps over each match, so matches don't overlap: "aa" is found twice in "aaaa". The needle
    // must not be empty, since its length is the step.
    for (size_t at = haystack.find(needle); at != std::wstring::npos; at = haystack.find(needle, at + needle.size()))
        ++count;
    return count;
}

} // namespace tillora_test
