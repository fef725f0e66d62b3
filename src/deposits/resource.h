// The loose item: a raw resource thrown by a deposit or a refined cube made by the refinery,
// carried in the backpack or on the cube stack and handed to the factories.
#pragma once

#include "deposits/resource_type.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/physics/rigid_body.h"

/// One loose item. Its object also carries a rigid body (`rb`) and a box collider, which the
/// carriers switch while the item is carried and dropped.
class Resource final : public platform::Component {
    PLATFORM_CLASS(Resource, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The item's body; kinematic while carried.
    platform::Ref<platform::RigidBody> rb;

    /// Declares `rb` and the three properties' stored values, which the template sets.
    static void DeclareFields(platform::FieldList<Resource>& fields) {
        fields.Public("Collectable", &Resource::collectable)
            .Public("Recycled", &Resource::recycled)
            .Public("Type", &Resource::type)
            .Public("rb", &Resource::rb);
    }

    // Running state: set in the template, changed in play ----------------------------------------

    /// Whether the backpack's magnet may take the item; cleared by Collect, set by Revive.
    bool Collectable() const { return collectable; }
    void Collectable(bool value) { collectable = value; }
    /// True for refined cubes, false for raw resources; the factories accept items by it.
    bool Recycled() const { return recycled; }
    void Recycled(bool value) { recycled = value; }
    /// Kind of the item; the refinery chooses its product by it.
    Source::Scripts::Components::ResourceType Type() const { return type; }
    void Type(Source::Scripts::Components::ResourceType value) { type = value; }

    // Notifications ------------------------------------------------------------------------------

    /// Raised when the item is collected into the backpack or picked onto the cube stack.
    platform::Event<> OnPickUp;

    // Actions ------------------------------------------------------------------------------------

    /// Taken by a carrier: no longer collectable, body kinematic, then OnPickUp. Throws the
    /// scene-part error when `rb` is not set.
    void Collect();
    /// Only raises OnPickUp.
    void PickUp();
    /// Back in the world as a raw item: shown, collectable, body simulated again.
    void Revive();
    /// Back in the world as a cube: shown, body simulated again; Collectable stays as it is.
    void CubeRevive();

private:
    /// Shows the object and lets its body fall again.
    void Release();

    // Private state ------------------------------------------------------------------------------

    /// Backs Collectable.
    bool collectable = true;
    /// Backs Recycled.
    bool recycled = false;
    /// Backs Type.
    Source::Scripts::Components::ResourceType type =
        Source::Scripts::Components::ResourceType::Rock;
};
PLATFORM_REGISTER(Resource);
