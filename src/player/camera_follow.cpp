#include "player/camera_follow.h"

#include <cmath>

#include "platform/engine.h"

void CameraFollow::Snap() {
    const platform::GameObject* followed = target.Get();
    if (!followed) return;
    Owner().Position(followed->Position() + offset);
    placed_ = true;
}

void CameraFollow::LateUpdate() {
    const platform::GameObject* followed = target.Get();
    if (!followed) return;
    if (!placed_ || smoothing <= 0.0f) {
        Snap();
        return;
    }
    // A frame-rate independent ease: the share of the gap left after dt is exp(-rate * dt).
    const float deltaTime = GetEngine().GetTime().deltaTime;
    const float closed = 1.0f - std::exp(-smoothing * deltaTime);
    const platform::Vec3 current = Owner().Position();
    Owner().Position(current + (followed->Position() + offset - current) * closed);
}
