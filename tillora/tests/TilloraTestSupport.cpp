// Tillora's test helpers over the module tests' shared ones: its shop and journal, its
// switches, this program re-run as a child, and the ink a control shows.
#include "TilloraTestSupport.h"
#include "ChildProcess.h"
#include "KeyChangeCount.h"
#include <gtest/gtest.h>

namespace tillora_test {

namespace {

const wchar_t kSwitches[] = L"Software\\ToskelSoftware\\Parvanel\\Switches";

// The host components read the journal switch once, at their first call: the program turns
// the journal on before any, into a file of its own.
const std::string g_journalFile = testsupport::StartHostJournal("tillora_host_journal_");

std::wstring Wide(const std::string& text, UINT codePage)
{
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (length)
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

} // namespace

HMODULE Module()
{
    return testsupport::LoadedModule("Tillora.dll");
}

FARPROC Export(const char* name)
{
    return testsupport::ModuleExport("Tillora.dll", name);
}

int CreateDatabase(const char* mainPath, const char* localPath, const char* databaseType)
{
    return testsupport::CallCreateDatabase("Tillora.dll", mainPath, localPath, databaseType);
}

const std::string& ShopFolder()
{
    static const std::string folder = testsupport::NewShop("Tillora.dll", "TilloraShop");
    return folder;
}

Journal::Journal() : HostJournal(g_journalFile) {}

// The shop's objects of every process see the switch at their next call.
ShopSwitch::ShopSwitch(const wchar_t* name, DWORD value) : m_value(std::in_place, kSwitches, name, value)
{
    host::KeyChangeCount(kSwitches).Add();
}

ShopSwitch::~ShopSwitch()
{
    m_value.reset();
    host::KeyChangeCount(kSwitches).Add();
}

std::wstring RunTool(const std::wstring& nameAndArguments)
{
    const size_t space = nameAndArguments.find(L' ');
    const std::wstring name = nameAndArguments.substr(0, space);
    const std::wstring arguments = space == std::wstring::npos ? L"" : nameAndArguments.substr(space);
    testsupport::ChildResult child =
        testsupport::RunChild(L"\"" + testsupport::BesideThisProgram(name.c_str()) + L"\"" + arguments, {}, true);
    std::wstring text;
    for (wchar_t c : Wide(child.output, CP_UTF8))
        if (c != L'\r')
            text += c;
    return text;
}

std::wstring Text(const _bstr_t& text)
{
    return text.length() ? std::wstring(static_cast<const wchar_t*>(text), text.length()) : std::wstring();
}

int InkHeight(HWND control)
{
    RECT client = {};
    ::GetClientRect(control, &client);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF background = ::GetPixel(dc, 0, 0);
    int first = -1, last = -1;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (::GetPixel(dc, x, y) != background) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return first < 0 ? 0 : last - first + 1;
}

std::string Utf8(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr, nullptr);
    return bytes;
}

size_t Count(const std::wstring& haystack, const std::wstring& needle)
{
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::wstring::npos; at = haystack.find(needle, at + needle.size()))
        ++count;
    return count;
}

} // namespace tillora_test
