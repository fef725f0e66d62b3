// Keeps an object (the main camera) at a fixed offset from a moving target, eased so that the
// view glides after the character instead of jerking with every step.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

/// Each frame, after the frame's ordinary work, moves its object towards the target's position
/// plus `offset`, closing the gap exponentially at `smoothing` per second of game time. The
/// object's rotation is left as placed, so the view keeps its angle. The first frame that sees
/// a target jumps straight to it, so a scene never opens with the view flying in.
class CameraFollow final : public platform::Component {
    PLATFORM_CLASS(CameraFollow, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The object followed; nothing moves while it is unset or gone.
    platform::Ref<platform::GameObject> target;
    /// World offset from the target's position to this object's position.
    platform::Vec3 offset{0.0f, 10.0f, -8.0f};
    /// How quickly the gap closes, as a rate per second; 0 or less keeps the object on the
    /// offset exactly.
    float smoothing = 6.0f;

    /// Declares the settings above for the scene loader.
    static void DeclareFields(platform::FieldList<CameraFollow>& fields) {
        fields.Public("target", &CameraFollow::target)
            .Public("offset", &CameraFollow::offset)
            .Public("smoothing", &CameraFollow::smoothing);
    }

    // Actions ------------------------------------------------------------------------------------

    /// Puts the object on the target's offset at once (also right after a teleport).
    void Snap();
    /// Eases the object towards the target's offset by the frame's game time.
    void LateUpdate() override;

private:
    // Private state ------------------------------------------------------------------------------

    /// Whether the object has been put on the offset once since it started following.
    bool placed_ = false;
};
PLATFORM_REGISTER(CameraFollow);
