// Runs timed routines and delayed calls by name, owned by the engine.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/routine.h"

namespace platform {

class Object;
struct Time;

/// Timed routines and delayed calls of all components; advanced once per frame.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts `routine` for `owner` under `name` and runs it up to its first wait.
    RoutineHandle Start(const Object& owner, std::string name, Routine routine);
    /// Stops the routines of `owner` named `name`.
    void Stop(const Object& owner, std::string_view name);
    /// Stops every routine and delayed call of `owner`.
    void StopAll(const Object& owner);

    /// Schedules `call` for `owner` after `delay` seconds of game time.
    void Invoke(const Object& owner, std::string name, float delay, std::function<void()> call);
    /// Cancels the delayed calls of `owner` named `name`.
    void CancelInvoke(const Object& owner, std::string_view name);
    bool IsInvoking(const Object& owner, std::string_view name) const;

    /// Marks the start of frame `frame`: routines suspended from now on wait at least until the
    /// next frame.
    void BeginFrame(std::uint64_t frame) { frame_ = frame; }
    /// Resumes the routines whose waits are over and makes the delayed calls that are due.
    void Advance();

    /// Number of routines running (for tests and benchmarks).
    std::size_t RunningCount() const;

private:
    struct Entry {
        const Object* owner = nullptr;
        std::string name;
        Routine::Handle handle;
        std::shared_ptr<CompletionState> completion;
        std::uint64_t suspendedFrame = 0;
        bool running = false;
        bool stopped = false;
    };
    struct Call {
        const Object* owner = nullptr;
        std::string name;
        double due = 0.0;
        std::function<void()> call;
        bool cancelled = false;
    };

    /// Resumes entry `index`; returns false when it has finished or was stopped.
    void Resume(std::size_t index);
    void Finish(Entry& entry);
    bool Ready(const Entry& entry, std::uint64_t frame) const;

    const Time& time_;
    std::vector<Entry> entries_;
    std::vector<Call> calls_;
    std::uint64_t frame_ = 0;
};

}  // namespace platform
