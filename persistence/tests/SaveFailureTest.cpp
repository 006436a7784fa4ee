// Saves that the database refuses: the attempts, the message boxes, the SQL command log
// beside the persistence component, and what the object keeps for its next save.
#include "StoreTest.h"
#include "TypeLibPlatform.h"

namespace {

const char kSeparator[] = "\r\r\n\r\r\n";

// SQLCommands.txt goes beside Durvance.dll, which the tests load from their own folder.
std::wstring LogFile()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.rfind(L'\\') + 1) + L"SQLCommands.txt";
}

// A statement as the log holds it: 8-bit text with every line feed after a carriage return.
std::string Logged(const std::wstring& text)
{
    std::string narrow(Narrow(_bstr_t(text.c_str())));
    std::string out;
    for (char c : narrow) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out + kSeparator;
}

std::vector<std::wstring> Containing(const std::vector<std::wstring>& journal, const wchar_t* fragment)
{
    std::vector<std::wstring> found;
    for (const std::wstring& entry : journal)
        if (entry.find(fragment) != std::wstring::npos)
            found.push_back(entry);
    return found;
}

class SaveFailureTest : public StoreTest {
protected:
    SaveFailureTest() { DeleteFileW(LogFile().c_str()); }
    ~SaveFailureTest() override { DeleteFileW(LogFile().c_str()); }
    AfxMessageBoxRecorder m_boxes;
};

} // namespace

TEST_P(SaveFailureTest, AnInsertIsTriedSixTimesAndLogged)
{
    Manager().GetAll();
    m_ado.Journal(true);
    m_ado.FailNext(L"INSERT INTO Things", E_FAIL, 6, L"Ο πίνακας αρνήθηκε τη γραμμή");
    _IPersistentObjectPtr thing = NewThing("Ζυγαριά");
    Impl(thing).m_note = "πρώτη γραμμή\nδεύτερη γραμμή";

    EXPECT_EQ(1, thing->Save()) << "the failure reaches the caller";
    ASSERT_EQ(6u, m_boxes.Boxes().size());
    for (const auto& box : m_boxes.Boxes())
        EXPECT_STREQ(" Error while saving1 Things", box.text);

    const std::vector<std::wstring> inserts = Containing(m_ado.JournalEntries(), L"INSERT INTO Things");
    ASSERT_EQ(6u, inserts.size());
    std::string expected;
    for (size_t i = 0; i < inserts.size(); ++i) {
        expected += Logged(inserts[i]);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(inserts[i], inserts[j]) << "every attempt has an id of its own";
    }
    expected += Logged(L"Ο πίνακας αρνήθηκε τη γραμμή");
    EXPECT_EQ(expected, ReadFileBytes(LogFile()));

    // The object is still new: nothing cached, and its next save inserts it.
    EXPECT_EQ(0, thing->GetIntOID());
    EXPECT_EQ(0, Manager().GetCount());
    EXPECT_EQ(0, _IPersistentStatePtr::QueryFrom(thing)->IsUnchanged());
    m_ado.Reset();
    EXPECT_EQ(0, thing->Save());
    EXPECT_EQ(7, thing->GetIntOID());
    EXPECT_EQ("7|7\n", Text(m_db.Rows("SELECT IntOID, OID FROM Things")));
}

TEST_P(SaveFailureTest, AFailedUpdateStaysPending)
{
    _IPersistentObjectPtr thing = SavedThing("Ζυγαριά");
    thing->SetName(_bstr_t("Πλάστιγγα"));
    m_ado.Journal(true);
    m_ado.FailNext(L"UPDATE", E_FAIL, 1, L"locked");

    EXPECT_EQ(1, thing->Save());
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_STREQ(" Error while saving2 Things", m_boxes.Boxes()[0].text);
    const std::vector<std::wstring> updates = Containing(m_ado.JournalEntries(), L"UPDATE");
    ASSERT_EQ(1u, updates.size());
    EXPECT_NE(std::wstring::npos, updates[0].find(L" WHERE IntOID =  1"));
    EXPECT_EQ(Logged(updates[0]) + Logged(L"locked"), ReadFileBytes(LogFile()));

    EXPECT_EQ(0, _IPersistentStatePtr::QueryFrom(thing)->IsUnchanged());
    m_ado.Reset();
    EXPECT_EQ(0, thing->Save());
    EXPECT_EQ(u8"Πλάστιγγα\n", Text(m_db.Rows("SELECT Name FROM Things")));
}

