// The fixture of the tests that store things.
#include "StoreTest.h"

// The classes are registered and the switches reset before a store is made. MakeStore just fills
// in definitions, so this also runs where the database turns out not to be ready and SetUp then
// skips the test.
StoreTest::StoreTest() : m_db(GetParam()), m_factory(nullptr)
{
    RegisterTestClasses();
    m_ado.Reset();
    MakeStore("Things");
}

void StoreTest::SetUp()
{
    std::string why;
    // The skip stands in SetUp because GoogleTest leaves out the test body after a skip there.
    if (!m_db.Ready(&why))
        GTEST_SKIP() << why;
}

INSTANTIATE_ON_BOTH_PROVIDERS(StoreTest);

// Clears the current factory while it still exists: m_keep gives up its reference after this body.
// Members go in reverse order of declaration, so the fixture lets go of the store before the
// switches and the database.
StoreTest::~StoreTest()
{
    m_ado.Reset();
    SetCurrentFactory(nullptr);
}

CoThingFactory* StoreTest::MakeStore(const char* table, bool extraColumns)
{
    AdoPersistentObj* manager = CreateAdoPersistentObj();
    manager->SetDataSource(m_db.Name());
    manager->SetClassCLSID(GuidVariant(CLSID_TestThing));
    manager->SetFactoryCLSID(GuidVariant(CLSID_TestThingFactory));
    manager->SetTableName(_bstr_t(table));
    if (extraColumns) {
        manager->AddColumn(_bstr_t("Code"), _bstr_t("INTEGER"), 0);
        manager->AddColumn(_bstr_t("Note"), _bstr_t("VARCHAR(50)"), 50);
    }
    m_factory = new CoThingFactory(manager);
    // The false takes over the reference that came with new, without adding one. The assignment
    // also gives up the fixture's reference to the previous store.
    m_keep = _IObjectContainerPtr(static_cast<_IObjectContainer*>(m_factory), false);
    SetCurrentFactory(m_factory);
    return m_factory;
}

_IPersistentObjectPtr StoreTest::NewThing(const char* name, long code)
{
    _IPersistentObjectPtr thing(CLSID_TestThing, nullptr, CLSCTX_ALL);
    thing->SetName(_bstr_t(name));
    // The code is set on the implementation object, past the COM interface.
    Impl(thing).m_code = code;
    return thing;
}

_IPersistentObjectPtr StoreTest::SavedThing(const char* name, long code)
{
    _IPersistentObjectPtr thing = NewThing(name, code);
    // EXPECT, not ASSERT: the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(0, thing->Save());
    return thing;
}

PersistentThing& StoreTest::Impl(const _IPersistentObjectPtr& thing)
{
    // The cast is unchecked, so the pointer must come from a CoThing in this process.
    return static_cast<CoThing*>(thing.GetInterfacePtr())->m_impl;
}

std::string StoreTest::Name(const _IPersistentObjectPtr& thing)
{
    return std::string(Narrow(thing->GetName()));
}

namespace {

void WriteIdService(bool enabled, bool accepts)
{
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ToskelSoftware\\Parvanel\\IdService", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // A REG_DWORD value takes four bytes and a bool is smaller, so the flags are widened before
    // their addresses are passed.
    DWORD on = enabled ? 1 : 0;
    DWORD yes = accepts ? 1 : 0;
    RegSetValueExA(key, "Enabled", 0, REG_DWORD, reinterpret_cast<BYTE*>(&on), sizeof on);
    RegSetValueExA(key, "Accept", 0, REG_DWORD, reinterpret_cast<BYTE*>(&yes), sizeof yes);
    RegCloseKey(key);
}

} // namespace

IdServiceSetting::IdServiceSetting(bool enabled, bool accepts) { WriteIdService(enabled, accepts); }

// Leaves both switches off, whatever they were before the test. The values live in the user's
// registry and would otherwise outlast the process.
IdServiceSetting::~IdServiceSetting() { WriteIdService(false, false); }

namespace {

// The host components read the journal switch once, at their first call: this program turns
// the journal on before any, into a file of its own.
const std::wstring g_journalFile = [] {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file =
        std::wstring(temp) + L"persistence_host_journal_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    // Process ids are used again, so a file left by an earlier run could have the same name and
    // its entries would be counted.
    DeleteFileW(file.c_str());
    SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", file.c_str());
    return file;
}();

} // namespace

HostJournal::HostJournal() : m_start(ReadFileBytes(g_journalFile).size()) {}

// Reads the file afresh on each call and skips what was there at construction. The file must not
// shrink meanwhile, since substr throws when the start lies past the end.
std::string HostJournal::Text() const { return ReadFileBytes(g_journalFile).substr(m_start); }

int HostJournal::Count(const char* call) const
{
    std::string text = Text();
    int count = 0;
    // Matches text, not whole names, so a call whose name begins with the one asked for is counted
    // too.
    for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1))
        ++count;
    return count;
}

std::string ReadFileBytes(const std::wstring& file)
{
    std::string bytes;
    // Sharing for writing lets the file be read while another handle has it open for writing. A
    // file that cannot be opened reads as empty, so a journal not yet written starts at 0.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, so both conditions are needed to
    // stop.
    while (ReadFile(handle, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(handle);
    return bytes;
}

std::string KeyText(const GUID& guid)
{
    return std::string(Narrow(GuidVariant(guid).ToKeyString()));
}

std::string IdsOf(_IObjectCollectionPtr collection)
{
    std::string ids;
    // Collections count from 1. Ids 3 and 5 would give "3 5 ", with the space at the end, and an
    // empty collection gives an empty string.
    for (long i = 1, n = collection->GetCount(); i <= n; ++i)
        ids += std::to_string(collection->Item(i)->GetIntOID()) + " ";
    return ids;
}
