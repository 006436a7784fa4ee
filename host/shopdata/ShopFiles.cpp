// The shop's folder, file names made safe, and a text written under the number after the
// highest one there, with CREATE_NEW, so two writers never share a file.
#include "ShopFiles.h"
#include "DataConnections.h"
#include "DataLocation.h"
#include "HostSettings.h"
#include "HostError.h"
#include "Journal.h"
#include "ShopTable.h"
#include <windows.h>
#include <algorithm>
#include <climits>
#include <cwchar>
#include <map>
#include <mutex>

using namespace host;

namespace shop {

namespace {

// Names taken by other writers meanwhile are passed over, this many at most, the folder read
// again after each run of this many.
const int kMaxTaken = 100000;
const int kReadAgainAfter = 64;

// 0 past the last number a name can hold.
int NextAfter(int n)
{
    return n < INT_MAX ? n + 1 : 0;
}

// The n of "<stem> <n>.txt", or 0 when the name is not of that form.
int NumberIn(const std::wstring& name, const std::wstring& stem)
{
    const size_t digits = stem.size() + 1, suffix = 4;
    if (name.size() <= digits + suffix || name[stem.size()] != L' ' ||
        _wcsnicmp(name.c_str(), stem.c_str(), stem.size()) != 0 ||
        _wcsicmp(name.c_str() + name.size() - suffix, L".txt") != 0)
        return 0;
    long long n = 0;
    for (size_t i = digits; i < name.size() - suffix; ++i) {
        if (name[i] < L'0' || name[i] > L'9')
            return 0;
        n = n * 10 + (name[i] - L'0');
        if (n > INT_MAX)
            return 0;
    }
    return static_cast<int>(n);
}

// The highest n of the folder's files "<stem> <n>.txt"; 0 when it has none.
int HighestNumber(const std::wstring& dir, const std::wstring& stem)
{
    int highest = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dir + L"\\" + stem + L" *.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const int n = NumberIn(found.cFileName, stem);
        if (n > highest)
            highest = n;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return highest;
}

// The number to try first for a folder and stem: the folder is read once in a process, and
// then each file written moves it on. Trying every number from 1 made each new file cost one
// failed create per file already there.
class NextNumbers {
public:
    int Take(const std::wstring& dir, const std::wstring& stem)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto found = m_next.find(Key(dir, stem));
        return found != m_next.end() ? found->second : NextAfter(HighestNumber(dir, stem));
    }
    void Written(const std::wstring& dir, const std::wstring& stem, int n)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_next[Key(dir, stem)] = NextAfter(n);
    }

private:
    static std::wstring Key(const std::wstring& dir, const std::wstring& stem) { return dir + L"\\" + stem; }
    // File names are the same in any case of their letters.
    struct NoCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
    };
    std::mutex m_lock;
    std::map<std::wstring, int, NoCase> m_next;
};

NextNumbers& Numbers()
{
    static NextNumbers numbers;
    return numbers;
}

} // namespace

std::wstring ShopFolder()
{
    const DataConnection shop = DataConnections::Find(kShopDataSource);
    // A shop whose data is on a server keeps its printed files in the host's data folder.
    if (shop.OnServer()) {
        const std::wstring folder = DatabaseFolder(std::wstring(), DataFolder());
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
    const std::wstring safeStem = SafeFileName(stem);
    int n = Numbers().Take(dir, safeStem);
    for (int taken = 0; taken < kMaxTaken && n > 0; ++taken) {
        // Another writer far ahead (a till that printed much since this one last did): the
        // folder is read again rather than passed file by file.
        if (taken > 0 && taken % kReadAgainAfter == 0)
            n = std::max(n, NextAfter(HighestNumber(dir, safeStem)));
        std::wstring path = dir + L"\\" + safeStem + L" " + std::to_wstring(n) + L".txt";
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) {
                n = NextAfter(n);
                continue;
            }
            Fail(HRESULT_FROM_WIN32(GetLastError()), L"The file " + path + L" cannot be written");
        }
        DWORD written = 0;
        BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
        // Noted once the handle is closed: the note can throw (out of memory) and must not leak it.
        Numbers().Written(dir, safeStem, n);
        if (!ok || written != bytes.size())
            Fail(E_FAIL, L"The file " + path + L" could not be written in full");
        Journal::Note(L"wrote " + path);
        return path;
    }
    Fail(E_FAIL, L"The folder " + dir + L" is full");
}

} // namespace shop
