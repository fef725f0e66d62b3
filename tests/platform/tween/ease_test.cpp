// Easing curves at their key points.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/ease.h"

namespace {

using platform::Ease;
using platform::EaseValue;

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

class EaseAtKeyPoints : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseAtKeyPoints, MatchesTheCurve) {
    const EasePoint& point = GetParam();
    EXPECT_NEAR(EaseValue(point.ease, point.t), point.expected, 1e-5f);
}

// Each curve is pinned at 0 and 1 and, where it bends, at the middle. InSine gives 1 - cos(45°),
// about 0.2929, OutSine gives sin(45°), about 0.7071, and OutQuad gives 1 - 0.5 * 0.5 = 0.75.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseAtKeyPoints,
    ::testing::Values(EasePoint{Ease::Linear, 0.0f, 0.0f}, EasePoint{Ease::Linear, 0.25f, 0.25f},
                      EasePoint{Ease::Linear, 1.0f, 1.0f}, EasePoint{Ease::InSine, 0.0f, 0.0f},
                      EasePoint{Ease::InSine, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
                      EasePoint{Ease::InSine, 1.0f, 1.0f}, EasePoint{Ease::OutSine, 0.0f, 0.0f},
                      EasePoint{Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
                      EasePoint{Ease::OutSine, 1.0f, 1.0f}, EasePoint{Ease::OutQuad, 0.0f, 0.0f},
                      EasePoint{Ease::OutQuad, 0.5f, 0.75f}, EasePoint{Ease::OutQuad, 1.0f, 1.0f},
                      EasePoint{Ease::OutBack, 0.0f, 0.0f},
                      // Past the end before settling: 1 + 0.125 * (2.70158 * -0.5 + 1.70158).
                      EasePoint{Ease::OutBack, 0.5f, 1.0876975f},
                      EasePoint{Ease::OutBack, 1.0f, 1.0f}));

// At 0.3 a straight line gives 0.3, while InSine gives about 0.109 and OutSine about 0.454.
TEST(Ease, InSineIsSlowFirstAndOutSineFastFirst) {
    EXPECT_LT(EaseValue(Ease::InSine, 0.3f), 0.3f);
    EXPECT_GT(EaseValue(Ease::OutSine, 0.3f), 0.3f);
}

TEST(Ease, OutBackOvershootsByAboutTenPercent) {
    float peak = 0.0f;
    // With u = t - 1 the curve is 1 + 2.70158u³ + 1.70158u², highest at u of about -0.42, so near
    // t = 0.58, where it reaches about 1.1. The curve is flat there, so steps of 0.001 miss the
    // top by far less than the tolerance.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 0.005f);
}

}  // namespace
