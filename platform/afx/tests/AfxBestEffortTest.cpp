// AfxBestEffort: a framework exception it drops is deleted, not left on the heap.
#include <AfxBestEffort.h>
#include <gtest/gtest.h>

namespace {

// Counts its live instances, so the test can see that AfxBestEffort and AfxBestEffortOr delete the
// heap exception they swallow.
class CountedException : public CException {
public:
    CountedException() { ++live; }
    ~CountedException() override { --live; }
    static int live;
};
int CountedException::live = 0;

int ThrowsFrameworkException() { throw new CountedException; }

} // namespace

TEST(AfxBestEffort, DeletesTheFrameworkExceptionsItDrops)
{
    AfxBestEffort(Dropped::InTeardown, [] { ThrowsFrameworkException(); });
    EXPECT_EQ(0, CountedException::live);
    EXPECT_EQ(-1, AfxBestEffortOr(Dropped::ToResult, -1, [] { return ThrowsFrameworkException(); }));
    EXPECT_EQ(0, CountedException::live);
    // An int is no CException, so this shows that exceptions from outside the framework are
    // swallowed too.
    EXPECT_NO_THROW(AfxBestEffort(Dropped::InTeardown, [] { throw 1; }));
}
