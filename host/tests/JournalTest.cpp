// The test journal: off unless asked for, then one line per call with failures explained.
#include "HostError.h"
#include "HostTestSupport.h"
#include <Durvance_ptr.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <sstream>
#include <stdexcept>

using namespace hosttest;

namespace {
bool g_outOfMemory = false; // every operator new of the program fails while set
}

void* operator new(std::size_t size)
{
    void* p = g_outOfMemory ? nullptr : std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

// Out of memory, reporting a failure must not need memory: ComCall still returns the failure
// (with the journal on, whose lines are then dropped) instead of ending the process.
TEST(ComCall, ReportsFailuresWhenNoMemoryIsLeft)
{
    TempFolder folder;
    const std::wstring path = folder.Path() + L"\\journal.txt";
    const std::runtime_error standard("the disk is full");
    const _com_error com(E_INVALIDARG);
    struct Case {
        const char* what;
        HRESULT expected;
        void (*raise)(const std::runtime_error&, const _com_error&);
    } cases[] = {
        {"bad_alloc", E_OUTOFMEMORY, [](const std::runtime_error&, const _com_error&) { throw std::bad_alloc(); }},
        {"std::exception", E_FAIL, [](const std::runtime_error& e, const _com_error&) { throw e; }},
        {"_com_error", E_INVALIDARG, [](const std::runtime_error&, const _com_error& e) { throw e; }},
        {"anything else", E_UNEXPECTED, [](const std::runtime_error&, const _com_error&) { throw 42; }},
    };
    SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", path.c_str());
    for (const Case& c : cases) {
        g_outOfMemory = true;
        const HRESULT hr = host::ComCall(host::MethodName(L"Test", L"::", L"Method").c_str(),
                                         IID__IFieldBag, [&] { c.raise(standard, com); });
        g_outOfMemory = false;
        EXPECT_EQ(c.expected, hr) << c.what;
    }
    SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", nullptr);
}
