/*
 * Keeps coroutines and delayed calls in two tables whose emptied slots are reused. Start runs a
 * coroutine to its first wait; from then on Advance asks Ready whether the wait is over and lets
 * Resume carry on, and Finish empties the slot. BeginFrame has to set the new frame number before
 * Advance, because a routine suspended in the current frame is passed over. User code may call
 * back in here while a table is being walked, so running routines and delayed calls are only
 * flagged, and dealt with later.
 */
#include "platform/time/scheduler.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/time/time.h"

namespace platform {

namespace {
/// Waits end on the first frame within this of their time: frame times are sums of floats, and
/// five frames of 0.02 s must end a wait of 0.1 s.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
    for (Entry& entry : entries_)
        if (entry.handle) entry.handle.destroy();
}

// The table owns the coroutine from here until Finish destroys it. An empty routine takes no slot
// and gives a handle that is already done.
RoutineHandle Scheduler::Start(const Object& owner, std::string name, Routine routine) {
    Entry entry;
    entry.owner = &owner;
    entry.name = std::move(name);
    entry.handle = routine.Release();
    entry.completion = std::make_shared<CompletionState>();
    // Made before Resume, which may finish the routine at once and drop the entry's share of the
    // completion.
    RoutineHandle result(entry.completion);
    if (!entry.handle) {
        entry.completion->done = true;
        return result;
    }
    // Reuse a free slot so that a steady stream of routines keeps the table's size.
    auto slot =
        std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; });
    std::size_t index;
    if (slot != entries_.end()) {
        index = static_cast<std::size_t>(slot - entries_.begin());
        *slot = std::move(entry);
    } else {
        index = entries_.size();
        entries_.push_back(std::move(entry));
    }
    Resume(index);
    return result;
}

void Scheduler::Resume(std::size_t index) {
    // A copy of the handle, since the table may move while the routine runs.
    Routine::Handle handle = entries_[index].handle;
    entries_[index].running = true;
    handle.resume();
    // Resuming may have started other routines and grown the table: look the entry up again.
    Entry& entry = entries_[index];
    entry.running = false;
    entry.suspendedFrame = frame_;
    // Rethrown only to read its message: a failing routine ends alone and the others go on.
    if (auto error = handle.promise().error) {
        handle.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error("Routine \"" + entry.name + "\" failed: " + e.what());
        } catch (...) {
            Log::Error("Routine \"" + entry.name + "\" failed with an unknown error");
        }
        entry.stopped = true;
    }
    if (entry.stopped || handle.done()) Finish(entry);
}

// A null handle is what marks a slot as free. The completion is set before it is released, because
// handles given out by Start share it.
void Scheduler::Finish(Entry& entry) {
    if (entry.handle) entry.handle.destroy();
    entry.handle = {};
    if (entry.completion) entry.completion->done = true;
    entry.completion.reset();
    entry.owner = nullptr;
    entry.name.clear();
    entry.stopped = false;
}

void Scheduler::Stop(const Object& owner, std::string_view name) {
    for (Entry& entry : entries_) {
        if (!entry.handle || entry.owner != &owner || entry.name != name) continue;
        // A routine cannot be destroyed while it runs: it is finished when it next suspends.
        if (entry.running)
            entry.stopped = true;
        else
            Finish(entry);
    }
}

void Scheduler::StopAll(const Object& owner) {
    for (Entry& entry : entries_) {
        if (!entry.handle || entry.owner != &owner) continue;
        if (entry.running)
            entry.stopped = true;
        else
            Finish(entry);
    }
    // Flagged, not erased: a delayed call may itself be calling this while Advance walks the table
    // by index.
    for (Call& call : calls_)
        if (call.owner == &owner) call.cancelled = true;
}

void Scheduler::Invoke(const Object& owner, std::string name, float delay,
                       std::function<void()> call) {
    // The due time is absolute game time: a delay of 0.5 s asked for at 12 s is due at 12.5 s.
    Call entry{&owner, std::move(name), time_.time + delay, std::move(call), false};
    auto slot = std::find_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.call; });
    if (slot != calls_.end())
        *slot = std::move(entry);
    else
        calls_.push_back(std::move(entry));
}

void Scheduler::CancelInvoke(const Object& owner, std::string_view name) {
    for (Call& call : calls_)
        if (call.call && call.owner == &owner && call.name == name) call.cancelled = true;
}

// A cancelled call no longer counts, even though its slot is emptied only by the next Advance.
bool Scheduler::IsInvoking(const Object& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
        return call.call && !call.cancelled && call.owner == &owner && call.name == name;
    });
}

bool Scheduler::Ready(const Entry& entry, std::uint64_t frame) const {
    const WaitCondition& wait = entry.handle.promise().wait;
    switch (wait.kind) {
        case WaitCondition::Kind::None:
        case WaitCondition::Kind::NextFrame:
            return frame > entry.suspendedFrame;
        case WaitCondition::Kind::GameTime:
            return time_.time + kTimeTolerance >= wait.until;
        case WaitCondition::Kind::RealTime:
            return time_.realTime + kTimeTolerance >= wait.until;
        case WaitCondition::Kind::Completion:
            // A wait that carries no completion has nothing to wait for and counts as over.
            return !wait.completion || wait.completion->done;
    }
    return false;
}

void Scheduler::Advance() {
    const std::uint64_t frame = frame_;
    // Routines started while advancing wait for the next frame, except for their first run.
    const std::size_t routineCount = entries_.size();
    for (std::size_t i = 0; i < routineCount; ++i) {
        if (!entries_[i].handle || entries_[i].running) continue;
        // Holds for every kind of wait, so even a wait of zero seconds lasts until the next frame.
        if (entries_[i].suspendedFrame == frame) continue;
        if (Ready(entries_[i], frame)) Resume(i);
    }
    // Counted after the routines have run, so a call they have just appended is looked at in this
    // pass.
    const std::size_t callCount = calls_.size();
    for (std::size_t i = 0; i < callCount; ++i) {
        if (!calls_[i].call) continue;
        if (calls_[i].cancelled) {
            calls_[i] = Call{};
            continue;
        }
        if (time_.time + kTimeTolerance < calls_[i].due) continue;
        // Taken out and the slot emptied first: the call may use Invoke, which can reuse this slot
        // or grow the table.
        std::function<void()> call = std::move(calls_[i].call);
        const std::string name = calls_[i].name;
        calls_[i] = Call{};
        try {
            call();
        } catch (const std::exception& e) {
            Log::Error("Delayed call \"" + name + "\" failed: " + e.what());
        }
    }
}

std::size_t Scheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle; }));
}

}  // namespace platform
