/*
 * Passes each step on to the engine together with the handle's index and generation, by which the
 * engine ignores a stale handle. A handle without an engine adds nothing, and the calls still
 * chain.
 */
#include "platform/tween/sequence.h"

#include "platform/tween/tween_engine.h"

namespace platform {

Sequence& Sequence::Append(const TweenHandle& step) {
    if (engine_) engine_->AddStep(index_, generation_, step, false);
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& step) {
    if (engine_) engine_->AddStep(index_, generation_, step, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (engine_) engine_->AddInterval(index_, generation_, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (engine_) engine_->AddCallback(index_, generation_, std::move(callback));
    return *this;
}

}  // namespace platform
