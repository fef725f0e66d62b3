/*
 * Keeps the arrow over one target and turned towards another, each optional and handled
 * independently. The setters only store a target and a height; the arrow itself moves at the next
 * LateUpdate.
 */
#include "player/arrow_component.h"

#include "platform/engine.h"
#include "platform/tween/tween_engine.h"

void ArrowComponent::SetFollowTarget(platform::GameObject* node) {
    followTarget = node;
    verticalOffset = normalOffset;
}

void ArrowComponent::SetFollowTargetUpgrade(platform::GameObject* node) {
    followTarget = node;
    verticalOffset = kUpgradeOffset;
}

void ArrowComponent::LateUpdate() {
    platform::GameObject& arrow = Owner();
    if (platform::GameObject* follow = followTarget.Get())
        arrow.Position(follow->Position() + platform::kUp * verticalOffset);
    // Turning comes after the move, so the levelled point takes the arrow's height from this
    // frame.
    if (platform::GameObject* look = lookAtTarget.Get()) {
        platform::Vec3 point = look->Position();
        // Dropping the height difference keeps the arrow level, turning only about the vertical.
        if (ignoreYAxis) point.y = arrow.Position().y;
        GetEngine().Tweens().LookAt(arrow, point, 0.0f, platform::kUp);
    }
}
