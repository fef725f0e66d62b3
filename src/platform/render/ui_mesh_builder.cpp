/*
 * Turns an engine's UI into a flat vertex list, four corners to a quad, whose order is the drawing
 * order. Build empties the list, appends the world texts sorted by depth, then walks the canvases
 * and dispatches on component type. Images and focus frames become shapes that carry their own
 * geometry for the shader, while texts become glyph quads with atlas coordinates; both share one
 * vertex layout, with the unused fields set to neutral values. The member lists serve as scratch
 * space between calls, so a Build overwrites the result of the one before.
 */
#include "platform/render/ui_mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/graphics/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text.h"

namespace platform {

namespace {

/// The focus frame: a light yellow band this many reference pixels wide, just outside the button.
constexpr float kFocusFrameWidth = 5.0f;
const Color kFocusFrameColor{1.0f, 0.9f, 0.25f, 1.0f};

// Packs red into the lowest byte and alpha into the highest. Channels are clamped before scaling,
// so a value above 1 cannot spill into its neighbour's bits; 0.25 gives 63.75, which rounds to 64.
std::uint32_t PackColor(const Color& color) {
    const auto channel = [](float value) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return channel(color.x) | channel(color.y) << 8 | channel(color.z) << 16 |
           channel(color.w) << 24;
}

/// The unavailable look of `image`: its material's "_EffectAmount", 0 without a material.
float EffectAmount(const Image& image) {
    // The property id is looked up on the first call and kept for later ones.
    static const int effectAmount = Material::PropertyToID("_EffectAmount");
    const Material* material = image.DrawnMaterial();
    return material ? material->GetFloat(effectAmount) : 0.0f;
}

}  // namespace

// World texts go in before the walk so that the canvases are drawn over them.
void UiMeshBuilder::Build(const Engine& engine, const ScreenSize& screen) {
    vertices_.clear();
    AddWorldTexts(engine, screen);
    UiTree::Walk(engine, screen, canvases_, [&](GameObject& object, const UiGeometry& geometry) {
        for (const auto& component : object.Components()) {
            if (!component->IsAlive() || !component->Enabled()) continue;
            // The first matching type wins. World texts are left out of the text branch because
            // AddWorldTexts has already placed them; taking them here too would draw them twice.
            if (const auto* image = dynamic_cast<const Image*>(component.get()))
                AddImage(*image, geometry);
            else if (const auto* text = dynamic_cast<const Text*>(component.get());
                     text && !dynamic_cast<const WorldText*>(text))
                AddText(*text, geometry);
            else if (const auto* button = dynamic_cast<const Button*>(component.get());
                     button && button->Focused() && button->Interactable())
                AddFocusFrame(geometry);
        }
    });
}

// Works in two passes: the first projects and sizes the texts that can be seen, the second emits
// quads once the depth order is known, since blending needs the far ones drawn first.
void UiMeshBuilder::AddWorldTexts(const Engine& engine, const ScreenSize& screen) {
    WorldText::Enabled(engine, worldTexts_);
    if (worldTexts_.empty() || screen.height <= 0) return;
    // The camera the scene is drawn with: the first active one.
    const Camera* camera = engine.GetScene().FindFirst<Camera>();
    if (!camera) return;
    const float tangent = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    placed_.clear();
    for (const WorldText* text : worldTexts_) {
        if (text->text.empty() || text->color.w <= 0.0f) continue;
        const Vec3 point = camera->WorldToScreenPoint(text->Owner().Position());
        // Drops texts outside the clip range. With a positive near clip this also keeps the depth
        // above zero for the perspective division below.
        if (point.z < camera->nearClip || point.z > camera->farClip) continue;
        // Screen height divided by the world height visible at the text's depth. At 1080 pixels, a
        // 60 degree field of view and depth 10, that is 1080 / (2 * 10 * 0.577), about 94 pixels
        // per unit; an orthographic view ignores depth.
        const float pixelsPerUnit =
            camera->orthographic
                ? static_cast<float>(screen.height) / (2.0f * camera->orthographicSize)
                : static_cast<float>(screen.height) / (2.0f * point.z * tangent);
        placed_.push_back({text, Vec2(point.x, point.y), point.z, text->height * pixelsPerUnit});
    }
    // Insertion sort, farthest first: stable, and it never asks for a buffer.
    for (std::size_t i = 1; i < placed_.size(); ++i)
        for (std::size_t j = i; j > 0 && placed_[j - 1].depth < placed_[j].depth; --j)
            std::swap(placed_[j - 1], placed_[j]);

    for (const PlacedText& placed : placed_) {
        const WorldText& text = *placed.text;
        const TextStyle style{placed.size, text.fontStyle, TextAlignment::MiddleCenter, false};
        const Vec2 half = fonts_.Measure(text.text, style) * 0.5f;
        const UiRect box{placed.anchor - half, placed.anchor + half};
        if (text.backColor.w > 0.0f) {
            // A plate a little larger than the text, with rounded ends.
            const float margin = placed.size * 0.25f;
            // The margin is twice as wide at the sides as above and below: a 40 pixel text gets 10
            // and 5 pixels.
            const UiRect plate{box.min - Vec2(margin, margin * 0.5f),
                               box.max + Vec2(margin, margin * 0.5f)};
            AddShape(plate, plate, PackColor(text.backColor), UiShapeKind::RoundedBox,
                     std::min(plate.Size().x, plate.Size().y) * 0.5f, 1.0f, 0.0f);
        }
        const std::uint32_t color = PackColor(text.color);
        // The box is centred on the anchor and already in screen pixels, so the glyphs need no
        // transform of their own.
        fonts_.Layout(text.text, style, box,
                      [&](const GlyphQuad& glyph) { AddGlyph(glyph, color, UiTransform{}); });
    }
}

void UiMeshBuilder::AddImage(const Image& image, const UiGeometry& geometry) {
    const Color color = image.color * image.Tint();
    const UiRect rect = geometry.ScreenRect();
    const Vec2 size = rect.Size();
    // Tested before the sprite lookup, so an invisible image with an unknown name is not reported.
    if (color.w <= 0.0f || size.x <= 0.0f || size.y <= 0.0f) return;

    std::optional<SpriteShape> shape = Sprites::Find(image.sprite);
    if (!shape) {
        // Insertion succeeds once per image address, and Build never clears the set, so the error
        // is not repeated every frame.
        if (reportedSprites_.insert(&image).second)
            Log::Error("unknown sprite \"" + image.sprite + "\" on \"" + image.Owner().Path() +
                       "\"; drawn as a plain rectangle");
        shape = SpriteShape::Rectangle;
    }

    // A linear fill shortens this quad while `rect` stays whole for the shape. A 200 pixel wide
    // image filled to 0.25 yields a 50 pixel quad that shows the left quarter of the full shape,
    // not a squeezed copy.
    UiRect quad = rect;
    float radialFill = 1.0f;
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    switch (image.fillMethod) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            quad.max.x = rect.min.x + size.x * fill;
            break;
        case FillMethod::Vertical:
            quad.max.y = rect.min.y + size.y * fill;
            break;
        case FillMethod::Radial:
            // The quad stays whole here; the shader cuts the sector from this value.
            radialFill = fill;
            break;
    }
    // An image without a fill method ignores its fill amount, so zero hides it only when a method
    // is set.
    if (image.fillMethod != FillMethod::None && fill <= 0.0f) return;

