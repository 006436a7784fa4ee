// Creates, lists and removes scale stations through Pondera's COM classes, as the host does:
//
//   PonderaTool setup MAIN LOCAL TYPE     runs Pondera's DllCreateDatabase, as the host's set-up
//   PonderaTool add NAME PORT [BITRATE]   a new station, saved through its factory
//   PonderaTool list                      every station: IntOID, name, port, bit rate
//   PonderaTool remove NAME               deletes the stations of that name
//
// Texts are printed as UTF-8. Exit code 0 on success, 1 on a usage error, 2 on a failure.
#include "Pondera_ptr.h"
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const _bstr_t& text)
{
    const wchar_t* wide = text.length() ? static_cast<const wchar_t*>(text) : L"";
    const int len = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(len > 0 ? len - 1 : 0), '\0');
    if (len > 1)
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, &out[0], len, nullptr, nullptr);
    return out;
}

// Arguments arrive in the ANSI code page, as the program's narrow command line.
_bstr_t FromArgument(const char* text)
{
    return _bstr_t(text);
}

typedef int(WINAPI* CreateDatabaseFn)(const char*, const char*, const char*);

// Pondera's set-up export, called as the host's set-up calls it; 0 means a complete run.
int Setup(const char* mainPath, const char* localPath, const char* databaseType)
{
    HMODULE module = LoadLibraryA("Pondera.dll");
    auto create = module ? reinterpret_cast<CreateDatabaseFn>(
                               reinterpret_cast<void*>(GetProcAddress(module, "DllCreateDatabase")))
                         : nullptr;
    const int rc = create ? create(mainPath, localPath, databaseType) : -1;
    if (rc == 0)
        std::printf("set up: main %s, local %s, %s\n", mainPath, localPath, databaseType);
    else
        std::fprintf(stderr, "PonderaTool: set-up failed with 0x%08X\n", static_cast<unsigned>(rc));
    return rc == 0 ? 0 : 2;
}

void Add(const char* name, const char* port, long bitRate)
{
    _IPersistentObjectPtr station(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    station->SetName(FromArgument(name));
    IScaleStationPtr scale = IScaleStationPtr::QueryFrom(station.GetInterfacePtr());
    scale->put_ComPort(FromArgument(port));
    scale->put_BitPerSecont(bitRate);
    // The store answers a write it could not make with a result: then nothing was added.
    if (station->Save() != 0)
        _com_issue_error(E_FAIL);
    std::printf("added %ld %s\n", station->GetIntOID(), Utf8(station->GetName()).c_str());
}

void List()
{
    _IObjectContainerPtr factory(CLSID_ScaleStationFactory, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr stations = factory->GetAll();
    const long count = stations->GetCount();
    std::printf("%ld station(s)\n", count);
    for (long i = 1; i <= count; ++i) {
        _IPersistentObjectPtr station = stations->Item(i);
        IScaleStationPtr scale = IScaleStationPtr::QueryFrom(station.GetInterfacePtr());
        std::printf("  %ld  %s  port %s  %ld bit/s\n", station->GetIntOID(), Utf8(station->GetName()).c_str(),
                    Utf8(scale->get_ComPort()).c_str(), scale->get_BitPerSecont());
    }
}

void Remove(const char* name)
{
    _IObjectContainerPtr factory(CLSID_ScaleStationFactory, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr stations = factory->GetAll();
    const _bstr_t wanted = FromArgument(name);
    long removed = 0;
    for (long i = 1, count = stations->GetCount(); i <= count; ++i) {
        _IPersistentObjectPtr station = stations->Item(i);
        if (station->GetName() == wanted && station->Delete(1) == 0)
            ++removed;
    }
    std::printf("removed %ld\n", removed);
}

int Run(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "setup" && argc == 5)
        return Setup(argv[2], argv[3], argv[4]);
    if (command == "add" && (argc == 4 || argc == 5))
        Add(argv[2], argv[3], argc == 5 ? std::atol(argv[4]) : 9600);
    else if (command == "list" && argc == 2)
        List();
    else if (command == "remove" && argc == 3)
        Remove(argv[2]);
    else {
        std::fprintf(stderr, "usage: PonderaTool setup MAIN LOCAL TYPE | add NAME PORT [BITRATE] | list | "
                             "remove NAME\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (FAILED(CoInitialize(nullptr)))
        return 2;
    int rc;
    try {
        rc = Run(argc, argv);
    } catch (const _com_error& e) {
        std::fprintf(stderr, "PonderaTool: failed with 0x%08lX\n", static_cast<unsigned long>(e.Error()));
        rc = 2;
    }
    CoUninitialize();
    return rc;
}
