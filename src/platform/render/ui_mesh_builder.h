// Turns the UI trees of a scene into one list of quads for the UI pass, without touching OpenGL.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/ui_tree.h"

namespace platform {

class Image;
class Text;
class WorldText;

/// How the UI shader fills a quad.
enum class UiShapeKind : std::uint8_t { Rectangle, RoundedBox, Ellipse, Ring, Glyph, Vignette };

/// One corner of a UI quad, as the UI shader reads it.
struct UiVertex {
    /// Screen pixels from the bottom left.
    Vec2 position;
    /// Atlas coordinates (glyphs).
    Vec2 uv;
    /// Offset from the shape's centre in screen pixels (shapes, radial fill).
    Vec2 local;
    /// Half the shape's size in screen pixels.
    Vec2 halfSize;
    /// RGBA, 8 bits each.
    std::uint32_t color;
    /// UiShapeKind.
    float shape;
    /// Corner radius (rounded boxes), line thickness (rings) or fade width (vignettes) in screen
    /// pixels.
    float shapeParameter;
    /// Part of the shape kept by a radial fill, clockwise from the top; 1 keeps it all.
    float radialFill;
    /// The unavailable look, 0..1.
    float effect;
};

/// Builds the quads of every visible image and text of an engine's UI trees in drawing order:
/// first the texts standing in the world (WorldText), farthest first, placed through the scene's
/// first active camera; then the canvases by sorting order, parents before children, an object's
/// components in order. Inactive objects, disabled components and fully transparent widgets add
/// nothing; fill amounts cut the quads. A focused, interactable button gets a frame around it.
/// The lists are reused from frame to frame, so a steady frame does not allocate.
class UiMeshBuilder {
public:
    /// Sets text with `fonts`, which must outlive the builder.
    explicit UiMeshBuilder(const FontAtlas& fonts) : fonts_(fonts) {}

    /// Replaces the quads by those of `engine`'s UI on a screen of `screen` pixels.
    void Build(const Engine& engine, const ScreenSize& screen);

    /// Four corners per quad: bottom left, bottom right, top right, top left.
    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    /// Quads built: a quarter of the vertices.
    std::size_t QuadCount() const { return vertices_.size() / 4; }

private:
    /// A world text where the camera sees it: its anchor in screen pixels, its distance along
    /// the view and its em size in pixels there.
    struct PlacedText {
        const WorldText* text;
        Vec2 anchor;
        float depth;
        float size;
    };

    /// Adds the world texts of `engine` on a screen of `screen` pixels.
    void AddWorldTexts(const Engine& engine, const ScreenSize& screen);
    void AddImage(const Image& image, const UiGeometry& geometry);
    void AddText(const Text& text, const UiGeometry& geometry);
    /// Frames the rectangle of the button the gamepad's focus is on.
    void AddFocusFrame(const UiGeometry& geometry);
    /// Adds the quad of one glyph, its corners moved by `transform`.
    void AddGlyph(const GlyphQuad& glyph, std::uint32_t color, const UiTransform& transform);
    /// Adds the quad `quad` of a shape covering `shapeRect`, both in screen pixels.
    void AddShape(const UiRect& quad, const UiRect& shapeRect, std::uint32_t color,
                  UiShapeKind kind, float parameter, float radialFill, float effect);

    const FontAtlas& fonts_;
    std::vector<UiVertex> vertices_;
    std::vector<Canvas*> canvases_;
    std::vector<const WorldText*> worldTexts_;
    std::vector<PlacedText> placed_;
    /// Images already reported for an unknown sprite, so the log gets one line each.
    std::unordered_set<const Image*> reportedSprites_;
};

}  // namespace platform
