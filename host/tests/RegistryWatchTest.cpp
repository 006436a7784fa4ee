// What a registry watch sees: a change under a watched key, by this process or another, and an
// optional key coming; and what it must not take for a change.
#include "RegistryWatch.h"
#include "ChildProcess.h"
#include "HostSettings.h"
#include <functional>
#include <string>
#include <gtest/gtest.h>

using host::RegistryWatch;

namespace {

const DWORD kValuesAndNames = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

class RegistryWatchTest : public ::testing::Test {
protected:
    // A tree of this process's own, so that tests running beside it change nothing in it.
    void SetUp() override
    {
        m_root = L"Software\\RegistryWatchTest\\" + std::to_wstring(GetCurrentProcessId());
        host::DeleteKeyTree(HKEY_CURRENT_USER, m_root);
        for (const wchar_t* key : {L"Watched\\Below", L"Flat\\Below", L"Other"})
            Create(key);
    }
    void TearDown() override { host::DeleteKeyTree(HKEY_CURRENT_USER, m_root); }

    std::wstring Path(const std::wstring& key) const { return key.empty() ? m_root : m_root + L"\\" + key; }

    void Create(const std::wstring& key)
    {
        host::RegKey created;
        ASSERT_TRUE(created.Create(HKEY_CURRENT_USER, Path(key)));
    }

    void SetValue(const std::wstring& key)
    {
        host::RegKey opened;
        ASSERT_TRUE(opened.Open(HKEY_CURRENT_USER, Path(key), true));
        opened.WriteDword(L"Value", 1);
    }

    // The watched keys: two below the root, one missing and optional, the root for names only.
    bool Start(RegistryWatch& watch)
    {
        const std::wstring watched = Path(L"Watched"), flat = Path(L"Flat"), missing = Path(L"Missing");
        return watch.Start({{watched.c_str(), TRUE, kValuesAndNames, false},
                            {flat.c_str(), FALSE, kValuesAndNames, false},
                            {missing.c_str(), TRUE, kValuesAndNames, true},
                            {m_root.c_str(), FALSE, REG_NOTIFY_CHANGE_NAME, false}});
    }

    std::wstring m_root;
};

TEST_F(RegistryWatchTest, SeesTheChangesUnderItsKeysAndNoOthers)
{
    struct Case {
        const char* change;
        std::function<void()> make;
        bool seen;
    } cases[] = {
        {"a value of a watched key", [&] { SetValue(L"Watched"); }, true},
        {"a value below a key watched with its subtree", [&] { SetValue(L"Watched\\Below"); }, true},
        {"a key below it deleted", [&] { RegDeleteKeyW(HKEY_CURRENT_USER, Path(L"Watched\\Below").c_str()); }, true},
        {"the missing key created", [&] { Create(L"Missing"); }, true},
        {"a value set by another process",
         [&] {
             const auto child = testsupport::RunChild(L"reg.exe add HKCU\\" + Path(L"Flat") +
                                                      L" /v Value /t REG_DWORD /d 1 /f");
             ASSERT_EQ(0u, child.exitCode) << child.output;
         },
         true},
        {"a value of a key beside them", [&] { SetValue(L"Other"); }, false},
        {"a value below a key watched without its subtree", [&] { SetValue(L"Flat\\Below"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TearDown();
        SetUp();
        RegistryWatch watch;
        ASSERT_TRUE(Start(watch));
        EXPECT_NE(nullptr, watch.Opened(0));
        EXPECT_EQ(nullptr, watch.Opened(2));    // missing, and optional
        ASSERT_TRUE(watch.Unchanged());
        c.make();
        EXPECT_EQ(!c.seen, watch.Unchanged());
        // Started again, the watch reads the keys as they are now.
        ASSERT_TRUE(Start(watch));
        EXPECT_TRUE(watch.Unchanged());
    }
}

TEST_F(RegistryWatchTest, AMissingKeyThatIsNotOptionalLeavesNoWatch)
{
    RegistryWatch watch;
    ASSERT_TRUE(Start(watch));
    const std::wstring missing = Path(L"Missing"), watched = Path(L"Watched");
    EXPECT_FALSE(watch.Start({{watched.c_str(), TRUE, kValuesAndNames, false},
                              {missing.c_str(), TRUE, kValuesAndNames, false}}));
    EXPECT_FALSE(watch.Unchanged());
    EXPECT_EQ(nullptr, watch.Opened(0));
    SetValue(L"Watched");   // nothing is left that could still be signalled
    EXPECT_FALSE(watch.Unchanged());
}

} // namespace
