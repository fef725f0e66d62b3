// Fitting the shadow map: it covers the ground the camera sees and moves by whole texels.
#include "platform/render/shadow_fit.h"

#include "platform/render/draw_list.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using platform::Mat4;
using platform::Vec2;
using platform::Vec3;
using platform::Vec4;
using platform::ViewData;

ViewData ViewFrom(const Vec3& eye, const Vec3& target) {
    ViewData view;
    view.view = glm::lookAt(eye, target, Vec3(0, 1, 0));
    view.projection = glm::perspective(glm::radians(50.0f), 16.0f / 9.0f, 0.1f, 500.0f);
    view.position = eye;
    return view;
}

/// Where the view ray through the screen point (x, y) in [-1, 1] meets the floor.
Vec3 GroundUnder(const ViewData& view, float x, float y) {
    const Mat4 inverse = glm::inverse(view.projection * view.view);
    const Vec4 nearPoint = inverse * Vec4(x, y, -1, 1), farPoint = inverse * Vec4(x, y, 1, 1);
    const Vec3 from = Vec3(nearPoint) / nearPoint.w, to = Vec3(farPoint) / farPoint.w;
    const Vec3 direction = glm::normalize(to - from);
    return from + direction * (-from.y / direction.y);
}

bool Inside(const Mat4& shadow, const Vec3& point) {
    const Vec4 clip = shadow * Vec4(point, 1.0f);
    const Vec3 ndc = Vec3(clip) / clip.w;
    return std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f && std::abs(ndc.z) <= 1.0f;
}

TEST(ShadowFit, CoversTheVisibleGroundAndWhatStandsOnIt) {
    const platform::ShadowFitSettings settings;
    const Vec3 light = glm::normalize(Vec3(-0.4f, -1.0f, 0.55f));
    for (const Vec3 eye : {Vec3(0, 11, -9), Vec3(30, 20, 5), Vec3(-4, 6, 12)}) {
        const ViewData view = ViewFrom(eye, Vec3(eye.x * 0.5f, 0, eye.z * 0.5f + 3));
        const Mat4 shadow = platform::FitShadowVolume(view, light, settings);
        for (float x = -1.0f; x <= 1.0f; x += 0.25f)
            for (float y = -1.0f; y <= 0.5f; y += 0.25f) {
                const Vec3 ground = GroundUnder(view, x, y);
                if (glm::distance(ground, eye) > settings.maxDistance) continue;
                EXPECT_TRUE(Inside(shadow, ground)) << "ground at " << ground.x << ", " << ground.z;
                EXPECT_TRUE(Inside(shadow, ground + Vec3(0, settings.casterHeight * 0.99f, 0)));
                // Something taller up the light's path, outside the view, still casts into it.
                EXPECT_TRUE(Inside(shadow, ground - light * 20.0f));
            }
    }
}

TEST(ShadowFit, AMovingCameraSlidesTheMapByWholeTexels) {
    platform::ShadowFitSettings settings;
    settings.mapSize = 1024;
    const Vec3 light = glm::normalize(Vec3(-0.4f, -1.0f, 0.55f));
    const Vec3 step(0.0137f, 0.0f, 0.0071f);
    const Mat4 before =
        platform::FitShadowVolume(ViewFrom(Vec3(0, 11, -9), Vec3(0, 0, 0)), light, settings);
    const Mat4 after =
        platform::FitShadowVolume(ViewFrom(Vec3(0, 11, -9) + step, step), light, settings);
    // A fixed point lands on the same place within a texel in both maps.
    const Vec4 a = before * Vec4(1, 0, 2, 1), b = after * Vec4(1, 0, 2, 1);
    ASSERT_NEAR(before[0][0], after[0][0], 1e-7f) << "the map changed size";
    for (int axis = 0; axis < 2; ++axis) {
        const float texels = (a[axis] - b[axis]) * 0.5f * static_cast<float>(settings.mapSize);
        EXPECT_NEAR(texels, std::round(texels), 1e-2f) << "axis " << axis;
    }
}

TEST(ShadowFit, HoldsStillWhileTheCameraWalksWithinAStep) {
    const platform::ShadowFitSettings settings;
    const Vec3 light = glm::normalize(Vec3(-0.4f, -1.0f, 0.55f));
    // A walk of 12 units in steps of 2 cm, as a character walks frame by frame.
    int changes = 0;
    Mat4 last(0.0f);
    for (int i = 0; i <= 600; ++i) {
        const Vec3 target = Vec3(0.012f, 0.0f, 0.016f) * static_cast<float>(i);
        const ViewData view = ViewFrom(target + Vec3(0, 11, -9), target);
        const Mat4 shadow = platform::FitShadowVolume(view, light, settings);
        if (shadow != last) ++changes;
        last = shadow;
        for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 0.5f), Vec2(-1, 0.5f)}) {
            const Vec3 ground = GroundUnder(view, corner.x, corner.y);
            if (glm::distance(ground, view.position) > settings.maxDistance) continue;
            ASSERT_TRUE(Inside(shadow, ground)) << "step " << i;
            ASSERT_TRUE(Inside(shadow, ground + Vec3(0, settings.casterHeight * 0.99f, 0)));
        }
    }
    // The ground seen is some 40 units across, so a step is about 5: a handful of moves, not 600.
    EXPECT_GE(changes, 2);
    EXPECT_LE(changes, 12);
}

}  // namespace
