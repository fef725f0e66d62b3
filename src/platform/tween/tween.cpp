/*
 * Carries out what handles ask for by looking their slot up in the engine on each call. Find
 * compares the generation, so a handle whose tween has ended gets no slot and the request is
 * dropped. Slot pointers are used at once and not kept, because the pool can move when it grows.
 */
#include "platform/tween/tween.h"

#include <stdexcept>

#include "platform/tween/tween_engine.h"

namespace platform {

bool TweenHandle::IsActive() const {
    return engine_ && engine_->Find(index_, generation_);
}

platform::Completion TweenHandle::Completion() const {
    if (!engine_) return {};
    TweenEngine::Slot* slot = engine_->Find(index_, generation_);
    if (!slot) return {};
    // Made on first request only: most tweens are never awaited, and a steady stream of them
    // should not allocate.
    if (!slot->completion) slot->completion = std::make_shared<CompletionState>();
    // The handle and the slot share this state; End sets it done and lets go of the slot's share.
    return platform::Completion(slot->completion);
}

void TweenHandle::Kill() const {
    // Passing false makes End drop the completion callback.
    if (engine_ && engine_->Find(index_, generation_)) engine_->End(index_, false);
}

void TweenHandle::SetDelay(float seconds) const {
    if (engine_) engine_->SetDelay(index_, generation_, seconds);
}

void TweenHandle::SetOnComplete(std::function<void()> callback) const {
    if (!engine_) return;
    if (TweenEngine::Slot* slot = engine_->Find(index_, generation_))
        slot->onComplete = std::move(callback);
}

void TweenHandle::SetUnscaledTime(bool unscaled) const {
    if (!engine_) return;
    if (TweenEngine::Slot* slot = engine_->Find(index_, generation_)) slot->realTime = unscaled;
}

Tween& Tween::Ease(platform::Ease ease) {
    if (engine_)
        if (TweenEngine::Slot* slot = engine_->Find(index_, generation_)) slot->ease = ease;
    return *this;
}

Tween& Tween::Relative() {
    if (!engine_) return *this;
    TweenEngine::Slot* slot = engine_->Find(index_, generation_);
    if (!slot) return *this;
    if (slot->mode == TweenEngine::Mode::LookAt || slot->mode == TweenEngine::Mode::Shake)
        throw std::logic_error(
            "Relative applies to moves, scales, rotations, fades, fills and "
            "colours, not to a look-at or a shake");
    // The offset is added to the start value once, in Begin, so setting the flag later would
    // change nothing.
    if (slot->started) throw std::logic_error("Relative set on a tween that has already started");
    slot->relative = true;
    return *this;
}

}  // namespace platform
