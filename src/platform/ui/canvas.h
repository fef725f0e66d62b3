// The root of a screen-space UI tree: scales layouts authored at a reference resolution to the
// screen, so a screen keeps its look when the window is resized or the device differs.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/engine.h"
#include "platform/ui/ui_rect.h"

namespace platform {

/// Marks an object as the root of a UI tree covering the whole screen. Sizes and offsets of the
/// objects beneath are in reference pixels: at the reference resolution one reference pixel is one
/// screen pixel; on other screens the scale factor blends the width and height ratios
/// logarithmically, so a layout authored for 1280 x 720 also fits a 1080 x 1920 portrait screen
/// (scale 1.5) without running off either side. A canvas inside another canvas's tree is an
/// ordinary object of the outer tree.
class Canvas : public Component {
    PLATFORM_CLASS(Canvas, Component)
public:
    /// The screen size the layouts beneath were authored for, in pixels.
    Vec2 referenceResolution{1280.0f, 720.0f};
    /// 0 scales with the width ratio only, 1 with the height ratio only, between blends them.
    float matchWidthOrHeight = 0.5f;
    /// Canvases draw in increasing order (later ones on top); equal orders keep the order in
    /// which they were enabled.
    int sortingOrder = 0;

    /// Screen pixels per reference pixel on a screen of `screen` pixels.
    float ScaleFactor(const ScreenSize& screen) const;
    /// The canvas's rectangle on `screen`: the whole screen.
    static UiRect ScreenRect(const ScreenSize& screen);

    /// Fills `out` with the enabled root canvases (no canvas above them) of `engine`'s scene, in
    /// drawing order. `out` is reused so the per-frame path does not allocate.
    static void RootsInDrawingOrder(const Engine& engine, std::vector<Canvas*>& out);

    /// Joins the canvases that are drawn and take presses.
    void OnEnable() override;
    /// Leaves them.
    void OnDisable() override;

    static void DeclareFields(FieldList<Canvas>& fields) {
        fields.Public("referenceResolution", &Canvas::referenceResolution)
            .Public("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Public("sortingOrder", &Canvas::sortingOrder);
    }
};
PLATFORM_REGISTER(Canvas);

}  // namespace platform
