// What the tests of the sales floor's stand-ins share: a fresh main database for the shop
// ("Quelbrook" registered for the test's span, as a file in a temporary folder or, as the
// server kind, as a database of the private server, whose shop files then go to the same
// temporary folder as the host's data folder), the test switches cleared before and after, new
// host objects by CLSID, failures read back as HRESULT and text, and the output of the host's
// tools.
#pragma once
#include "HostTestSupport.h"
#include "NewObject.h"
#include "ServerDatabase.h"
#include <windows.h>
#include <comdef.h>
#include <Barcode_ptr.h>
#include <Devices_ptr.h>
#include <Retail_ptr.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace salestest {

typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> UnknownHolder;

// A test with its own shop: the main database in a fresh folder (or on the server: the
// parameter), no switches set, nothing on the scale; everything put back afterwards. Fixtures
// run on both with INSTANTIATE_ON_BOTH_PROVIDERS; without a server the server runs are skipped.
class ShopTest : public ::testing::TestWithParam<testsupport::Provider> {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::wstring& Folder() const { return m_folder.Path(); }

    // Sets a test switch (ShopSwitches.h) for the rest of the test.
    static void SetSwitch(const wchar_t* name, DWORD value);

private:
    hosttest::TempFolder m_folder;
    std::unique_ptr<testsupport::ServerDatabase> m_server;
    bool m_hadConnection = false;
    std::wstring m_location, m_type;
    std::unique_ptr<hosttest::DataFolderOverride> m_dataFolder;
};

using testsupport::New;
using hosttest::Failure;
using hosttest::FailureOf;
using hosttest::Text;

// Runs a program beside the test program; its standard output from UTF-8, lines ending in LF.
std::wstring RunTool(const std::wstring& nameAndArguments, DWORD* exitCode = nullptr);
// The files of a folder matching a pattern ("*.txt"), their contents from UTF-8.
std::vector<std::wstring> FileTexts(const std::wstring& folder, const wchar_t* pattern);

// True when both point to the same COM object.
bool SameComObject(IUnknown* a, IUnknown* b);

// A new line of a product-less sale: quantity x net price at a VAT rate.
_IReceiptLineObjectPtr MakeLine(const wchar_t* name, double quantity, double price, double vatRate);

// What the shop's main database holds, read on a connection of its own (so committed rows
// only): the counts a sale changes, the issued numbers in order and the series' counters.
struct StoredShop {
    long receipts = 0, receiptLines = 0;   // lines of receipts (not of documents)
    long documents = 0, documentLines = 0;
    long usedIds = 0;                      // rows of UsedIDs
    long counters = 0;                     // the sum of the series' counters
    long reprints = 0;                     // documents marked for reprinting
    std::vector<long> numbers;             // of the documents, in the order they were stored
    static StoredShop Read();
};
bool operator==(const StoredShop& a, const StoredShop& b);
std::ostream& operator<<(std::ostream& out, const StoredShop& s);

} // namespace salestest
