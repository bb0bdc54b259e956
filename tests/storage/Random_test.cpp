// Uniform random numbers: ranges as stated, the same sequence for the same seed on every library.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>

#include "platform/storage/Random.h"

using namespace arbook;

TEST(Random, TheEngineIsTheStandardMersenneTwister) {
    // The standard fixes the 10000th output of a default-seeded mt19937.
    Random r;
    // Discards 9999 outputs, so the next one is the 10000th. This also fixes that a Random made
    // without a seed starts like a default mt19937.
    for (int i = 0; i < 9999; ++i) r.next();
    EXPECT_EQ(r.next(), 4123659995u);
}

TEST(Random, RangesAreDrawnTheSameWayOnEveryLibrary) {
    // The first output of mt19937 seeded with 5489 is 3499211612; these follow from it by the
    // reductions in Random.cpp, not from any library's distribution.
    Random r;
    EXPECT_EQ(r.uniformInt(0, 10), 2);  // 3499211612 % 10
    r.seed(5489u);
    // The closed full range has 2^32 values, one more than 32 bits can hold as a width, so the
    // output is used whole: -2147483648 + 3499211612 = 1351727964. The LL keeps the sum from
    // overflowing an int.
    EXPECT_EQ(r.uniformIntClosed(INT_MIN, INT_MAX), INT_MIN + 3499211612LL);
    r.seed(5489u);
    // Dividing by 4294967295, the largest output, makes 1.0 itself reachable. Here the result is
    // about 0.8147.
    EXPECT_FLOAT_EQ(r.uniformFloat(0.0f, 1.0f), static_cast<float>(3499211612.0 / 4294967295.0));
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    for (std::uint32_t seed : {0u, 1u, 42u, 0xffffffffu}) {
        SCOPED_TRACE(seed);
        Random a(seed), b(seed);
        // The three kinds of draw take turns, so a kind that used up the engine differently in one
        // object would throw off the draws after it.
        for (int i = 0; i < 500; ++i) {
            ASSERT_EQ(a.uniformInt(-1000, 1000), b.uniformInt(-1000, 1000));
            ASSERT_EQ(a.uniformFloat(-2.0f, 2.0f), b.uniformFloat(-2.0f, 2.0f));
            ASSERT_EQ(a.uniformIntClosed(1, 6), b.uniformIntClosed(1, 6));
        }
    }
    Random a(1), b(2);
    int same = 0;
    // Counts equal pairs, each match adding 1. With a million possible values even one match in
    // 100 pairs is unlikely, so a limit of 5 leaves ample room.
    for (int i = 0; i < 100; ++i) same += a.uniformInt(0, 1000000) == b.uniformInt(0, 1000000);
    EXPECT_LT(same, 5) << "different seeds give different sequences";
}

TEST(Random, ReseedingStartsTheSequenceAgain) {
    Random r(7);
    std::array<int, 20> first{};
    for (int& v : first) v = r.uniformInt(0, 100);
    // Twenty draws were made before this, so the sequence repeats only if the seed resets the
    // engine fully.
    r.seed(7);
    for (int v : first) EXPECT_EQ(r.uniformInt(0, 100), v);
}

// The upper bound is left out after the bounds have been put in order: (6, 0) gives 0 to 5, so the
// 6 is excluded although it came first. Equal bounds would leave an empty range, and give that
// bound instead.
TEST(Random, IntegersLieInTheHalfOpenRange) {
    const struct {
        const char* name;
        int min, max;
        int lo, hi;  // every result lies in [lo, hi]
        bool everyValue;  // and each of lo..hi comes up
    } cases[] = {
        {"die faces 0..5", 0, 6, 0, 5, true},
        {"around zero", -3, 3, -3, 2, true},
        {"wrong order is swapped", 6, 0, 0, 5, true},
        {"equal bounds give min", 4, 4, 4, 4, true},
        {"width one", 9, 10, 9, 9, true},
        {"up to INT_MAX", INT_MAX - 3, INT_MAX, INT_MAX - 3, INT_MAX - 1, true},
        {"from INT_MIN", INT_MIN, INT_MIN + 2, INT_MIN, INT_MIN + 1, true},
        {"the whole int range", INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1, false},
        {"whole range swapped", INT_MAX, INT_MIN, INT_MIN, INT_MAX - 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Random r(12345);
        std::set<int> seen;
        // The ranges that must show every value have at most six, so 2000 draws miss one only with
        // a vanishing chance, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 2000; ++i) {
            const int v = r.uniformInt(c.min, c.max);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        if (c.everyValue) {
            EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.hi) - c.lo + 1);
        } else {
            // Among some four billion values, 2000 draws hardly ever repeat. Many repeats would
            // mean that the width had overflowed and the range had shrunk.
            EXPECT_GT(seen.size(), 1900u);
        }
    }
}

// Unlike uniformInt, both bounds can be drawn, so this is the call that can return INT_MAX.
// Swapped bounds give the same range.
TEST(Random, ClosedIntegersReachBothEnds) {
    const struct {
        int min, max, lo, hi;
    } cases[] = {{1, 6, 1, 6}, {6, 1, 1, 6}, {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX}, {5, 5, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min);
        Random r(99);
        std::set<int> seen;
        for (int i = 0; i < 1000; ++i) {
            const int v = r.uniformIntClosed(c.min, c.max);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        // The set is ordered, so its first and last elements are the smallest and largest values
        // drawn.
        EXPECT_EQ(*seen.begin(), c.lo);
        EXPECT_EQ(*seen.rbegin(), c.hi);
    }
}

TEST(Random, IntegersAreSpreadEvenly) {
    Random r(2024);
    std::array<int, 10> counts{};
    for (int i = 0; i < 20000; ++i) ++counts[static_cast<std::size_t>(r.uniformInt(0, 10))];
    for (int c : counts) {
        // About 2000 draws are expected for each value, with a standard deviation near 42. The
        // limits lie 300 away, so they catch a real bias and not ordinary scatter.
        EXPECT_GT(c, 1700);
        EXPECT_LT(c, 2300);
    }
}

TEST(Random, FloatsLieInTheClosedRange) {
    // No float lies between 1 and this one, so each draw in that range must round to one of the
    // two ends.
    const float justAboveOne = std::nextafter(1.0f, 2.0f);
    const struct {
        const char* name;
        float min, max, lo, hi;
        bool bothEnds;  // the range is so narrow that both ends must come up
    } cases[] = {
        {"unit", 0.0f, 1.0f, 0.0f, 1.0f, false},
        {"torque bounds", -2.5f, 2.5f, -2.5f, 2.5f, false},
        {"wrong order is swapped", 3.0f, 1.0f, 1.0f, 3.0f, false},
        {"equal bounds", 2.0f, 2.0f, 2.0f, 2.0f, true},
        {"two neighbouring floats", 1.0f, justAboveOne, 1.0f, justAboveOne, true},
        {"the widest range", -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Random r(777);
        std::set<float> seen;
        for (int i = 0; i < 2000; ++i) {
            const float v = r.uniformFloat(c.min, c.max);
            // For the widest range, max - min exceeds FLT_MAX and would be infinite as a float, so
            // the width needs a wider type; an infinity or NaN from it would show here.
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        if (c.bothEnds) {
            EXPECT_EQ(*seen.begin(), c.lo);
            EXPECT_EQ(*seen.rbegin(), c.hi);
        } else {
            // Rounding to float may make some draws equal, so only half of the 2000 must differ.
            EXPECT_GT(seen.size(), 1000u);
        }
    }
}
