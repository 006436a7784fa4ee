// Shared helpers of Pondera's tests.
#include "PonderaTestSupport.h"
#include "ScaleSwitches.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>

namespace pondera_test {

HMODULE Module()
{
    HMODULE module = GetModuleHandleA("Pondera.dll");
    return module ? module : LoadLibraryA("Pondera.dll");
}

FARPROC Export(const char* name)
{
    return GetProcAddress(Module(), name);
}

int CreateDatabase(const char* mainPath, const char* localPath, const char* databaseType)
{
    auto create = reinterpret_cast<CreateDatabaseFn>(reinterpret_cast<void*>(Export("DllCreateDatabase")));
    if (!create) {
        ADD_FAILURE() << "DllCreateDatabase is not exported";
        return -1;
    }
    return create(mainPath, localPath, databaseType);
}

std::string NewFolder(const char* prefix)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    static LONG serial = 0;
    const std::string folder = std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + "_" +
                               std::to_string(GetTickCount()) + "_" + std::to_string(InterlockedIncrement(&serial));
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

const std::string& ShopFolder()
{
    static const std::string folder = [] {
        std::string made = NewFolder("PonderaShop");
        EXPECT_EQ(0, CreateDatabase(made.c_str(), made.c_str(), "ACCESS"));
        return made;
    }();
    return folder;
}

Journal::Journal()
{
    const std::string folder = NewFolder("PonderaJournal");
    m_path = std::wstring(folder.begin(), folder.end()) + L"\\journal.txt";
    SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", m_path.c_str());
}

Journal::~Journal()
{
    SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", nullptr);
}

std::vector<std::string> Journal::Lines(const std::string& prefix) const
{
    std::vector<std::string> lines;
    std::ifstream in(std::string(m_path.begin(), m_path.end()));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    }
    return lines;
}

ScaleFailure::ScaleFailure(HRESULT hr)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, gravimo::kSwitchesKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        const DWORD value = static_cast<DWORD>(hr);
        RegSetValueExW(key, gravimo::kOpenPortResult, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value));
        RegCloseKey(key);
    }
}

ScaleFailure::~ScaleFailure()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, gravimo::kSwitchesKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, gravimo::kOpenPortResult);
        RegCloseKey(key);
    }
}

RunResult RunProgram(const std::string& program, const std::string& arguments,
                     const std::vector<std::pair<std::string, std::string>>& environment)
{
    RunResult result = {DWORD(-1), std::string()};
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return result;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    for (const auto& variable : environment)
        SetEnvironmentVariableA(variable.first.c_str(), variable.second.c_str());
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi;
    std::string command = "\"" + program + "\" " + arguments;
    const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    for (const auto& variable : environment)
        SetEnvironmentVariableA(variable.first.c_str(), nullptr);
    CloseHandle(writeEnd);
    if (started) {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read)
            result.output.append(buffer, read);
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &result.exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    CloseHandle(readEnd);
    return result;
}

_IPersistentObjectPtr AddStation(const char* name, const char* port, long bitRate)
{
    _IPersistentObjectPtr station(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    station->SetName(_bstr_t(name));
    IScaleStationPtr scale = IScaleStationPtr::QueryFrom(station.GetInterfacePtr());
    scale->put_ComPort(_bstr_t(port));
    scale->put_BitPerSecont(bitRate);
    station->Save();
    return station;
}

std::vector<_IPersistentObjectPtr> AllStations()
{
    _IObjectContainerPtr factory(CLSID_ScaleStationFactory, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr stations = factory->GetAll();
    std::vector<_IPersistentObjectPtr> all;
    for (long i = 1, count = stations->GetCount(); i <= count; ++i)
        all.push_back(stations->Item(i));
    return all;
}

std::vector<_IPersistentObjectPtr> StationsNamed(const char* name)
{
    std::vector<_IPersistentObjectPtr> named;
    for (auto& station : AllStations())
        if (station->GetName() == _bstr_t(name))
            named.push_back(station);
    return named;
}

std::string Narrow(const _bstr_t& text)
{
    return text.length() ? std::string(static_cast<const char*>(text)) : std::string();
}

} // namespace pondera_test
