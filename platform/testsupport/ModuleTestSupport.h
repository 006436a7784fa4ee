// What the tests of a module DLL (Pondera, Tillora) share: the module as COM loaded it, its
// exports, its set-up export, new folders for shops, the host's call journal, the registry's
// classes, the checks both modules pass alike, and classes made to fail.
#pragma once
#include "ComDouble.h"
#include <windows.h>
#include <ole2.h>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

typedef int(WINAPI* CreateDatabaseFn)(const char*, const char*, const char*);

// The DLL as COM loaded it (loaded here when COM has not yet).
HMODULE LoadedModule(const char* dll);
FARPROC ModuleExport(const char* dll, const char* name);
// The module's DllCreateDatabase; -1 with a test failure when it is not exported.
int CallCreateDatabase(const char* dll, const char* mainPath, const char* localPath, const char* databaseType);

// A new empty folder under the temporary folder.
std::string NewFolder(const char* prefix);
// A new folder holding a shop set up by the module's DllCreateDatabase, every connection in it.
std::string NewShop(const char* dll, const char* prefix);

// Turns the host's call journal on for this process, into a new file named from prefix; the
// file's name. The host components read the switch once, at their first call: call it before any.
std::string StartHostJournal(const char* prefix);
std::string JournalText(const std::string& file);
// The journal's lines after offset that start with prefix, without their "\r".
std::vector<std::string> JournalLines(const std::string& file, size_t offset, const std::string& prefix);

// What the host's call journal (a file StartHostJournal named) records while the object lives.
class HostJournal {
public:
    explicit HostJournal(const std::string& file);
    // The lines written since its construction that start with prefix, without " -> ...".
    std::vector<std::string> Calls(const std::string& prefix = "") const;
    // The whole lines written since its construction that start with prefix.
    std::vector<std::string> Lines(const std::string& prefix = "") const;

private:
    std::string m_file;
    size_t m_start;
};

// The module DLL a test program tests (each program tests one), named once by the header of
// the module's test library with the prefixes of the process's shop folder and journal file.
// Made as the program starts, it turns the host's call journal on before any host call: the
// host components read the journal's switch once, at their first call.
class ModuleUnderTest {
public:
    ModuleUnderTest(const char* dll, const char* shopPrefix, const char* journalPrefix);
    ModuleUnderTest(const ModuleUnderTest&) = delete;
    ModuleUnderTest& operator=(const ModuleUnderTest&) = delete;

    const char* const dll;
    const char* const shopPrefix;
    const std::string journalFile;
};

// The module under test as COM loaded it (loaded here when COM has not yet), its exports and
// its set-up export.
HMODULE Module();
FARPROC Export(const char* name);
int CreateDatabase(const char* mainPath, const char* localPath, const char* databaseType);
// The process's shop, made on first use: every data connection in a new folder, set up by the
// module's own DllCreateDatabase.
const std::string& ShopFolder();

// What the host's call journal of this process records while the object lives.
class Journal : public HostJournal {
public:
    Journal();
};

// Whether the key exists under HKEY_CLASSES_ROOT.
bool KeyExists(const std::wstring& key);

// Both modules export the same five functions at ordinals 1 to 5.
void ExpectExportsAtOrdinals(const char* dll);
// DllGetClassObject refuses a null out pointer for one of its classes (knownClass) and a class
// it does not serve.
void ExpectClassObjectLookupErrors(const char* dll, REFCLSID knownClass);

// The set-up checks both modules pass alike, on the module under test. expect checks the rows
// one set-up leaves.
// The process's shop (the first run), then the set-up run again here and in a new process
// (this program again, running childTest) each leave the rows of one run.
void ExpectSetUpRerunsFindTheSameRows(const char* childTest, const std::function<void()>& expect);
// The child's part, in its own test: runs the set-up on the parent's shop; false when this
// program was not started as that child.
bool RunSetUpAsChild(const std::function<void()>& expect);

// A data connection as the host's registry holds it.
struct RegisteredConnection {
    std::wstring location;
    std::wstring type;
};
// The set-up's rule for the registered main path (a server name as given, a folder with one
// trailing backslash), the local connections in the local folder as given, of the embedded
// kind; find reads a connection back by its name.
void ExpectMainPathRule(const char* localPrefix, const std::function<RegisteredConnection(const wchar_t*)>& find);

// Sets a DWORD under HKEY_CURRENT_USER\key while it lives, as the components' test switches are.
class SwitchValue {
public:
    SwitchValue(const wchar_t* key, const wchar_t* name, DWORD value);
    ~SwitchValue();
    SwitchValue(const SwitchValue&) = delete;
    SwitchValue& operator=(const SwitchValue&) = delete;

private:
    std::wstring m_key;
    std::wstring m_name;
};

// Sets a text value under HKEY_CURRENT_USER\key while it lives (a setting of the host, such as
// its data folder); the value it replaced comes back afterwards, or none when there was none.
class TextValue {
public:
    TextValue(const wchar_t* key, const wchar_t* name, const std::wstring& text);
    ~TextValue();
    TextValue(const TextValue&) = delete;
    TextValue& operator=(const TextValue&) = delete;

private:
    std::wstring m_key;
    std::wstring m_name;
    bool m_had = false;
    std::wstring m_old;
};

// While it lives, every request in this process to create clsid fails with hr, as a class
// that is not registered or cannot be made does.
class FailingClass : public ClassObjectDouble {
public:
    FailingClass(const CLSID& clsid, HRESULT hr);
    ~FailingClass();
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** p) override;

private:
    HRESULT m_hr;
    DWORD m_cookie;
};

} // namespace testsupport
