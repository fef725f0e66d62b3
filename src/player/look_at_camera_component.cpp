#include "player/look_at_camera_component.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/engine.h"
#include "platform/scene/scene.h"

void LookAtCameraComponent::LateUpdate() {
    if (!camera_) camera_ = GetEngine().GetScene().FindFirst<platform::Camera>();
    const platform::Camera* camera = camera_.Get();
    if (!camera) return;
    const platform::Quat view = camera->Owner().Rotation();
    const platform::Vec3 forward = view * platform::kForward;
    // Facing the camera's way with world up kept up; a camera looking straight down has no
    // horizontal forward, so its own up decides the turn instead.
    const bool vertical = std::abs(glm::dot(forward, platform::kUp)) > 0.9999f;
    const platform::Vec3 up = vertical ? view * platform::kUp : platform::kUp;
    Owner().Rotation(glm::quatLookAtLH(forward, up));
}
