// The base of the player's two carriers (the backpack and the cube stack): the transfer that flies
// carried items to a destination one by one, and the handle a caller awaits it through.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/time/routine.h"

/// What one transfer has done so far, shared by the carrier's routine and its caller.
struct TransferProgress {
    /// Items that have left the carrier and are still to be handed to the destination by the
    /// caller, in the order they left.
    std::vector<platform::Ref<platform::GameObject>> sent;
    /// Items the carrier handed to the destination's factory itself as they arrived.
    int handedOver = 0;
};

/// Handle on a transfer: done once the last item has left the carrier. Routines await it with
/// `co_await platform::Wait::For(handle.GetCompletion())`.
class TransferHandle {
public:
    /// A transfer that moved nothing and is done.
    TransferHandle();
    /// The transfer run by `routine`, reporting through `progress`.
    TransferHandle(platform::RoutineHandle routine, std::shared_ptr<TransferProgress> progress);

    /// Whether the last item has left (or the transfer ended early).
    bool Done() const { return routine_.Done(); }
    /// What a routine awaits.
    const platform::Completion& GetCompletion() const { return routine_.GetCompletion(); }
    /// What the transfer has done so far; complete once Done.
    const TransferProgress& Progress() const { return *progress_; }

private:
    platform::RoutineHandle routine_;
    std::shared_ptr<TransferProgress> progress_;
};

/// A carrier of the player rig. The bag system decides what goes in and out; a carrier only moves
/// and animates its items.
class Storage : public platform::Component {
    PLATFORM_CLASS(Storage, platform::Component)
public:
    /// Flies up to `count` carried items to `target` one by one; `size` is the carrier's size once
    /// they have left. Here nothing is carried: the handle is done at once and nothing moves.
    /// A carrier emptied while its transfer runs (a death) ends the transfer at the next item.
    virtual TransferHandle Transfer(platform::GameObject& target, int count, float size);

protected:
    Storage() = default;
};
PLATFORM_REGISTER(Storage);
