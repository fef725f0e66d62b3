// Timed routines on C++20 coroutines, advanced by the engine once per frame on the main thread.
//
//   Routine Mining() {
//       co_await Wait::Seconds(0.8f);      // game time
//       co_await Wait::RealMs(150);        // real time
//       co_await Wait::NextFrame();
//       co_await Wait::For(tween.Completion());   // a tween or another routine finishing
//   }
//   StartRoutine("Mining", Mining());
#pragma once

#include <exception>
#include <memory>
#include <utility>

#include "platform/core/compat/coroutine.h"

namespace platform {

/// Shared "has finished" flag of a tween or routine, which routines can await.
struct CompletionState {
    bool done = false;
};

/// A handle on something that finishes; awaiting it suspends until it has.
class Completion {
public:
    Completion() = default;
    explicit Completion(std::shared_ptr<CompletionState> state) : state_(std::move(state)) {}
    /// True once finished (a default handle is finished).
    bool Done() const { return !state_ || state_->done; }
    const std::shared_ptr<CompletionState>& State() const { return state_; }

private:
    std::shared_ptr<CompletionState> state_;
};

/// What a suspended routine waits for.
struct WaitCondition {
    enum class Kind { None, GameTime, RealTime, NextFrame, Completion };
    Kind kind = Kind::None;
    double until = 0.0;
    std::shared_ptr<CompletionState> completion;
};

/// The coroutine type of a timed routine. Created suspended; the engine's scheduler owns it
/// once started.
class Routine {
public:
    struct promise_type {
        WaitCondition wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the coroutine frame.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// A started routine; awaiting it (or its Completion) waits for it to finish or be stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<CompletionState> state)
        : completion_(std::move(state)) {}
    bool Done() const { return completion_.Done(); }
    const Completion& GetCompletion() const { return completion_; }

private:
    Completion completion_;
};

namespace detail {
/// Awaiter that records the wait condition in the routine's promise.
struct ConditionAwaiter {
    WaitCondition condition;
    bool await_ready() const noexcept {
        return condition.kind == WaitCondition::Kind::Completion &&
               (!condition.completion || condition.completion->done);
    }
    void await_suspend(Routine::Handle handle) noexcept { handle.promise().wait = condition; }
    void await_resume() const noexcept {}
};
/// Game and real time now, read by the wait builders below (defined by the engine).
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

/// The waits a routine can await.
namespace Wait {
/// Resumes once `seconds` of game time have passed.
inline detail::ConditionAwaiter Seconds(float seconds) {
    return {{WaitCondition::Kind::GameTime, detail::GameTimeNow() + seconds, nullptr}};
}
/// Resumes once `milliseconds` of real time have passed, whatever the game's time scale.
inline detail::ConditionAwaiter RealMs(int milliseconds) {
    return {
        {WaitCondition::Kind::RealTime, detail::RealTimeNow() + milliseconds / 1000.0, nullptr}};
}
/// Resumes in the next frame.
inline detail::ConditionAwaiter NextFrame() {
    return {{WaitCondition::Kind::NextFrame, 0.0, nullptr}};
}
/// Resumes once `completion` is done.
inline detail::ConditionAwaiter For(const Completion& completion) {
    return {{WaitCondition::Kind::Completion, 0.0, completion.State()}};
}
/// Resumes once the routine has finished or been stopped.
inline detail::ConditionAwaiter For(const RoutineHandle& routine) {
    return For(routine.GetCompletion());
}
}  // namespace Wait

}  // namespace platform
