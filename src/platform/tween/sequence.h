// A sequence: a timeline of tweens, pauses and callbacks that plays as one tween.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/tween.h"

namespace platform {

/// Handle on a sequence. Steps are laid out when they are added: `Append` puts a step after
/// everything so far, `Join` starts it together with the step appended last. Each tween starts
/// (and reads its start values) when the sequence reaches it, so a step can begin where the one
/// before it ended. Steps are added before the sequence starts, that is in the frame it is made.
class Sequence : public TweenOptions<Sequence> {
public:
    Sequence() = default;

    /// Adds `step` (a tween or another sequence) after the steps so far. The step leaves the
    /// engine's own list: from now on the sequence plays it. A stale handle adds nothing.
    Sequence& Append(const TweenHandle& step);
    /// Adds `step` to start at the same time as the step appended last (at the start when there
    /// is none).
    Sequence& Join(const TweenHandle& step);
    /// Adds a pause of `seconds` after the steps so far.
    Sequence& AppendInterval(float seconds);
    /// Calls `callback` once the steps so far have ended.
    Sequence& AppendCallback(std::function<void()> callback);

private:
    friend class TweenEngine;
    Sequence(TweenEngine* engine, std::uint32_t index, std::uint32_t generation)
        : TweenOptions(engine, index, generation) {}
};

}  // namespace platform
