// The scanner carried by the character: its visible beam and its trigger volume.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"

/// Resizes the scanner's beam and trigger volume together and switches them on and off.
class ScannerComponent final : public platform::Component {
    PLATFORM_CLASS(ScannerComponent, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// The node of the visible beam.
    platform::Ref<platform::GameObject> vfx;
    /// The node of the trigger volume the scan listener watches.
    platform::Ref<platform::GameObject> trigger;

    /// Declares the settings above for the scene loader.
    static void DeclareFields(platform::FieldList<ScannerComponent>& fields) {
        fields.Public("vfx", &ScannerComponent::vfx).Public("trigger", &ScannerComponent::trigger);
    }

    // Actions ------------------------------------------------------------------------------------

    /// Sets the local scale of the beam and of the trigger to (value, 1, 1): only the width
    /// follows the scan size.
    void Resize(float value);
    /// Switches the beam and the trigger volume on or off. This hides the component's own
    /// switch, which the scanner never uses: the scanner is switched through its two nodes.
    void Enabled(bool value);
};
PLATFORM_REGISTER(ScannerComponent);
