/*
 * Turns the time between successive calls into a bounded frame length.
 */
#include "platform/time/frame_clock.h"

#include <chrono>
#include <utility>

namespace platform {

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

FrameClock::FrameClock(const FrameClockSettings& settings, Source now)
    : settings_(settings), now_(now ? std::move(now) : Source(SteadySeconds)) {}

float FrameClock::Next() {
    const double now = now_();
    const std::optional<double> last = std::exchange(last_, now);
    if (!last) return settings_.firstFrame;
    const auto seconds = static_cast<float>(now - *last);
    // Tested before the cap: with the defaults a 0.3 s gap plays as 0.1 s, but 0.6 s exceeds 0.5
    // and plays as 1/60 s.
    if (seconds <= 0.0f || seconds > settings_.suspended) return settings_.firstFrame;
    return seconds > settings_.longestFrame ? settings_.longestFrame : seconds;
}

}  // namespace platform
