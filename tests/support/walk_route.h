// A walk round the level's start area, steered frame by frame: a few steps south, then a circle
// of radius 2.2 round (0, -3) that keeps clear of the deposits ahead and of the machines' drop
// zones on either side, so nothing but walking happens on it. The level benchmark and the
// steady-frame test steer the character along it through the joystick.
#pragma once

#include <cmath>

#include "platform/core/math.h"

namespace test_support {

/// The steering direction for frame `frame` of the walk (screen axes: x to the right, y up,
/// which is world +X and +Z), for frames of `frameSeconds`, from a start at the world origin at
/// the walking speed of 3.5 units per second.
inline platform::Vec2 WalkRouteDirection(long long frame, float frameSeconds) {
    constexpr double kSpeed = 3.5;
    constexpr double kLeadIn = 0.8;
    constexpr double kRadius = 2.2;
    const double walked = static_cast<double>(frame) * frameSeconds * kSpeed;
    if (walked < kLeadIn) return {0.0f, -1.0f};
    // Heading left at the circle's top, the circle bends back south towards the camera.
    const double heading = 3.14159265358979 + (walked - kLeadIn) / kRadius;
    return {static_cast<float>(std::cos(heading)), static_cast<float>(std::sin(heading))};
}

}  // namespace test_support