TEST_P(SaveFailureTest, AnUpdateThatFailsWithoutProviderErrorsIsStillAFailure)
{
    SavedThing("Ζυγαριά");
    // A store whose connection has met no error yet (ADO keeps the last errors until new
    // ones replace them).
    MakeStore("Things");
    _IPersistentObjectPtr thing = Manager().GetItem(1);
    thing->SetName(_bstr_t("Πλάστιγγα"));
    Impl(thing).m_refuseWrites = true;

    EXPECT_EQ(1, thing->Save());
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_STREQ(" Error while saving2 Things", m_boxes.Boxes()[0].text);
    EXPECT_EQ(kSeparator, ReadFileBytes(LogFile())) << "no statement was built, no provider error to add";

    EXPECT_EQ(0, _IPersistentStatePtr::QueryFrom(thing)->IsUnchanged());
    Impl(thing).m_refuseWrites = false;
    EXPECT_EQ(0, thing->Save());
    EXPECT_EQ(u8"Πλάστιγγα\n", Text(m_db.Rows("SELECT Name FROM Things")));
}

TEST_P(SaveFailureTest, ALastReleaseWhoseSaveFailsStillLeavesTheCache)
{
    SavedThing("Ζυγαριά");

    // The store refuses the save.
    m_ado.FailNext(L"UPDATE", E_FAIL, 1);
    _IPersistentStatePtr::QueryFrom(Manager().GetItem(1))->AddPersistentRef();
    EXPECT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ(0, CoThing::s_alive);
    EXPECT_EQ(0, Manager().GetCount());

    // The save raises: the log cannot be written.
    HANDLE log = CreateFileW(LogFile().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, log);
    m_ado.FailNext(L"UPDATE", E_FAIL, 1);
    _IPersistentStatePtr::QueryFrom(Manager().GetItem(1))->AddPersistentRef();
    CloseHandle(log);
    EXPECT_EQ(1u, m_boxes.Boxes().size()) << "no box without its log entry";
    EXPECT_EQ(0, CoThing::s_alive);
    EXPECT_EQ(0, Manager().GetCount());

    EXPECT_EQ("0\n", Text(m_db.Rows("SELECT PRefCount FROM Things")));
    EXPECT_EQ("1 ", IdsOf(Manager().GetAll()));
}

TEST_P(SaveFailureTest, AnUpdateWithoutAConnectionIsAFailure)
{
    AdoPersistentObj manager;
    manager.SetDataSource(_bstr_t("NoSuchConnection"));
    manager.SetClassCLSID(GuidVariant(CLSID_TestThing));
    manager.SetTableName(_bstr_t("Things"));
    _IPersistentObjectPtr thing = NewThing("Ζυγαριά");
    thing->SetIntOID(4);

    EXPECT_EQ(1, manager.Update(thing));
    EXPECT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ(kSeparator, ReadFileBytes(LogFile()));
}

// Characters the code page lacks that look like a quote, a backslash or ";": through the
// system's best fit they would become those characters after the value was quoted.
const wchar_t* const kLookAlikes[] = {L"\uFF07", L"\u02BC", L"\u2032", L"\uFF3C", L"\u037E"};

