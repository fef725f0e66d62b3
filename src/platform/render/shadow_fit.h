// Fitting the sun's shadow map around the part of the play area the camera sees, in steps.
#pragma once

#include "platform/core/math.h"

namespace platform {

struct ViewData;

/// Where shadows are needed, relative to the camera.
struct ShadowFitSettings {
    /// Height of the floor of the play area.
    float groundHeight = 0.0f;
    /// Height above the floor that must still receive shadows (the tops of characters, machines).
    float casterHeight = 4.0f;
    /// Farthest ground from the camera that gets shadows, along the view's edge rays.
    float maxDistance = 80.0f;
    /// Reach of the shadow volume towards the light beyond what the camera sees, so that tall
    /// things outside the view still cast into it.
    float depthMargin = 40.0f;
    /// Texels across the ground the camera sees; the map has an eighth more as a margin (see
    /// ShadowMapTexels).
    int mapSize = 1024;
};

/// The fit moves in steps of this share of the ground it covers.
inline constexpr int kShadowFitSteps = 8;

/// Texels along each side of the shadow map for `settings`: the map size and one fit step of
/// margin.
int ShadowMapTexels(const ShadowFitSettings& settings);

/// The light's view-projection matrix (world to clip space, orthographic along
/// `lightDirection`) that covers the ground the camera sees, from `groundHeight` up to
/// `casterHeight` above it. It holds still while the camera moves within a fit step (an eighth
/// of the covered ground), so the casters that stand need not be drawn again, and then moves by
/// whole texels, so shadow edges keep their place.
Mat4 FitShadowVolume(const ViewData& view, const Vec3& lightDirection,
                     const ShadowFitSettings& settings);

}  // namespace platform
