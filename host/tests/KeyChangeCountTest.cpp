// A key's shared change count: what adds to it, in this process or another, is read by every
// count of the same key, and by no count of another key; the page goes with its last holder.
#include "KeyChangeCount.h"
#include "ChildProcess.h"
#include <cstdlib>
#include <string>
#include <gtest/gtest.h>

using host::KeyChangeCount;

namespace {

const char kChildVariable[] = "KEY_CHANGE_COUNT_CHILD";

// A key of this process's own, so that programs running beside it share none of its counts.
std::wstring OwnKey(const wchar_t* name)
{
    return L"Software\\KeyChangeCountTest\\" + std::to_wstring(GetCurrentProcessId()) + L"\\" + name;
}

TEST(KeyChangeCount, AnAddIsReadByEveryCountOfTheKeyAndNoOther)
{
    const std::wstring key = OwnKey(L"Switches"), other = OwnKey(L"Other");
    KeyChangeCount reader(key.c_str()), beside(other.c_str());
    ASSERT_TRUE(reader.Shared());
    ASSERT_TRUE(beside.Shared());
    const LONG before = reader.Read();

    struct Case {
        const char* writer;
        void (*add)(const std::wstring& key);
    } cases[] = {
        {"this process", [](const std::wstring& k) { KeyChangeCount(k.c_str()).Add(); }},
        {"another process",
         [](const std::wstring& k) {
             testsupport::ExpectChildPassesOneTest("KeyChangeCountChild.*",
                                                   {{kChildVariable, std::string(k.begin(), k.end())}});
         }},
    };
    LONG expected = before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        c.add(key);
        ++expected;
        EXPECT_EQ(expected, reader.Read());
        EXPECT_EQ(0, beside.Read());
    }
}

// Held by none, the page goes: a count taken afterwards starts again, and whoever caches by it
// reads its key anew when it starts.
TEST(KeyChangeCount, StartsAgainOnceNoProcessHoldsIt)
{
    const std::wstring key = OwnKey(L"Dropped");
    {
        KeyChangeCount count(key.c_str());
        count.Add();
        count.Add();
        EXPECT_EQ(2, count.Read());
    }
    EXPECT_EQ(0, KeyChangeCount(key.c_str()).Read());
}

// Run by the test above as a child: adds once to the key it is given.
TEST(KeyChangeCountChild, AddsToTheKeyItIsGiven)
{
    const char* key = std::getenv(kChildVariable);
    if (!key)
        return;
    const std::string narrow(key);
    KeyChangeCount count(std::wstring(narrow.begin(), narrow.end()).c_str());
    ASSERT_TRUE(count.Shared());
    count.Add();
}

} // namespace
