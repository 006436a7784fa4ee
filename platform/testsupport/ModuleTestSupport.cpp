// The module tests' shared helpers: calls into the loaded module and its exports, new shop
// folders, the host's journal read back, the module under test, registry switches put back,
// and a class made to fail.
#include "ModuleTestSupport.h"
#include "ChildProcess.h"
#include "TextConversion.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

// Drives a module DLL from tests through its exports and checks what it leaves in the journal, the
// registry and the data connections. Constructing a ModuleUnderTest records the DLL in one global
// pointer and turns the journal on; the helpers that take no DLL name go through that pointer, so
// the object must exist first. The set-up checks run the set-up again and again on the one shop
// folder the process shares. Classes that change the registry or COM's class table do so in their
// constructor and undo it in their destructor, so scope sets how long a change lasts.
HMODULE LoadedModule(const char* dll)
{
    // GetModuleHandleA adds no reference, so a module COM has loaded keeps its load count. The
    // LoadLibraryA reference is not given back here, which keeps export addresses valid.
    HMODULE module = GetModuleHandleA(dll);
    return module ? module : LoadLibraryA(dll);
}

FARPROC ModuleExport(const char* dll, const char* name)
{
    return GetProcAddress(LoadedModule(dll), name);
}

int CallCreateDatabase(const char* dll, const char* mainPath, const char* localPath, const char* databaseType)
{
    // The step through void* keeps compilers from warning about a cast between unrelated function
    // types.
    auto create = reinterpret_cast<CreateDatabaseFn>(reinterpret_cast<void*>(ModuleExport(dll, "DllCreateDatabase")));
    if (!create) {
        // ADD_FAILURE does not leave the function, so the -1 is what callers go on with; those
        // expecting 0 fail too.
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
    // The process id separates programs running at once, the tick count a later process given the
    // same id, and the serial two calls within one tick. With prefix "shop_", process 4120 and
    // tick 98765, the first call names shop_4120_98765_1.
    const std::string folder = std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + "_" +
                               std::to_string(GetTickCount()) + "_" + std::to_string(InterlockedIncrement(&serial));
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string NewShop(const char* dll, const char* prefix)
{
    std::string made = NewFolder(prefix);
    // EXPECT_EQ, because the ASSERT macros cannot be used in a function that returns a value; the
    // path is returned even when the set-up failed.
    EXPECT_EQ(0, CallCreateDatabase(dll, made.c_str(), made.c_str(), "ACCESS"));
    return made;
}

std::string StartHostJournal(const char* prefix)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string file = std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + ".txt";
    // The name holds only the prefix and process id, so a file left by an earlier process with the
    // same id would otherwise add its lines to this journal.
    DeleteFileA(file.c_str());
    SetEnvironmentVariableA("PARVANEL_HOST_JOURNAL", file.c_str());
    return file;
}

std::string JournalText(const std::string& file)
{
    // Binary mode keeps every "\r", so the text's size equals the file's and can serve as an
    // offset later. A file not yet written reads as empty text.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> JournalLines(const std::string& file, size_t offset, const std::string& prefix)
{
    std::vector<std::string> lines;
    // An offset equal to the text's size gives no lines; a larger one makes substr throw
    // std::out_of_range, so the journal must not shrink between the two readings.
    std::istringstream in(JournalText(file).substr(offset));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // compare stops at the line's end, so a line shorter than the prefix does not match, while
        // an empty prefix matches every line.
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    }
    return lines;
}

// Remembers only the present size, so several journals may overlap on one file, each with its own
// start.
HostJournal::HostJournal(const std::string& file) : m_file(file), m_start(JournalText(file).size()) {}

std::vector<std::string> HostJournal::Lines(const std::string& prefix) const
{
    return JournalLines(m_file, m_start, prefix);
}

std::vector<std::string> HostJournal::Calls(const std::string& prefix) const
{
    std::vector<std::string> calls;
    for (const std::string& line : Lines(prefix)) {
        // A failure's description follows on its own lines, which name no call.
        const size_t arrow = line.find(" -> ");
        // "A::B(1) -> 0" gives "A::B(1)". Without "::" find returns npos, the largest size_t,
        // which is not below arrow, so the line is dropped, as is one with "::" only after the
        // arrow.
        if (arrow != std::string::npos && line.find("::") < arrow)
            calls.push_back(line.substr(0, arrow));
    }
    return calls;
}

namespace {

// Initialised as a constant, before any constructor of a global runs, so a global ModuleUnderTest
// in another source file can set it without being overwritten.
const ModuleUnderTest* g_underTest = nullptr;

const ModuleUnderTest& UnderTest()
{
    if (!g_underTest)
        throw std::logic_error("no module under test: the program includes no module's test support");
    return *g_underTest;
}

} // namespace

// Keeps dll and shopPrefix as pointers, so both texts must outlive the object. A second object
// would take the first one's place as the module under test.
ModuleUnderTest::ModuleUnderTest(const char* dll, const char* shopPrefix, const char* journalPrefix)
    : dll(dll), shopPrefix(shopPrefix), journalFile(StartHostJournal(journalPrefix))
{
    g_underTest = this;
}

HMODULE Module()
{
    return LoadedModule(UnderTest().dll);
}

FARPROC Export(const char* name)
{
    return ModuleExport(UnderTest().dll, name);
}

int CreateDatabase(const char* mainPath, const char* localPath, const char* databaseType)
{
    return CallCreateDatabase(UnderTest().dll, mainPath, localPath, databaseType);
}

const std::string& ShopFolder()
{
    // If making the shop throws, the static stays uninitialised and the next call tries again.
    static const std::string folder = NewShop(UnderTest().dll, UnderTest().shopPrefix);
    return folder;
}

Journal::Journal() : HostJournal(UnderTest().journalFile) {}

bool KeyExists(const std::wstring& key)
{
    HKEY h;
    // Any failure to open the key counts as absent, a refused access included.
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

void ExpectExportsAtOrdinals(const char* dll)
{
    // The position in this array is the ordinal less one, so the order is part of the check.
    const char* names[] = {"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer", "DllUnregisterServer",
                           "DllCreateDatabase"};
    for (WORD ordinal = 1; ordinal <= 5; ++ordinal) {
        SCOPED_TRACE(names[ordinal - 1]);
        FARPROC byName = ModuleExport(dll, names[ordinal - 1]);
        // Stops here on null, since two failed lookups would compare equal below.
        ASSERT_NE(nullptr, byName);
        EXPECT_EQ(byName, GetProcAddress(LoadedModule(dll), MAKEINTRESOURCEA(ordinal)));
    }
}

void ExpectClassObjectLookupErrors(const char* dll, REFCLSID knownClass)
{
    auto getClassObject = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(ModuleExport(dll, "DllGetClassObject")));
    ASSERT_NE(nullptr, getClassObject);
    EXPECT_EQ(E_POINTER, getClassObject(knownClass, IID_IClassFactory, nullptr));
    // Starts non-null so that the last check proves the call cleared it.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, getClassObject(IID_IUnknown, IID_IClassFactory, &p));
    EXPECT_EQ(nullptr, p);
}

namespace {

// Carries the shop's path to the child; its presence is also how RunSetUpAsChild knows it runs as
// one.
const char kSetUpFolder[] = "MODULE_SETUP_FOLDER";

} // namespace

// childTest must name a test that calls RunSetUpAsChild with the matching checks. The last expect
// reads the rows from this process after the child has changed them.
void ExpectSetUpRerunsFindTheSameRows(const char* childTest, const std::function<void()>& expect)
{
    const std::string& shop = ShopFolder();  // the first run
    expect();
    EXPECT_EQ(0, CreateDatabase(shop.c_str(), shop.c_str(), "ACCESS"));
    expect();
    // A new process, as the host's set-up runs it.
    ExpectChildPassesOneTest(childTest, {{kSetUpFolder, shop}});
    expect();
}

bool RunSetUpAsChild(const std::function<void()>& expect)
{
    const char* folder = std::getenv(kSetUpFolder);
    if (!folder)
        return false;
    EXPECT_EQ(0, CreateDatabase(folder, folder, "ACCESS"));
    expect();
    return true;
}

void ExpectMainPathRule(const char* localPrefix, const std::function<RegisteredConnection(const wchar_t*)>& find)
{
    // The type decides, not the look of the path: "C:\Data" gains a backslash as ACCESS but stays
    // as given as MSSQL, and a backslash already there is not doubled.
    const struct {
        const char* mainPath;
        const char* type;
        const wchar_t* registered;
    } cases[] = {
        {"C:\\Data", "ACCESS", L"C:\\Data\\"},
        {"C:\\Data\\", "ACCESS", L"C:\\Data\\"},
        {"C:\\Data", "MSSQL", L"C:\\Data"},
        {"SERVER1", "MSSQL", L"SERVER1"},
        {"C:\\Data", "mssql", L"C:\\Data"},    // the registry reads the type case-blind
        {"SERVER1", "MsSql", L"SERVER1"},
        {"", "ACCESS", L"\\"},
        {nullptr, "ACCESS", L"\\"},            // NULL counts as empty
    };
    // One local folder serves all cases, so the local connections must come out the same whatever
    // the main path and type.
    const std::string local = NewFolder(localPrefix);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mainPath ? c.mainPath : "(null)") + " " + c.type);
        EXPECT_EQ(0, CreateDatabase(c.mainPath, local.c_str(), c.type));
        EXPECT_EQ(c.registered, find(L"Quelbrook").location);
        for (const wchar_t* name : {L"kestrune", L"menudata"}) {
            EXPECT_EQ(Wide(local), find(name).location) << name;
            EXPECT_EQ(L"ACCESS", find(name).type) << name;
        }
    }
    // A trailing backslash on the local path is kept, where the cases above show that none is
    // added.
    const std::string slashed = local + "\\";
    EXPECT_EQ(0, CreateDatabase("C:\\Data", slashed.c_str(), "ACCESS"));
    for (const wchar_t* name : {L"kestrune", L"menudata"})
        EXPECT_EQ(Wide(slashed), find(name).location) << name;
    // Back to the process's shop for what follows.
    EXPECT_EQ(0, CreateDatabase(ShopFolder().c_str(), ShopFolder().c_str(), "ACCESS"));
}

