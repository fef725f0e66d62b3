// One fragment of a deposit's look: a list of segment objects that strikes hide one by one.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"

/// A piece of a deposit made of up to four segments, hidden in cut order by the strikes.
class ResourceFragmentComponent final : public platform::Component {
    PLATFORM_CLASS(ResourceFragmentComponent, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The fragment's pieces in cut order: index 0 goes with the first strike.
    std::vector<platform::Ref<platform::GameObject>> segments;
    /// On the breaking strike the deposit throws its remaining resources through fragments
    /// with this flag.
    bool isRad = false;

    /// Declares the settings above for the scene loader.
    static void DeclareFields(platform::FieldList<ResourceFragmentComponent>& fields) {
        fields.Public("segments", &ResourceFragmentComponent::segments)
            .Public("isRad", &ResourceFragmentComponent::isRad);
    }

    // Actions ------------------------------------------------------------------------------------

    /// Hides segment `id`; an index outside the list changes nothing.
    void CutByID(int id);
    /// Shows every segment.
    void ResetSegments();
    /// Hides every segment.
    void Disable();

private:
    /// Switches every segment on or off.
    void ShowAll(bool shown);
    /// Segment `index`; throws the scene-part error when the entry is empty.
    platform::GameObject& Segment(std::size_t index) const;
};
PLATFORM_REGISTER(ResourceFragmentComponent);
