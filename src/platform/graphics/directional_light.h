// The scene's sun: one directional light with the ambient light that fills the shadows.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace platform {

/// Light shining along its object's forward (+Z) axis from infinitely far away. The renderer
/// uses the first active one in the scene; a scene without one gets the renderer's default.
class DirectionalLight final : public Component {
    PLATFORM_CLASS(DirectionalLight, Component)
public:
    /// Colour of the direct light.
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    /// Strength of the direct light.
    float intensity = 1.0f;
    /// Light that reaches every face, lit or in shadow.
    Color ambient{0.38f, 0.42f, 0.50f, 1.0f};
    /// Whether the light casts shadows.
    bool shadows = true;

    static void DeclareFields(FieldList<DirectionalLight>& fields) {
        fields.Public("color", &DirectionalLight::color)
            .Public("intensity", &DirectionalLight::intensity)
            .Public("ambient", &DirectionalLight::ambient)
            .Public("shadows", &DirectionalLight::shadows);
    }
};
PLATFORM_REGISTER(DirectionalLight);

}  // namespace platform
