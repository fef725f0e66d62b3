// The cube stack: refined cubes piled visibly in front of the player and flown to the squeezer.
#pragma once

#include <memory>
#include <vector>

#include "carrying/storage.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/time/routine.h"

class SqueezerComponent;

/// The cube stack of the player rig. Cubes on it are kinematic, collider off, visible children of
/// `center`, piled `offset.y` apart in picking order.
class PlayerStackComponent final : public Storage {
    PLATFORM_CLASS(PlayerStackComponent, Storage)
public:
    /// Seconds a picked cube takes to reach its place on the pile.
    static constexpr float kPlaceSeconds = 0.25f;
    /// Seconds a picked cube takes to turn upright.
    static constexpr float kTurnSeconds = 0.5f;
    /// Seconds a delivered cube takes to reach the squeezer's input.
    static constexpr float kFlySeconds = 0.15f;
    /// Real milliseconds between two cubes leaving the stack.
    static constexpr int kTransferIntervalMs = 150;

    // Scene settings -----------------------------------------------------------------------------

    /// Only its height is used: the vertical spacing of stacked cubes. Scene data.
    platform::Vec3 offset{0.0f, 0.4f, 0.0f};
    /// Holder of the stack; cubes are parented to it. Scene data.
    platform::Ref<platform::GameObject> center;

    static void DeclareFields(platform::FieldList<PlayerStackComponent>& fields) {
        fields.Public("offset", &PlayerStackComponent::offset)
            .Private("objects", &PlayerStackComponent::objects_)
            .Public("center", &PlayerStackComponent::center);
    }

    // Running state ------------------------------------------------------------------------------

    /// The cubes on the stack, last picked on top (at the back).
    const std::vector<platform::Ref<platform::GameObject>>& objects() const { return objects_; }
    /// Replaces the list (a death empties it); the cubes themselves are not touched.
    void objects(std::vector<platform::Ref<platform::GameObject>> value) {
        objects_ = std::move(value);
    }

    /// Puts the cube `obj` on top of the stack: body kinematic, collider off, parented to
    /// `center`, gliding to its place on the pile and turning upright. Throws std::logic_error,
    /// before touching anything, when `center` is not set or the cube has no rigid body or box
    /// collider.
    void AddItemInStack(platform::GameObject& obj);
    /// Hides the stack's holder when `state` is true, shows it when false.
    void HideAndShow(bool state);
    /// Destroys every cube on the stack and empties it.
    void Clear();
    /// Flies up to `count` cubes, top first, one every 150 ms, to the `Input` point of the
    /// SqueezerComponent on `target`, and hands each one to that squeezer as it arrives
    /// (`size` is not used). Cubes the squeezer refuses come back in Progress().sent. Throws
    /// std::logic_error when `target` has no SqueezerComponent or it has no `Input`.
    TransferHandle Transfer(platform::GameObject& target, int count, float size) override;

private:
    // Private state ------------------------------------------------------------------------------

    /// The body of Transfer.
    platform::Routine Unload(platform::Ref<SqueezerComponent> squeezer,
                             platform::Ref<platform::GameObject> destination, int count,
                             std::shared_ptr<TransferProgress> progress);

    /// The cubes on the stack, last picked on top (at the back).
    std::vector<platform::Ref<platform::GameObject>> objects_;
};
PLATFORM_REGISTER(PlayerStackComponent);
