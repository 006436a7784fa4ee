// BestEffort drops what its form names and nothing else: every failure by default, only the
// named kind otherwise; the Or form answers its fallback only for a step that failed.
#include <BestEffort.h>
#include <comdef.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const auto kNothing = [] {};
static_assert(noexcept(BestEffort(Dropped::InTeardown, kNothing)), "dropping every failure never throws");
static_assert(!noexcept(BestEffort<_com_error>(Dropped::Optional, kNothing)), "other failures go on");

int Throws() { throw std::runtime_error("not a COM failure"); }
int FailsCom()
{
    _com_issue_error(E_FAIL);
    return 0;
}

} // namespace

TEST(BestEffort, DropsEveryFailureByDefault)
{
    EXPECT_NO_THROW(BestEffort(Dropped::InTeardown, [] { Throws(); }));
    EXPECT_NO_THROW(BestEffort(Dropped::InTeardown, [] { FailsCom(); }));
}

TEST(BestEffort, DropsOnlyTheNamedKind)
{
    EXPECT_NO_THROW(BestEffort<_com_error>(Dropped::Optional, [] { FailsCom(); }));
    EXPECT_THROW(BestEffort<_com_error>(Dropped::Optional, [] { Throws(); }), std::runtime_error);
}

TEST(BestEffort, OrGivesTheResultOrTheFallback)
{
    EXPECT_EQ(7, BestEffortOr(Dropped::ToResult, -1, [] { return 7; }));
    EXPECT_EQ(-1, BestEffortOr(Dropped::ToResult, -1, [] { return Throws(); }));
    EXPECT_EQ(-1, BestEffortOr<_com_error>(Dropped::ToResult, -1, [] { return FailsCom(); }));
    EXPECT_THROW(BestEffortOr<_com_error>(Dropped::ToResult, -1, [] { return Throws(); }), std::runtime_error);
}
