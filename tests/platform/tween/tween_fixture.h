// Fixture of the tween tests: a scene with one object, and comparisons of engine vectors.
#pragma once

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/game_object.h"
#include "platform/tween/tween_engine.h"
#include "scene_fixture.h"

class TweenFixture : public SceneFixture {
protected:
    /// The object most tests animate, at the origin of the scene root.
    platform::GameObject* box = nullptr;

    platform::TweenEngine& Tweens() { return engine.Tweens(); }

    void SetUp() override {
        Build([this](platform::Scene& scene) { box = &scene.CreateObject("Box"); });
    }
};

/// Whether `actual` lies within `tolerance` of `expected` on every component.
template <int N>
::testing::AssertionResult Near(const glm::vec<N, float>& actual,
                                const glm::vec<N, float>& expected, float tolerance = 1e-4f) {
    for (int i = 0; i < N; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            std::ostringstream message;
            message << "component " << i << " is " << actual[i] << ", expected " << expected[i];
            return ::testing::AssertionFailure() << message.str();
        }
    return ::testing::AssertionSuccess();
}

/// Whether two rotations turn things the same way (either sign of the quaternion).
inline ::testing::AssertionResult SameRotation(const platform::Quat& actual,
                                               const platform::Quat& expected,
                                               float tolerance = 1e-4f) {
    const float dot = std::abs(glm::dot(actual, expected));
    if (dot >= 1.0f - tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rotations differ by " << glm::degrees(2.0f * std::acos(std::min(dot, 1.0f)))
           << " degrees";
}