    // Taken from the uncut size, so corners and line widths hold still as the fill changes. For
    // 200 by 40 pixels the radius is 8 for a rounded rectangle and 20 for a bar, and a ring is 4
    // thick.
    const float shorter = std::min(size.x, size.y);
    UiShapeKind kind = UiShapeKind::Rectangle;
    float parameter = 0.0f;
    switch (*shape) {
        case SpriteShape::Rectangle:
            break;
        case SpriteShape::RoundedRectangle:
            kind = UiShapeKind::RoundedBox;
            parameter = shorter * 0.2f;
            break;
        case SpriteShape::Circle:
            kind = UiShapeKind::Ellipse;
            break;
        case SpriteShape::Ring:
            kind = UiShapeKind::Ring;
            parameter = shorter * 0.1f;
            break;
        case SpriteShape::Bar:
            kind = UiShapeKind::RoundedBox;
            parameter = shorter * 0.5f;
            break;
        case SpriteShape::Vignette:
            kind = UiShapeKind::Vignette;
            parameter = shorter / 3.0f;
            break;
    }
    AddShape(quad, rect, PackColor(color), kind, parameter, radialFill,
             std::clamp(EffectAmount(image), 0.0f, 1.0f));
}

void UiMeshBuilder::AddFocusFrame(const UiGeometry& geometry) {
    const UiRect rect = geometry.ScreenRect();
    const float width = kFocusFrameWidth * geometry.scaleFactor;
    const Vec2 outerMin = rect.min - Vec2(width);
    const Vec2 outerMax = rect.max + Vec2(width);
    // The bands meet without overlapping and leave the button uncovered; the lower and upper ones
    // span the full outer width and so take the corners.
    const UiRect bands[4] = {
        {outerMin, {outerMax.x, rect.min.y}},                  // below
        {{outerMin.x, rect.max.y}, outerMax},                  // above
        {{outerMin.x, rect.min.y}, {rect.min.x, rect.max.y}},  // left
        {{rect.max.x, rect.min.y}, {outerMax.x, rect.max.y}},  // right
    };
    const std::uint32_t color = PackColor(kFocusFrameColor);
    for (const UiRect& band : bands)
        AddShape(band, band, color, UiShapeKind::Rectangle, 0.0f, 1.0f, 0.0f);
}

