// The built-in sprites of the UI layer: shapes drawn exactly at any size, chosen by name.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform {

/// A shape an image can be drawn as.
enum class SpriteShape {
    /// The whole rectangle (no sprite name).
    Rectangle,
    /// A rectangle with corners rounded by a fifth of its shorter side: panels, buttons.
    RoundedRectangle,
    /// The ellipse inscribed in the rectangle: a circle in a square one. Joystick base and knob.
    Circle,
    /// The outline of that ellipse, a tenth of the shorter side thick.
    Ring,
    /// A rectangle with fully rounded ends: progress bars.
    Bar,
    /// The rectangle's edges, fading out towards its middle over a third of its shorter side:
    /// full-screen tints that leave the middle of the picture clear.
    Vignette,
};

/// The sprite names images may use.
class Sprites {
public:
    /// The name of every shape, as an image's `sprite` names it ("" for the plain rectangle).
    static constexpr std::array<std::pair<SpriteShape, std::string_view>, 6> kNames{{
        {SpriteShape::Rectangle, ""},
        {SpriteShape::RoundedRectangle, "rounded"},
        {SpriteShape::Circle, "circle"},
        {SpriteShape::Ring, "ring"},
        {SpriteShape::Bar, "bar"},
        {SpriteShape::Vignette, "vignette"},
    }};

    /// The shape named `name`, or none.
    static std::optional<SpriteShape> Find(std::string_view name) {
        for (const auto& [shape, shapeName] : kNames)
            if (shapeName == name) return shape;
        return std::nullopt;
    }
    /// The shape named `name`; throws std::invalid_argument naming it and the known names.
    static SpriteShape Get(std::string_view name);
};

}  // namespace platform
