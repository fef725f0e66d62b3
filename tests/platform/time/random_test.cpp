// The shared random generator: its ranges, and the same numbers from a seed on every standard
// library (the browser build's libc++ and the desktop's libstdc++ alike).
#include "platform/time/time.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

TEST(Random, ASeedGivesTheSameNumbersOnEveryLibrary) {
    // Made once from the default seed; libc++'s own distributions give other numbers.
    platform::Random random;
    std::vector<int> angles;
    for (int i = 0; i < 6; ++i) angles.push_back(random.Range(0, 360));
    EXPECT_EQ(angles, (std::vector<int>{293, 48, 326, 300, 45, 348}));
    const std::vector<float> offsets = {1.24012756f, -0.83689785f, 0.397077799f, -0.575498879f};
    for (const float expected : offsets) EXPECT_EQ(random.Range(-1.5f, 1.5f), expected);
}

#if defined(__GLIBCXX__)
// The desktop's library: the numbers are the ones its distributions give, so a game plays as it
// did before the generator made them itself.
TEST(Random, DealsWhatTheDesktopLibraryDeals) {
    for (const std::uint32_t seed : {1u, 5489u, 77u}) {
        for (const auto& [min, max] : std::vector<std::pair<int, int>>{
                 {0, 360}, {-5, 5}, {0, 1}, {INT_MIN, INT_MAX}, {3, 1000000007}, {-2, INT_MAX}}) {
            platform::Random random(seed);
            std::mt19937 library(seed);
            for (int i = 0; i < 2000; ++i)
                ASSERT_EQ(random.Range(min, max),
                          std::uniform_int_distribution<int>(min, max - 1)(library))
                    << "seed " << seed << ", [" << min << ", " << max << "), draw " << i;
        }
        for (const auto& [min, max] : std::vector<std::pair<float, float>>{
                 {0.0f, 1.0f}, {-1.5f, 1.5f}, {-1e38f, 1e38f}, {100.0f, 100.5f}}) {
            platform::Random random(seed);
            std::mt19937 library(seed);
            for (int i = 0; i < 2000; ++i)
                ASSERT_EQ(random.Range(min, max),
                          std::uniform_real_distribution<float>(
                              min, std::nextafter(max, max + 1.0f))(library))
                    << "seed " << seed << ", [" << min << ", " << max << "], draw " << i;
        }
    }
}
#endif

struct IntRange {
    int min;
    int max;
    /// Every value the range may give, when few enough to list; empty: only the bounds are checked.
    std::set<int> values;
};

class RandomIntRange : public testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, GivesOnlyAndEveryValueOfTheRange) {
    const IntRange range = GetParam();
    platform::Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = random.Range(range.min, range.max);
        seen.insert(value);
        if (range.max > range.min) {
            EXPECT_GE(value, range.min);
            EXPECT_LT(value, range.max);
        }
    }
    if (!range.values.empty()) {
        EXPECT_EQ(seen, range.values);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         testing::Values(IntRange{0, 1, {0}},
                                         IntRange{-3, 3, {-3, -2, -1, 0, 1, 2}},
                                         IntRange{5, 5, {5}}, IntRange{5, 2, {5}},
                                         IntRange{INT_MIN, INT_MAX, {}},
                                         IntRange{INT_MAX - 1, INT_MAX, {INT_MAX - 1}}));

TEST(Random, FloatsStayInsideTheirClosedRange) {
    platform::Random random(11);
    for (const auto& [min, max] : std::vector<std::pair<float, float>>{
             {0.0f, 1.0f}, {-1e-6f, 1e-6f}, {-1e38f, 1e38f}, {100.0f, 100.5f}}) {
        for (int i = 0; i < 1000; ++i) {
            const float value = random.Range(min, max);
            EXPECT_GE(value, min);
            EXPECT_LE(value, max);
        }
    }
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(random.Range(3.0f, 1.0f), 3.0f);
}

}  // namespace
