// The shop a test of tills sells into, made anew for each test as the host's set-up makes one,
// with its main database a file or a database of the private server; and how its tills (the
// TillDriver program) are started on it.
#pragma once
#include "DemoShop.h"
#include "TilloraTestSupport.h"

#include <ChildProcess.h>
#include <ServerDatabase.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tills_test {

using namespace tillora_test;

// Each sale: a coffee and a priced product of the demo shop, scanned by their codes.
constexpr wchar_t kCodes[] = L"101,402";
constexpr long kLinesPerSale = 2;

using testsupport::Provider;
using testsupport::ServerDatabase;

class TillsTest : public ::testing::Test {
protected:
    // The kind of database the test's shop keeps its main database in.
    virtual Provider ShopProvider() const = 0;

    // A shop of its own for each test, made as the host's set-up makes one: both modules' set-up,
    // then the demo catalogue. Its main database is a file in the test's folder, or a database
    // of its own on the private server (whose shop then prints into the test's folder).
    void SetUp() override
    {
        m_folder = NewFolder("TilloraTills");
        std::string main = m_folder, type = "ACCESS";
        if (ShopProvider() == Provider::Server) {
            std::string why;
            if (!ServerDatabase::Available(&why))
                GTEST_SKIP() << why;
            m_server.reset(new ServerDatabase("tills"));
            main = Utf8(m_server->Location());
            type = "MSSQL";
            m_dataFolder.reset(new testsupport::TextValue(L"Software\\ToskelSoftware\\Parvanel\\Host", L"DataFolder",
                                                          Wide(m_folder)));
        }
        m_shop = Wide(main);
        ASSERT_EQ(0, CreateDatabase(main.c_str(), m_folder.c_str(), type.c_str()));
        ASSERT_EQ(0, testsupport::CallCreateDatabase("Pondera.dll", main.c_str(), m_folder.c_str(), type.c_str()));
        ASSERT_TRUE(demoshop::Seed());
    }

    const char* Where() const { return ShopProvider() == Provider::Server ? "server" : "file"; }

    std::wstring Command(long till, long sales, const std::wstring& more) const
    {
        return L"\"" + testsupport::BesideThisProgram(L"TillDriver.exe") + L"\" \"" + m_shop + L"\" --till " +
               std::to_wstring(till) + L" --sales " + std::to_wstring(sales) + L" --codes " + kCodes + more;
    }

    // The tills write no host journal: this program's would take every till's calls.
    static std::vector<std::pair<std::wstring, std::wstring>> Environment()
    {
        return {{L"PARVANEL_HOST_JOURNAL", L""}};
    }

    // A till that sells `sales` sales alone, to its end.
    testsupport::ChildResult Sell(long till, long sales, const std::wstring& more = L"") const
    {
        testsupport::ChildResult run = testsupport::RunChild(Command(till, sales, more), Environment(), true);
        std::cout << "---- till " << till << " (exit " << run.exitCode << ")\n" << run.output << std::flush;
        return run;
    }

    std::string m_folder;
    std::unique_ptr<ServerDatabase> m_server;
    std::unique_ptr<testsupport::TextValue> m_dataFolder;
    std::wstring m_shop;  // what the tills are given: the folder, or the server location
};

} // namespace tills_test
