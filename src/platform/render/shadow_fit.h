// Fitting the sun's shadow map around the part of the play area the camera sees.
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
    /// Texels along each side of the shadow map; the fit snaps to them so shadows hold still
    /// while the camera moves.
    int mapSize = 1024;
};

/// The light's view-projection matrix (world to clip space, orthographic along
/// `lightDirection`) that covers the ground the camera sees, from `groundHeight` up to
/// `casterHeight` above it.
Mat4 FitShadowVolume(const ViewData& view, const Vec3& lightDirection,
                     const ShadowFitSettings& settings);

}  // namespace platform
