// Billboards: flat displays (prices, labels) that always face the way the camera looks.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/graphics/camera.h"

/// Each frame, after the frame's ordinary work, turns its object's forward axis to the main
/// camera's forward axis (world up kept up). Does nothing while the scene has no camera.
class LookAtCameraComponent final : public platform::Component {
    PLATFORM_CLASS(LookAtCameraComponent, platform::Component)
public:
    /// Turns the object the way the camera looks.
    void LateUpdate() override;

private:
    // Private state ------------------------------------------------------------------------------

    /// The camera found last, looked up again only once it has gone.
    platform::Ref<platform::Camera> camera_;
};
PLATFORM_REGISTER(LookAtCameraComponent);
