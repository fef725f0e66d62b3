// Easing curves of the tween engine: how a tween's progress is shaped over its duration.
#pragma once

#include <cstdint>

namespace platform {

/// The curve a tween follows from its start value to its end value.
enum class Ease : std::uint8_t {
    /// Constant speed.
    Linear,
    /// Starts slowly, speeds up (a quarter sine wave).
    InSine,
    /// Starts fast, slows down (a quarter sine wave).
    OutSine,
    /// Starts fast, slows down quadratically; what a tween uses unless told otherwise.
    OutQuad,
    /// Overshoots the end a little and settles back onto it.
    OutBack,
};

/// The ease a new value tween uses until its `Ease` is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Shaped progress of `ease` at linear progress `t` in [0, 1]: 0 at 0 and 1 at 1; between them
/// OutBack rises above 1.
float EaseValue(Ease ease, float t);

}  // namespace platform
