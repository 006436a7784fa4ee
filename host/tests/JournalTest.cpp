// The test journal: off unless asked for, then one line per call with failures explained.
#include "HostTestSupport.h"
#include <Durvance_ptr.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace hosttest;

TEST(Journal, RecordsEachCallAndWhyOneFailedOnlyWhenAskedTo)
{
    TempFolder folder;
    const std::wstring path = folder.Path() + L"\\journal.txt";
    _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
    bag->SetField(L"Before", L"x"); // not recorded: no journal asked for yet

    SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", path.c_str());
    bag->SetField(L"Name", L"x");
    FailureOf([&] { bag->BuildStatement(9, L"ACCESS"); });
    SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", nullptr);
    bag->SetField(L"After", L"x");

    std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "FieldBag::SetField -> 0x00000000\r\n"
                          "FieldBag::BuildStatement -> 0x80070057 The statement kind is 1 (insert) or 2 (update)\r\n");
}