SwitchValue::SwitchValue(const wchar_t* key, const wchar_t* name, DWORD value) : m_key(key), m_name(name)
{
    HKEY h;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) == ERROR_SUCCESS) {
        RegSetValueExW(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(h);
    }
}

// Removes the value but leaves the key, even one the constructor created.
SwitchValue::~SwitchValue()
{
    HKEY h;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_WRITE, &h) == ERROR_SUCCESS) {
        RegDeleteValueW(h, m_name.c_str());
        RegCloseKey(h);
    }
}

TextValue::TextValue(const wchar_t* key, const wchar_t* name, const std::wstring& text) : m_key(key), m_name(name)
{
    HKEY h;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return;
    wchar_t old[1024];
    // Leaves one wchar_t of the buffer free for the null written below, as registry text may be
    // stored without one: 2048 bytes less 2 gives 2046.
    DWORD type = 0, size = sizeof old - sizeof old[0];
    if (RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS && type == REG_SZ) {
        old[size / sizeof old[0]] = L'\0';
        m_had = true;
        m_old = old;
    }
    // The size is in bytes and counts the terminating null, so "ab" is stored as 6 bytes.
    RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
}

TextValue::~TextValue()
{
    HKEY h;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_WRITE, &h) != ERROR_SUCCESS)
        return;
    if (m_had)
        RegSetValueExW(h, m_name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(m_old.c_str()),
                       static_cast<DWORD>((m_old.size() + 1) * sizeof(wchar_t)));
    else
        RegDeleteValueW(h, m_name.c_str());
    RegCloseKey(h);
}

FailingClass::FailingClass(const CLSID& clsid, HRESULT hr) : m_hr(hr), m_cookie(0)
{
    // COM must be initialised on this thread. The registration points at this object, whose
    // reference count keeps nothing alive, so the destructor has to revoke it.
    EXPECT_EQ(S_OK, CoRegisterClassObject(clsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie));
}

FailingClass::~FailingClass()
{
    CoRevokeClassObject(m_cookie);
}

STDMETHODIMP FailingClass::CreateInstance(IUnknown*, REFIID, void** p)
{
    *p = nullptr;
    return m_hr;
}

} // namespace testsupport
