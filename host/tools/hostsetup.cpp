// hostsetup: the host's set-up of a module, as the host runs it when a shop is made: loads the
// module and calls its DllCreateDatabase export with the shop's main and local locations and
// database type.
//
//   hostsetup MODULE MAIN LOCAL TYPE
//
// Exit code 0 when the export reports a complete run (0), 1 on a usage error, 2 on a failure.
#include <windows.h>
#include <cstdio>

namespace {

typedef int(WINAPI* CreateDatabaseFn)(const char*, const char*, const char*);

int Setup(const char* moduleName, const char* mainPath, const char* localPath, const char* databaseType)
{
    HMODULE module = LoadLibraryA(moduleName);
    if (!module) {
        std::fprintf(stderr, "hostsetup: %s cannot be loaded (error %lu)\n", moduleName, GetLastError());
        return 2;
    }
    auto create = reinterpret_cast<CreateDatabaseFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllCreateDatabase")));
    if (!create) {
        std::fprintf(stderr, "hostsetup: %s has no DllCreateDatabase\n", moduleName);
        return 2;
    }
    const int rc = create(mainPath, localPath, databaseType);
    if (rc != 0) {
        std::fprintf(stderr, "hostsetup: the set-up of %s failed with 0x%08X\n", moduleName, static_cast<unsigned>(rc));
        return 2;
    }
    std::printf("set up %s: main %s, local %s, %s\n", moduleName, mainPath, localPath, databaseType);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: hostsetup MODULE MAIN LOCAL TYPE\n");
        return 1;
    }
    if (FAILED(CoInitialize(nullptr)))
        return 2;
    const int rc = Setup(argv[1], argv[2], argv[3], argv[4]);
    CoUninitialize();
    return rc;
}
