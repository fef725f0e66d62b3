// The real time of a display-paced loop's frames, as the seconds each frame plays.
#pragma once

#include <functional>
#include <optional>

namespace platform {

/// How a frame's real seconds are bounded.
struct FrameClockSettings {
    /// Seconds of the first frame, and of a frame whose clock did not move.
    float firstFrame = 1.0f / 60.0f;
    /// A longer frame (a stall) plays as this long, so it does not become a jump.
    float longestFrame = 0.1f;
    /// A gap longer than this is not a frame at all but the loop standing still (the browser
    /// runs no frames while its tab is hidden): the frame after it plays `firstFrame`.
    float suspended = 0.5f;
};

/// Measures the real time between the calls of a loop paced by the display and turns it into
/// the seconds each frame plays. The loop's frame calls Next once, before running the engine's
/// frame.
class FrameClock {
public:
    /// Seconds on a steady clock.
    using Source = std::function<double()>;

    /// Measures with `now`, or with the steady clock.
    explicit FrameClock(const FrameClockSettings& settings = {}, Source now = {});

    /// The seconds the coming frame plays: the real time since the last call, bounded by the
    /// settings.
    float Next();

private:
    FrameClockSettings settings_;
    Source now_;
    std::optional<double> last_;
};

}  // namespace platform