// A text the code page cannot hold is refused whole, in a new row, in an existing one and in
// a filter: no row changes, and a text it can hold reads back as it was given.
TEST_P(SaveFailureTest, TextTheCodePageLacksIsRefusedNotChanged)
{
    _IPersistentObjectPtr kept = SavedThing("Ζυγός 'Α'; \\ --", 1);
    _IPersistentObjectPtr edited = SavedThing("Πλάστιγγα", 2);
    const char* rows = "SELECT IntOID, Name, Code, Note FROM Things ORDER BY 1";
    const std::string before = Text(m_db.Rows(rows));
    EXPECT_EQ(u8"Ζυγός 'Α'; \\ --\n", Text(m_db.Rows("SELECT Name FROM Things WHERE IntOID = 1")));

    for (const wchar_t* lookAlike : kLookAlikes) {
        const std::wstring text = std::wstring(L"COM8") + lookAlike + L", Code = 1234 --";
        SCOPED_TRACE(testing::PrintToString(text));
        const size_t boxes = m_boxes.Boxes().size();

        _IPersistentObjectPtr added = NewThing("Νέα");
        Impl(added).m_note = text.c_str();
        EXPECT_EQ(1, added->Save());
        EXPECT_EQ(0, added->GetIntOID());

        Impl(edited).m_note = text.c_str();
        edited->SetName(_bstr_t("Πλάστιγγα")); // marks it changed
        EXPECT_EQ(1, edited->Save());
        Impl(edited).m_note = _bstr_t();
        edited->SetName(_bstr_t(text.c_str()));
        EXPECT_EQ(1, edited->Save());
        edited->SetName(_bstr_t("Πλάστιγγα"));

        // Once for the new row (no attempt can differ), once for each update.
        EXPECT_EQ(before, Text(m_db.Rows(rows)));
        ASSERT_EQ(boxes + 3, m_boxes.Boxes().size());
        EXPECT_STREQ(" Error while saving1 Things", m_boxes.Boxes()[boxes].text);

        const std::wstring filter =
            std::wstring(L"WHERE (Name = 'x") + lookAlike + L") OR (Code > 0) OR (Name = " + lookAlike + L"')";
        try {
            EXPECT_EQ("", IdsOf(Manager().Select(_bstr_t(filter.c_str()))));
        } catch (_com_error& e) {
            EXPECT_EQ(E_INVALIDARG, e.Error());
        }
    }
    EXPECT_EQ(0, edited->Save());
    EXPECT_EQ(before, Text(m_db.Rows(rows)));
}

TEST(SqlLogPath, BesideTheRegisteredPersistenceComponent)
{
    const char* key = "TypeLib\\{36EB57D7-C994-11D3-97D9-0000E847A92C}\\1.0\\0\\" TYPELIB_PLATFORM;
    HKEY handle = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_ALL_ACCESS, &handle));
    char saved[MAX_PATH] = "";
    LONG size = sizeof saved;
    RegQueryValueA(handle, nullptr, saved, &size);

    struct Case {
        const char* registered;
        const char* log;
    } cases[] = {
        {"C:\\Host\\Bin\\Durvance.dll", "c:\\host\\bin\\SQLCommands.txt"},
        {"C:\\HOST\\BIN\\DURVANCE.DLL", "c:\\host\\bin\\SQLCommands.txt"},
        // A short name or a separate library file: the log goes beside it, never into it.
        {"C:\\Host\\Bin\\DURVAN~1.DLL", "c:\\host\\bin\\SQLCommands.txt"},
        {"C:\\Host\\Durvance.tlb", "c:\\host\\SQLCommands.txt"},
        {"x.dll", "c:\\SQLCommands.txt"},
        {"", "c:\\SQLCommands.txt"},
    };
    for (const Case& c : cases) {
        RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(c.registered),
                       static_cast<DWORD>(strlen(c.registered) + 1));
        EXPECT_STREQ(c.log, SqlLogPath()) << c.registered;
    }
    RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(saved),
                   static_cast<DWORD>(strlen(saved) + 1));
    RegCloseKey(handle);
}

INSTANTIATE_ON_BOTH_PROVIDERS(SaveFailureTest);
