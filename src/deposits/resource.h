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
    /// Raised when the item is collected into the backpack or picked onto the cube stack.
    platform::Event<> OnPickUp;
    /// The item's body; kinematic while carried. Scene data.
    platform::Ref<platform::RigidBody> rb;

    /// Whether the backpack's magnet may take the item; cleared by Collect, set by Revive.
    bool Collectable() const { return collectable; }
    void Collectable(bool value) { collectable = value; }
    /// True for refined cubes, false for raw resources; the factories accept items by it.
    bool Recycled() const { return recycled; }
    void Recycled(bool value) { recycled = value; }
    /// Kind of the item; the refinery chooses its product by it.
    Source::Scripts::Components::ResourceType Type() const { return type; }
    void Type(Source::Scripts::Components::ResourceType value) { type = value; }

    /// Taken by a carrier: no longer collectable, body kinematic, then OnPickUp. Throws
    /// std::logic_error naming the object when `rb` is not set.
    void Collect();
    /// Only raises OnPickUp.
    void PickUp();
    /// Back in the world as a raw item: shown, collectable, body simulated again.
    void Revive();
    /// Back in the world as a cube: shown, body simulated again; Collectable stays as it is.
    void CubeRevive();

    static void DeclareFields(platform::FieldList<Resource>& fields) {
        fields.Public("Collectable", &Resource::collectable)
            .Public("Recycled", &Resource::recycled)
            .Public("Type", &Resource::type)
            .Public("rb", &Resource::rb);
    }

private:
    /// Shows the object and lets its body fall again.
    void Release();

    bool collectable = true;
    bool recycled = false;
    Source::Scripts::Components::ResourceType type =
        Source::Scripts::Components::ResourceType::Rock;
};
PLATFORM_REGISTER(Resource);
