// The shop fixture's set-up and tear-down on either provider, the test switches, the host's
// tools run as children, the files they write, and the shop's stored state read back whole.
#include "SalesTestSupport.h"
#include "ChildProcess.h"
#include "DataConnections.h"
#include "HostSettings.h"
#include "HostDatabase.h"
#include "KeyChangeCount.h"
#include <shellapi.h>
#include <cstdio>
#include <ostream>

namespace salestest {

namespace {

// Gives each test a shop registered under one fixed name and undoes that afterwards. SetUp
// remembers a registration already under that name, registers a fresh shop and clears the switches
// and devices; TearDown clears them again and puts the remembered registration back.
// StoredShop::Read opens the database by the same name, so it reads whichever provider SetUp
// chose.
const wchar_t kShop[] = L"Quelbrook";
const wchar_t kSwitches[] = L"Software\\ToskelSoftware\\Parvanel\\Switches";
const wchar_t kDevices[] = L"Software\\ToskelSoftware\\Parvanel\\Devices";

// No switch set; the shop's objects of every process see it at their next call.
void ClearSwitches()
{
    host::DeleteKeyTree(HKEY_CURRENT_USER, kSwitches);
    host::KeyChangeCount(kSwitches).Add();
}

} // namespace

void ShopTest::SetUp()
{
    // Read before Register below takes over the name: TearDown has only these fields from which to
    // restore an earlier registration.
    if (host::DataConnections::Exists(kShop)) {
        host::DataConnection c = host::DataConnections::Find(kShop);
        m_hadConnection = true;
        m_location = c.location;
        m_type = c.type;
    }
    host::DataConnection c;
    c.name = kShop;
    c.location = Folder() + L"\\";
    c.type = L"ACCESS";
    if (GetParam() == testsupport::Provider::Server) {
        std::string why;
        // GTEST_SKIP returns from SetUp, but the framework still runs TearDown, which then meets a
        // null m_dataFolder and a name this test did not register.
        if (!testsupport::ServerDatabase::Available(&why))
            GTEST_SKIP() << why;
        m_server = std::make_unique<testsupport::ServerDatabase>("shop");
        c.location = m_server->Location();
        c.type = L"MSSQL";
        // A shop on a server keeps its printed files in the host's data folder.
        m_dataFolder = std::make_unique<hosttest::DataFolderOverride>(Folder());
    }
    host::DataConnections::Register(c);
    ClearSwitches();
    host::DeleteKeyTree(HKEY_CURRENT_USER, kDevices);
}

void ShopTest::TearDown()
{
    m_dataFolder.reset();
    ClearSwitches();
    host::DeleteKeyTree(HKEY_CURRENT_USER, kDevices);
    try {
        host::DataConnections::Remove(kShop);
        if (m_hadConnection) {
            host::DataConnection c;
            c.name = kShop;
            c.location = m_location;
            c.type = m_type;
            host::DataConnections::Register(c);
        }
    } catch (...) {
    }
    // Asks COM to unload DLLs no longer in use while the folder still exists: m_folder is declared
    // first, so it is destroyed last, after m_dataFolder and m_server.
    CoFreeUnusedLibraries(); // the folder goes with the fixture (TempFolder)
}

void ShopTest::SetSwitch(const wchar_t* name, DWORD value)
{
    host::RegKey key;
    key.Create(HKEY_CURRENT_USER, kSwitches);
    key.WriteDword(name, value);
    key.Close();
    // Raised only once the value is written and the key closed, so that a reader prompted by the
    // new count finds the new value.
    host::KeyChangeCount(kSwitches).Add();
}

std::wstring RunTool(const std::wstring& nameAndArguments, DWORD* exitCode)
{
    size_t space = nameAndArguments.find(L' ');
    std::wstring name = nameAndArguments.substr(0, space);
    // The arguments keep their leading space, which parts them from the quoted path: "Tool.exe a
    // b" gives the name "Tool.exe" and the arguments " a b".
    std::wstring args = space == std::wstring::npos ? L"" : nameAndArguments.substr(space);
    return hosttest::RunProgram(L"\"" + testsupport::BesideThisProgram(name.c_str()) + L"\"" + args, exitCode);
}

std::vector<std::wstring> FileTexts(const std::wstring& folder, const wchar_t* pattern)
{
    std::vector<std::wstring> texts;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return texts;
    do {
        // A file that cannot be opened is left out; continue in a do loop goes to its condition,
        // so the search still moves on.
        FILE* f = _wfopen((folder + L"\\" + found.cFileName).c_str(), L"rb");
        if (!f)
            continue;
        std::string bytes;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        fclose(f);
        texts.push_back(hosttest::LinesFromUtf8(bytes));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return texts;
}

bool SameComObject(IUnknown* a, IUnknown* b)
{
    // COM promises one fixed IUnknown pointer per object, while its other interfaces may have
    // other addresses, so only these are compared. Two nulls count as the same object.
    IUnknown* ia = nullptr;
    IUnknown* ib = nullptr;
    if (a)
        a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ia));
    if (b)
        b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ib));
    bool same = ia == ib;
    if (ia)
        ia->Release();
    if (ib)
        ib->Release();
    return same;
}

