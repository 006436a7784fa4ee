// The test journal: off unless asked for, then one line per call with failures explained.
#include "HostError.h"
#include "ChildProcess.h"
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

namespace {

std::string FileText(const std::wstring& path)
{
    std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The journal switch is read once per process, at its first host call: each case runs this
// program again with the environment it starts with.
std::wstring RunChildren(const std::wstring& journal)
{
    DWORD code = 0;
    std::vector<std::pair<std::wstring, std::wstring>> environment = {{L"HOST_JOURNAL_CHILD", L"1"}};
    if (!journal.empty())
        environment.emplace_back(L"PARVANEL_HOST_JOURNAL", journal);
    const std::wstring out = RunProgram(L"\"" + testsupport::BesideThisProgram(L"host_component_tests.exe") +
                                            L"\" --gtest_filter=JournalChild.*",
                                        &code, environment);
    EXPECT_EQ(0u, code) << std::string(out.begin(), out.end());
    return out;
}

bool InChild()
{
    return GetEnvironmentVariableW(L"HOST_JOURNAL_CHILD", nullptr, 0) != 0;
}

} // namespace

TEST(Journal, RecordsEachCallAndWhyOneFailedOnlyWhenAskedTo)
{
    TempFolder folder;
    const std::wstring path = folder.Path() + L"\\journal.txt";
    RunChildren(L"");
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str())) << "no journal asked for";

    const std::wstring out = RunChildren(path);
    EXPECT_NE(std::wstring::npos, out.find(L"[  PASSED  ] 2 tests")) << std::string(out.begin(), out.end());
    // The calls of the first child test; the second one's lines were dropped for want of memory.
    EXPECT_EQ(FileText(path), "FieldBag::SetField -> 0x00000000\r\n"
                              "FieldBag::BuildStatement -> 0x80070057 The statement kind is 1 (insert) or 2 (update)\r\n"
                              "FieldBag::SetField -> 0x00000000\r\n");
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((path + L".later").c_str()));
}

// Run by the test above, with and without a journal.
TEST(JournalChild, RecordsTheCallsOfTheProcess)
{
    if (!InChild())
        GTEST_SKIP() << "run by Journal.RecordsEachCallAndWhyOneFailedOnlyWhenAskedTo";
    _IFieldBagSqlPtr bag(CLSID_FieldBag, nullptr, CLSCTX_ALL);
    bag->SetField(L"Name", L"x");
    FailureOf([&] { bag->BuildStatement(9, L"ACCESS"); });
    // Read once: a journal named later is not used; the calls go on into the first one.
    wchar_t first[MAX_PATH] = L"";
    GetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", first, MAX_PATH);
    if (*first)
        SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", (std::wstring(first) + L".later").c_str());
    bag->SetField(L"After", L"x");
}

// Out of memory, reporting a failure must not need memory: ComCall still returns the failure
// (with the journal on, whose lines are then dropped) instead of ending the process.
TEST(JournalChild, ComCallReportsFailuresWhenNoMemoryIsLeft)
{
    if (!InChild())
        GTEST_SKIP() << "run by Journal.RecordsEachCallAndWhyOneFailedOnlyWhenAskedTo";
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
    for (const Case& c : cases) {
        g_outOfMemory = true;
        const HRESULT hr = host::ComCall(host::MethodName(L"Test", L"::", L"Method").c_str(),
                                         IID__IFieldBag, [&] { c.raise(standard, com); });
        g_outOfMemory = false;
        EXPECT_EQ(c.expected, hr) << c.what;
    }
}
