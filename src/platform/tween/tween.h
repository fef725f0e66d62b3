// Handles on running tweens. A handle is an index into the tween engine's pool plus the
// generation of the slot, so a handle kept after its tween has ended (and the slot has been
// reused) is stale and everything done through it is ignored.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/time/routine.h"
#include "platform/tween/ease.h"

namespace platform {

class TweenEngine;

/// What every handle can do, whether it names a single tween or a sequence.
class TweenHandle {
public:
    /// A handle that names nothing.
    TweenHandle() = default;

    /// True while the tween is waiting for its delay or playing (also inside a sequence).
    bool IsActive() const;
    /// Done once the tween has ended: finished, killed, or stopped because its object went away.
    /// A routine can `co_await Wait::For(handle.Completion())`; the handle of an ended tween
    /// gives a done completion.
    platform::Completion Completion() const;
    /// Stops the tween where it is; its completion callback is not called, its completion is done.
    void Kill() const;

protected:
    friend class TweenEngine;
    friend class Sequence;

    TweenHandle(TweenEngine* engine, std::uint32_t index, std::uint32_t generation)
        : engine_(engine), index_(index), generation_(generation) {}

    void SetDelay(float seconds) const;
    void SetOnComplete(std::function<void()> callback) const;
    void SetUnscaledTime(bool unscaled) const;

    TweenEngine* engine_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

/// Options shared by tweens and sequences; each returns the handle so that calls chain.
template <typename Self>
class TweenOptions : public TweenHandle {
public:
    TweenOptions() = default;

    /// Waits `seconds` before starting; start values are read when the wait is over. Must be set
    /// before the tween starts and before it is put into a sequence.
    Self& Delay(float seconds) {
        SetDelay(seconds);
        return Me();
    }
    /// Calls `callback` once when the tween reaches its end (not when killed or orphaned).
    Self& OnComplete(std::function<void()> callback) {
        SetOnComplete(std::move(callback));
        return Me();
    }
    /// Runs on real time, which ignores the time scale and pausing. Inside a sequence the
    /// sequence's clock counts instead.
    Self& UnscaledTime(bool unscaled = true) {
        SetUnscaledTime(unscaled);
        return Me();
    }

protected:
    TweenOptions(TweenEngine* engine, std::uint32_t index, std::uint32_t generation)
        : TweenHandle(engine, index, generation) {}

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

/// A tween of one value: a move, scale, rotation, shake, fade, fill or colour change.
class Tween : public TweenOptions<Tween> {
public:
    Tween() = default;

    /// Sets the curve the value follows (value tweens start with `kDefaultEase`, shakes linear).
    Tween& Ease(platform::Ease ease);
    /// Treats the end value as an offset from the value the tween starts from.
    Tween& Relative();

private:
    friend class TweenEngine;
    Tween(TweenEngine* engine, std::uint32_t index, std::uint32_t generation)
        : TweenOptions(engine, index, generation) {}
};

}  // namespace platform