_IReceiptLineObjectPtr MakeLine(const wchar_t* name, double quantity, double price, double vatRate)
{
    auto line = New<_IReceiptLineObjectPtr>(CLSID_ReceiptLine);
    _IPersistentObjectPtr::QueryFrom(line)->SetName(name);
    line->SetQuantity(quantity);
    line->SetPrice(price);
    line->SetVatRate(vatRate);
    line->SetKind(1);
    line->SetGroup(-1);
    return line;
}

namespace {

// The numbers of a query's column; none when the table does not exist yet.
std::vector<long> Numbers(host::HostDatabase& db, const std::wstring& sql)
{
    std::vector<long> values;
    try {
        for (const host::FieldValues& row : db.Query(sql)) {
            _variant_t v(row.ValueAt(0));
            // SUM over a table without rows gives one row holding NULL, which counts as 0 here.
            values.push_back(v.vt == VT_NULL ? 0 : static_cast<long>(v));
        }
    } catch (const _com_error& e) {
        // Only a missing table reads as no values, so a shop that has stored nothing yet compares
        // as zeros; other database errors still reach the test.
        if (!host::IsNoSuchTable(e))
            throw;
    }
    return values;
}

long Number(host::HostDatabase& db, const std::wstring& sql)
{
    std::vector<long> values = Numbers(db, sql);
    return values.empty() ? 0 : values.front();
}

} // namespace

StoredShop StoredShop::Read()
{
    host::HostDatabase db(kShop);
    StoredShop s;
    s.receipts = Number(db, L"SELECT COUNT(*) FROM RetailReceipt");
    s.receiptLines = Number(db, L"SELECT COUNT(*) FROM ReceiptLine WHERE DocumentID = 0");
    s.documents = Number(db, L"SELECT COUNT(*) FROM SalesDocument");
    s.documentLines = Number(db, L"SELECT COUNT(*) FROM ReceiptLine WHERE DocumentID <> 0");
    s.usedIds = Number(db, L"SELECT COUNT(*) FROM UsedIDs");
    s.counters = Number(db, L"SELECT SUM(Counter) FROM DocumentSeries");
    s.reprints = Number(db, L"SELECT COUNT(*) FROM SalesDocument WHERE Reprint <> 0");
    s.numbers = Numbers(db, L"SELECT Number FROM SalesDocument ORDER BY IntOID");
    return s;
}

// A field added to StoredShop must also be added to Read, to this comparison and to the output
// below, or a change in it goes unseen.
bool operator==(const StoredShop& a, const StoredShop& b)
{
    return a.receipts == b.receipts && a.receiptLines == b.receiptLines && a.documents == b.documents &&
           a.documentLines == b.documentLines && a.usedIds == b.usedIds && a.counters == b.counters &&
           a.reprints == b.reprints && a.numbers == b.numbers;
}

std::ostream& operator<<(std::ostream& out, const StoredShop& s)
{
    out << "receipts " << s.receipts << " (lines " << s.receiptLines << "), documents " << s.documents
        << " (lines " << s.documentLines << ", numbers";
    for (long n : s.numbers)
        out << " " << n;
    return out << ", to reprint " << s.reprints << "), ids " << s.usedIds << ", counters " << s.counters;
}

} // namespace salestest
