// The shop's folder, file names made safe, and a text written under the first free number
// with CREATE_NEW, so two writers never share a file.
#include "ShopFiles.h"
#include "DataConnections.h"
#include "DataLocation.h"
#include "HostSettings.h"
#include "HostError.h"
#include "Journal.h"
#include "ShopTable.h"
#include <windows.h>

using namespace host;

namespace shop {

std::wstring ShopFolder()
{
    const DataConnection shop = DataConnections::Find(kShopDataSource);
    // A shop whose data is on a server keeps its printed files in the host's data folder.
    if (shop.OnServer()) {
        const std::wstring folder = DatabaseFolder(L"", DataFolder());
        CreateFolders(folder);
        return folder;
    }
    std::wstring file = shop.File();
    size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : file.substr(0, slash);
}

std::wstring SafeFileName(const std::wstring& text)
{
    std::wstring safe;
    for (wchar_t c : text)
        safe += (c < 32 || wcschr(L"<>:\"/\\|?*.", c)) ? L'_' : c;
    return safe.empty() ? L"_" : safe;
}

std::wstring WriteNumberedText(const std::wstring& folder, const std::wstring& sub, const std::wstring& stem,
                               const std::wstring& text)
{
    std::wstring dir = folder + L"\\" + sub;
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
    int len = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(len), '\0');
    if (len > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], len, nullptr, nullptr);
    for (int n = 1; n < 100000; ++n) {
        std::wstring path = dir + L"\\" + SafeFileName(stem) + L" " + std::to_wstring(n) + L".txt";
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            Fail(HRESULT_FROM_WIN32(GetLastError()), L"The file " + path + L" cannot be written");
        }
        DWORD written = 0;
        BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
        if (!ok || written != bytes.size())
            Fail(E_FAIL, L"The file " + path + L" could not be written in full");
        Journal::Note(L"wrote " + path);
        return path;
    }
    Fail(E_FAIL, L"The folder " + dir + L" is full");
}

} // namespace shop
