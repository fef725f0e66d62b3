// A text standing in the 3D world, such as a price over a gate: drawn by the UI pass where its
// object stands, always facing the camera.
#pragma once

#include <vector>

#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/engine.h"
#include "platform/ui/text.h"

namespace platform {

/// A text set at its object's world position, turned to face the camera and sized in world
/// units, so it shrinks with distance like the things around it, over an optional rounded plate
/// that keeps it readable on any ground. The UI pass draws it under the screen's canvases, nearer
/// texts over farther ones, whenever its object is active and the scene has a camera that sees
/// it. It belongs outside every canvas: the canvas walk leaves it out.
class WorldText final : public Text {
    PLATFORM_CLASS(WorldText, Text)
public:
    /// Em size in world units.
    float height = 0.5f;
    /// Colour of the plate behind the text; a transparent one draws none.
    Color backColor{0.0f, 0.0f, 0.0f, 0.0f};

    /// Joins the texts the UI pass draws.
    void OnEnable() override;
    /// Leaves them.
    void OnDisable() override;

    /// Fills `out` with the enabled world texts of `engine`'s scene. `out` is reused so the
    /// per-frame path does not allocate.
    static void Enabled(const Engine& engine, std::vector<const WorldText*>& out);

    static void DeclareFields(FieldList<WorldText>& fields) {
        fields.Public("height", &WorldText::height).Public("backColor", &WorldText::backColor);
    }
};
PLATFORM_REGISTER(WorldText);

}  // namespace platform
