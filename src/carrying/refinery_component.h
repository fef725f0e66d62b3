// The refinery: takes raw resources from the backpack and turns every few of them into a refined
// cube on its output area.
#pragma once

#include <vector>

#include "carrying/factory_component.h"
#include "deposits/resource.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/scene/template.h"
#include "platform/time/routine.h"

/// A factory for raw items. A delivery to an idle refinery starts the routine "Process", which
/// after 0.5 s sets the machine's "Work" and, while `requirement` items are counted, glides them
/// one by one along the conveyor from `point1` to `point2` and puts a copy of the product for the
/// kind of the top item on the first free spot above `sockets`. With the defaults a cube needs 5
/// items and appears 1 s after its first item starts moving.
class RefineryComponent final : public FactoryComponent {
    PLATFORM_CLASS(RefineryComponent, FactoryComponent)
public:
    /// Raw items per product unless the scene says otherwise.
    static constexpr std::int32_t kDefaultRequirement = 5;
    /// Seconds between the start of processing and the first item on the conveyor.
    static constexpr float kStartSeconds = 0.5f;
    /// Degrees about the vertical axis a new product is turned by.
    static constexpr float kProductYawDegrees = 60.0f;
    /// Spots with something within this distance below them are taken.
    static constexpr float kOutputClearance = 0.5f;

    /// A refinery needing 5 items per cube.
    RefineryComponent() : FactoryComponent(kDefaultRequirement, kOutputClearance) {}

    // Scene settings -----------------------------------------------------------------------------
    // Beside the factory's own: `requirement` is raw items per cube, `time` seconds per cube.

    /// [0]: the product made from `Rock` items; [1]: the product made from `Wood` items. Each is a
    /// refined item: a Resource (Recycled, not Collectable), tagged "Finish", with a rigid body
    /// and a box collider. Scene data.
    std::vector<platform::Template*> product;
    /// Start of the inner conveyor. Scene data.
    platform::Ref<platform::GameObject> point1;
    /// End of the inner conveyor. Scene data.
    platform::Ref<platform::GameObject> point2;

    static void DeclareFields(platform::FieldList<RefineryComponent>& fields) {
        fields.Public("product", &RefineryComponent::product)
            .Public("point1", &RefineryComponent::point1)
            .Public("point2", &RefineryComponent::point2);
    }

    // Running state ------------------------------------------------------------------------------

    /// Raised with each new product.
    platform::Event<Resource&> OnRefine;

protected:
    /// Two product templates, each with a Resource, and both conveyor ends.
    void CheckOwnSettings() const override;
    /// Raw items only.
    bool Takes(const Resource& r) const override { return !r.Recycled(); }
    /// Makes products while enough items are counted, then goes idle.
    platform::Routine Process() override;

private:
    // Private state ------------------------------------------------------------------------------

    /// Starts gliding the top waiting item along the conveyor; it is hidden at the end and not
    /// used again.
    void Move();
    /// The body of Move for one item.
    platform::Routine Convey(platform::Ref<Resource> item);
};
PLATFORM_REGISTER(RefineryComponent);
