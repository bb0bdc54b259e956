// GoogleTest and GoogleMock run: one expectation that holds, one mock call that is checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
struct Clock {
    virtual ~Clock() = default;
    virtual int now() = 0;
};
struct MockClock : Clock {
    MOCK_METHOD(int, now, (), (override));
};
}  // namespace

TEST(WebDeps, MockIsCalled) {
    MockClock clock;
    EXPECT_CALL(clock, now()).WillOnce(::testing::Return(42));
    EXPECT_EQ(clock.now(), 42);
}

TEST(WebDeps, FailureIsReported) {
    // Run only when asked: it must fail, which shows that failures reach the exit code.
    if (!::testing::GTEST_FLAG(also_run_disabled_tests)) GTEST_SKIP();
    EXPECT_EQ(1 + 1, 3);
}