void UiMeshBuilder::AddShape(const UiRect& quad, const UiRect& shapeRect, std::uint32_t color,
                             UiShapeKind kind, float parameter, float radialFill, float effect) {
    const Vec2 center = shapeRect.Center();
    const Vec2 half = shapeRect.Size() * 0.5f;
    const Vec2 corners[4] = {
        quad.min, {quad.max.x, quad.min.y}, quad.max, {quad.min.x, quad.max.y}};
    // The offset is measured from the centre of the whole shape, even when the quad is cut: with a
    // 200 pixel shape cut to 50, the right-hand corners get x = 50 - 100 = -50.
    for (const Vec2& corner : corners)
        vertices_.push_back(UiVertex{corner, Vec2(0.0f), corner - center, half, color,
                                     static_cast<float>(kind), parameter, radialFill, effect});
}

void UiMeshBuilder::AddText(const Text& text, const UiGeometry& geometry) {
    if (text.color.w <= 0.0f || text.text.empty()) return;
    const std::uint32_t color = PackColor(text.color);
    // Set once and kept while the text stays the same; only moved to where its box is now.
    const Vec2 corner = geometry.layout.min;
    // Glyphs come relative to the box's lower corner, so a moved box costs just this addition. The
    // transform is applied afterwards, corner by corner, in AddGlyph.
    for (const GlyphQuad& glyph :
         text.Glyphs(fonts_, text.Style(geometry.scaleFactor), geometry.layout.Size()))
        AddGlyph({glyph.min + corner, glyph.max + corner, glyph.uvMin, glyph.uvMax}, color,
                 geometry.transform);
}

void UiMeshBuilder::AddGlyph(const GlyphQuad& glyph, std::uint32_t color,
                             const UiTransform& transform) {
    // Corners are transformed one by one so a mirrored scale keeps each corner's atlas spot.
    const Vec2 corners[4] = {
        glyph.min, {glyph.max.x, glyph.min.y}, glyph.max, {glyph.min.x, glyph.max.y}};
    // Listed in the same order as the corners above, since the two are paired by index.
    const Vec2 uvs[4] = {
        glyph.uvMin, {glyph.uvMax.x, glyph.uvMin.y}, glyph.uvMax, {glyph.uvMin.x, glyph.uvMax.y}};
    for (int i = 0; i < 4; ++i)
        vertices_.push_back(UiVertex{transform.Apply(corners[i]), uvs[i], Vec2(0.0f), Vec2(0.0f),
                                     color, static_cast<float>(UiShapeKind::Glyph), 0.0f, 1.0f,
                                     0.0f});
}

}  // namespace platform
