// The tutorial's guiding arrow: hovers over one node and points at another.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"

/// Each frame, after the frame's ordinary work, places the arrow above its follow target and
/// turns it towards its look-at target. Without targets it stays where it is.
class ArrowComponent final : public platform::Component {
    PLATFORM_CLASS(ArrowComponent, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// Height of the arrow above the node it follows; SetFollowTarget and
    /// SetFollowTargetUpgrade change it.
    float verticalOffset = 3.4f;
    /// Point only in the horizontal plane.
    bool ignoreYAxis = true;
    /// The height SetFollowTarget restores.
    float normalOffset = 3.4f;

    /// Declares the settings above and the targets below for the scene loader.
    static void DeclareFields(platform::FieldList<ArrowComponent>& fields) {
        fields.Public("verticalOffset", &ArrowComponent::verticalOffset)
            .Public("ignoreYAxis", &ArrowComponent::ignoreYAxis)
            .Public("normalOffset", &ArrowComponent::normalOffset)
            .Public("lookAtTarget", &ArrowComponent::lookAtTarget)
            .Public("followTarget", &ArrowComponent::followTarget);
    }

    /// Height of the arrow while it follows over the upgrade area.
    static constexpr float kUpgradeOffset = 1.4f;

    // Running state ------------------------------------------------------------------------------

    /// The node the arrow points at, or none; empty until SetLookAtTarget.
    platform::Ref<platform::GameObject> lookAtTarget;
    /// The node the arrow hovers over, or none; empty until a SetFollowTarget.
    platform::Ref<platform::GameObject> followTarget;

    // Actions ------------------------------------------------------------------------------------

    /// The follow target, or null.
    platform::GameObject* Target() const { return followTarget.Get(); }
    /// Sets whether the arrow points only in the horizontal plane.
    void SetIgnoreAxis(bool value) { ignoreYAxis = value; }
    /// Follows `node` at the normal height.
    void SetFollowTarget(platform::GameObject* node);
    /// Follows `node` low, at 1.4, as over the upgrade area.
    void SetFollowTargetUpgrade(platform::GameObject* node);
    /// Points at `node`.
    void SetLookAtTarget(platform::GameObject* node) { lookAtTarget = node; }

    /// Places and turns the arrow.
    void LateUpdate() override;
};
PLATFORM_REGISTER(ArrowComponent);
