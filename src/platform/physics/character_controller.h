// The character controller: an upright capsule moved by code that collides and slides instead of
// being simulated.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace platform {

class Physics;
struct PhysicsEntry;

/// An upright capsule that `Move` carries through the world with convex sweeps: it stops at
/// solid colliders, slides along walls, steps up ledges no higher than `stepOffset` and keeps a
/// gap of `skinWidth` to every surface. It blocks simulated bodies like a kinematic one and is
/// seen by trigger volumes; it is never moved by the simulation itself.
class CharacterController final : public Component {
    PLATFORM_CLASS(CharacterController, Component)
public:
    /// Radius of the capsule; scales with the larger of the object's X and Z scales.
    float radius = 0.5f;
    /// Full height including both caps; scales with the object's Y scale.
    float height = 2.0f;
    /// Centre of the capsule in the object's local space.
    Vec3 center{0.0f};
    /// Highest ledge the capsule climbs while walking on ground; 0 climbs nothing.
    float stepOffset = 0.3f;
    /// Steepest surface, in degrees from horizontal, that counts as ground.
    float slopeLimit = 45.0f;
    /// Gap kept between the capsule and the surfaces it meets.
    float skinWidth = 0.02f;

    /// Moves the object by `delta` world units as far as the world lets it, sliding along what
    /// it meets. Throws std::logic_error when the controller is not in a physics world (inactive,
    /// disabled, or no physics service) and std::invalid_argument for a non-finite delta.
    void Move(const Vec3& delta);
    /// Whether the last Move ended on ground (a surface within the slope limit, closer below the
    /// capsule than twice the skin width).
    bool IsGrounded() const { return grounded_; }

    void OnEnable() override;
    void OnDisable() override;

    static void DeclareFields(FieldList<CharacterController>& fields) {
        fields.Public("radius", &CharacterController::radius)
            .Public("height", &CharacterController::height)
            .Public("center", &CharacterController::center)
            .Public("stepOffset", &CharacterController::stepOffset)
            .Public("slopeLimit", &CharacterController::slopeLimit)
            .Public("skinWidth", &CharacterController::skinWidth);
    }

private:
    friend class Physics;

    /// What ends a slide early: nothing, walkable ground, or also any edge no higher than the
    /// top of a step.
    enum class Stop { Never, OnGround, OnStep };
    /// Capsule centre after moving `move` from `from` with slides; `stopped` reports whether
    /// the move ended as `stop` asks. `stepTop` is the highest edge a step may land on.
    Vec3 Slide(Vec3 from, const Vec3& move, Stop stop, float stepTop, bool& stopped) const;
    bool IsWalkable(const Vec3& normal) const;
    /// Distance from the capsule's centre to its lowest point, with the object's scale.
    float CapsuleHalfHeight() const;

    Physics* physics_ = nullptr;
    PhysicsEntry* entry_ = nullptr;
    bool grounded_ = false;
};
PLATFORM_REGISTER(CharacterController);

}  // namespace platform
