#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace platform {

namespace {
/// Sweeps one move is split into at most: the first hit and three slides along what it met.
constexpr int kMaxSlides = 4;
/// Pushes out of overlapping solids tried before a move.
constexpr int kMaxRecoveries = 4;
/// Moves and pushes shorter than this are not worth a sweep.
constexpr float kTiny = 1e-5f;
}  // namespace

float CharacterController::CapsuleHalfHeight() const {
    const Vec3 scale = glm::abs(Owner().LossyScale());
    const float scaledRadius = radius * std::max(scale.x, scale.z);
    return std::max(0.5f * height * scale.y, scaledRadius);
}

bool CharacterController::IsWalkable(const Vec3& normal) const {
    return normal.y >= std::cos(glm::radians(slopeLimit)) - 1e-4f;
}

Vec3 CharacterController::Slide(Vec3 from, const Vec3& move, Stop stop, float stepTop,
                                bool& stopped) const {
    const float skin = std::max(skinWidth, 0.0f);
    Vec3 remaining = move;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(remaining);
        if (length < kTiny) break;
        const Physics::SweepHit hit = physics_->SweepController(*this, from, from + remaining);
        if (!hit.hit) {
            from += remaining;
            break;
        }
        const Vec3 direction = remaining / length;
        const float travel = std::max(hit.fraction * length - skin, 0.0f);
        from += direction * travel;
        const bool ground = stop != Stop::Never && IsWalkable(hit.normal);
        if (ground || (stop == Stop::OnStep && hit.point.y <= stepTop)) {
            stopped = true;
            break;
        }
        Vec3 normal = hit.normal;
        if (!IsWalkable(normal) && remaining.y >= 0.0f) {
            // Walls do not lift the character and ceilings do not press it down: slide sideways.
            normal.y = 0.0f;
            if (glm::length(normal) < kTiny) break;
            normal = glm::normalize(normal);
        }
        Vec3 left = remaining - direction * travel;
        left -= normal * glm::dot(left, normal);
        // Never slide back against the move asked for.
        if (glm::dot(left, move) <= 0.0f) break;
        remaining = left;
    }
    return from;
}

void CharacterController::Move(const Vec3& delta) {
    if (!physics_ || !entry_)
        throw std::logic_error(
            "CharacterController on \"" + Owner().Path() +
            "\" cannot move: it is not enabled on an active object of a scene with physics");
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y) || !std::isfinite(delta.z))
        throw std::invalid_argument("CharacterController on \"" + Owner().Path() +
                                    "\": move is not finite");
    Physics& physics = *physics_;
    const Vec3 start = physics.SyncController(*this);
    Vec3 centre = start;

    // Something may have moved into the capsule since the last move (a rising tile, a body).
    for (int i = 0; i < kMaxRecoveries; ++i) {
        const Vec3 push = physics.ControllerPenetration(*this, centre);
        if (glm::length(push) < kTiny) break;
        centre += push;
    }

    // Up (the climb of a step and any upward part of the move), across, then down again.
    const Vec3 across(delta.x, 0.0f, delta.z);
    const bool stepping = stepOffset > 0.0f && grounded_ && glm::length(across) > kTiny;
    const float rise = std::max(delta.y, 0.0f);
    bool ground = false;
    bool unused = false;
    float climbed = 0.0f;
    // The lowest point of the capsule before the move; a step lands on edges up to stepOffset
    // above it.
    const float stepTop = centre.y - CapsuleHalfHeight() + stepOffset;
    if (stepping || rise > 0.0f) {
        const float up = rise + (stepping ? stepOffset : 0.0f);
        const float before = centre.y;
        centre = Slide(centre, Vec3(0.0f, up, 0.0f), Stop::Never, stepTop, unused);
        climbed = std::max(centre.y - before - rise, 0.0f);
    }
    if (glm::length(across) > kTiny) centre = Slide(centre, across, Stop::Never, stepTop, unused);
    // Coming down from a step, the edge of the ledge stepped onto holds the capsule even where
    // its rounded cap meets it too steeply to count as ground.
    if (climbed > 0.0f)
        centre = Slide(centre, Vec3(0.0f, -climbed, 0.0f), Stop::OnStep, stepTop, ground);
    const float fall = std::max(-delta.y, 0.0f);
    if (!ground && fall > 0.0f)
        centre = Slide(centre, Vec3(0.0f, -fall, 0.0f), Stop::OnGround, stepTop, ground);
    if (!ground) {
        const float probe = std::max(2.0f * skinWidth, 1e-3f);
        const Physics::SweepHit hit =
            physics.SweepController(*this, centre, centre - Vec3(0.0f, probe, 0.0f));
        ground = hit.hit && IsWalkable(hit.normal);
    }
    grounded_ = ground;

    Owner().Position(Owner().Position() + (centre - start));
    physics.ControllerMoved(*this);
}

void CharacterController::OnEnable() {
    if (Physics* physics = Physics::Of(GetEngine())) physics->AddController(*this);
}

void CharacterController::OnDisable() {
    if (physics_) physics_->RemoveController(*this);
    grounded_ = false;
}

}  // namespace platform
