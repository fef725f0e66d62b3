// The tween engine: pooled tweens that animate scene objects and widgets over game or real time.
//
//   Tween t = engine.Tweens().Move(object, target, 0.5f).Ease(Ease::OutBack).Delay(0.1f)
//                 .OnComplete([] { ... });
//   co_await Wait::For(t.Completion());
//   engine.Tweens().Sequence(owner)
//       .Append(engine.Tweens().Scale(icon, 1.25f, 1.0f))
//       .Append(engine.Tweens().Scale(icon, 0.75f, 1.0f))
//       .AppendInterval(0.2f)
//       .AppendCallback([] { ... });
//
// Every tween is bound to the object it animates (a sequence to the object that owns it) and
// ends with it: destroying the object kills its tweens, and a tween whose object has gone stops
// without touching it. Ended tweens, killed or orphaned ones included, mark their completion
// done, so a routine that awaits one never waits forever; only a tween that reaches its end
// calls its completion callback.
//
// Timing: a tween advances by each frame's time from the first tween pass after it is made.
// One made during a frame (in a frame callback, a routine, a trigger report) thus takes that
// frame's time as its first step, and a routine that starts a tween and then waits for its
// duration finds it finished. Tweens advance in the order they were made, so where two drive the
// same value the newer one's value stands. Start values are read when a tween starts, after its
// delay (inside a sequence: when the sequence reaches it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/time/routine.h"
#include "platform/tween/ease.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace platform {

class GameObject;
class Image;

/// One axis of a position.
enum class Axis : std::uint8_t { X, Y, Z };

/// Owns, pools and advances every tween of the engine; `Engine::Tweens()` returns it.
class TweenEngine {
public:
    TweenEngine();
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Transforms ---------------------------------------------------------------------------------

    /// Moves `object`'s world position to `position`.
    Tween Move(GameObject& object, const Vec3& position, float duration);
    /// Moves one axis of `object`'s world position to `value`; the other axes stay free for
    /// other tweens and code.
    Tween Move(GameObject& object, Axis axis, float value, float duration);
    /// Moves `object`'s local position to `position`.
    Tween LocalMove(GameObject& object, const Vec3& position, float duration);
    /// Moves one axis of `object`'s local position to `value`.
    Tween LocalMove(GameObject& object, Axis axis, float value, float duration);
    /// Scales `object`'s local scale to `scale`.
    Tween Scale(GameObject& object, const Vec3& scale, float duration);
    /// Scales `object`'s local scale to `scale` on every axis.
    Tween Scale(GameObject& object, float scale, float duration);
    /// Turns `object`'s world rotation to `rotation`, the shortest way.
    Tween Rotate(GameObject& object, const Quat& rotation, float duration);
    /// Turns `object`'s local rotation to `rotation`, the shortest way.
    Tween LocalRotate(GameObject& object, const Quat& rotation, float duration);
    /// Turns `object` so that its forward axis points at `point`, with its up axis towards `up`.
    /// The direction is taken when the tween starts. A point at the object's own position leaves
    /// the rotation as it is; a direction along `up` keeps the object's current roll.
    Tween LookAt(GameObject& object, const Vec3& point, float duration, const Vec3& up = kUp);
    /// Shakes `object`'s local rotation for `duration` seconds by up to `strength` degrees per
    /// axis, `vibrato` swings per second, each swing turned by up to `randomness` degrees (0 to
    /// 180) from the straight back-and-forth, getting weaker towards the end when `fadeOut` is set.
    /// The shake adds itself on top of whatever else turns the object (other tweens, other
    /// shakes), and the rotation comes back to where it would be without it.
    Tween ShakeRotation(GameObject& object, float duration, const Vec3& strength, int vibrato = 10,
                        float randomness = 90.0f, bool fadeOut = true);

    // Widgets ------------------------------------------------------------------------------------

    /// Fades `widget` (any component with `float Alpha() const` and `void Alpha(float)`) to
    /// `alpha`.
    template <typename Widget>
    Tween Fade(Widget& widget, float alpha, float duration);
    /// Tweens the fill amount of `image` to `amount`.
    Tween Fill(Image& image, float amount, float duration);
    /// Tweens the colour of `image`, alpha included, to `color`.
    Tween ColorTo(Image& image, const Color& color, float duration);

    // Sequences ----------------------------------------------------------------------------------

    /// Starts an empty sequence owned by `owner`; it ends when `owner` is destroyed.
    platform::Sequence Sequence(Object& owner);

    // Control ------------------------------------------------------------------------------------

    /// Kills every tween that animates `target` and every sequence it owns, and the steps of
    /// other sequences that animate it. Called by the engine for every destroyed object and
    /// component.
    void KillTarget(const Object& target);
    /// Advances every tween: by `deltaTime` (game time) or `realDeltaTime` (real time) as each
    /// tween's clock says. Called by the engine once per frame, after the routines.
    void Update(float deltaTime, float realDeltaTime);

    /// Tweens and sequences playing or waiting on their own (steps inside sequences not counted).
    std::size_t ActiveCount() const;
    /// Slots in the pool, in use or free; reaches a steady size when tweens come and go evenly.
    std::size_t PoolSize() const { return slots_.size(); }

private:
    friend class TweenHandle;
    friend class platform::Tween;
    friend class platform::Sequence;

    /// Reads the animated value as a 4-vector (a float in x, a vector in xyz, a quaternion as
    /// x, y, z, w); function pointers keep tweens free of allocation.
    using ValueReader = Vec4 (*)(const Object&);
    /// Writes the animated value.
    using ValueWriter = void (*)(Object&, const Vec4&);

    static constexpr std::uint32_t kNone = 0xffffffffu;

    enum class State : std::uint8_t { Free, Live, Ended };
    enum class Mode : std::uint8_t {
        /// Interpolates a value component by component.
        Value,
        /// Interpolates a rotation along the shorter arc.
        Rotation,
        /// Rotation tween whose end is the look rotation towards a point.
        LookAt,
        /// Adds a decaying random swing to a rotation.
        Shake,
        /// Plays nothing itself: a pause or a callback step.
        Marker,
        /// Plays a timeline of steps.
        Sequence,
    };

    /// One pooled tween. Slots are reused; `generation` tells handles apart. The fields a pass
    /// reads come first, the ones only building and ending use come last.
    struct Slot {
        State state = State::Free;
        Mode mode = Mode::Marker;
        Ease ease = kDefaultEase;
        /// Components written by a value tween (bit i: component i).
        std::uint8_t mask = 0;
        bool started = false;
        bool realTime = false;
        bool relative = false;
        bool fadeOut = false;
        std::uint32_t generation = 0;

        float delay = 0.0f;
        float duration = 0.0f;
        /// Time since the tween was made (own clock of a tween playing on its own).
        float elapsed = 0.0f;
        Object* target = nullptr;
        std::shared_ptr<Lifetime> life;
        ValueReader read = nullptr;
        ValueWriter write = nullptr;

        /// Start and end values; for a shake, the rotation before its swing and the rotation
        /// it wrote last frame.
        Vec4 from{0.0f};
        Vec4 to{0.0f};
        /// Up direction of a look-at; strength of a shake.
        Vec3 extra{0.0f};

        /// A shake's swing under way (index, offsets at its start and end, in degrees), kept
        /// because a swing lasts several frames.
        int swing = -1;
        Vec3 swingStart{0.0f};
        Vec3 swingEnd{0.0f};
        int vibrato = 0;
        float randomness = 0.0f;
        std::uint32_t seed = 0;

        /// The sequence that plays this step, its start in that sequence, the next step.
        std::uint32_t parent = kNone;
        float startInParent = 0.0f;
        std::uint32_t next = kNone;
        /// Steps of a sequence, where the last appended one starts, and where the timeline ends.
        std::uint32_t firstChild = kNone;
        std::uint32_t lastChild = kNone;
        float lastStart = 0.0f;
        float end = 0.0f;

        std::function<void()> onComplete;
        std::shared_ptr<CompletionState> completion;
    };

    /// A fresh slot animating `target`; not yet in the list of running tweens.
    std::uint32_t Acquire(Object& target, Mode mode, float duration, const char* what);
    /// Puts slot `index` into the list of running tweens.
    void Launch(std::uint32_t index);
    Tween StartValue(Object& target, ValueReader read, ValueWriter write, const Vec4& to,
                     std::uint8_t mask, float duration, const char* what);
    Tween StartRotation(GameObject& object, bool world, const Quat& rotation, float duration);

    /// The live slot a handle names, or null when the handle is stale.
    Slot* Find(std::uint32_t index, std::uint32_t generation);

    /// Moves slot `index` to local time `time` (delay included); true once it has ended.
    bool Advance(std::uint32_t index, float time);
    void Begin(Slot& slot);
    void Apply(std::uint32_t index, float progress, bool atEnd);
    /// Takes last frame's swings off the objects they shook, newest first, where nothing else
    /// has written the rotation since.
    void Unshake();
    bool AdvanceSteps(std::uint32_t index, float time);
    /// Ends slot `index` and its steps; calls the completion callback when `finished`.
    void End(std::uint32_t index, bool finished);
    void KillIn(std::uint32_t index, const Object& target);
    void Release(std::uint32_t index);
    /// Lengths of a step's timeline, delay included.
    float TotalTime(const Slot& slot) const;

    // Operations of the handles.
    void SetDelay(std::uint32_t index, std::uint32_t generation, float seconds);
    void AddStep(std::uint32_t sequence, std::uint32_t generation, const TweenHandle& step,
                 bool join);
    void AddInterval(std::uint32_t sequence, std::uint32_t generation, float seconds);
    void AddCallback(std::uint32_t sequence, std::uint32_t generation,
                     std::function<void()> callback);
    /// The sequence a handle names when steps may still be added; null when the handle is
    /// stale, an error when the sequence has started or sits inside another one.
    Slot* OpenSequence(std::uint32_t sequence, std::uint32_t generation, const char* what);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    /// Slots playing on their own, in the order they were made.
    std::vector<std::uint32_t> running_;
    /// Shakes in the order they swung their objects in the last pass: slot and generation.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shaken_;
    std::uint32_t shakeSeed_ = 0;
};

template <typename Widget>
Tween TweenEngine::Fade(Widget& widget, float alpha, float duration) {
    static_assert(std::is_base_of_v<Object, Widget>, "Fade animates engine objects");
    return StartValue(
        widget,
        [](const Object& o) { return Vec4(static_cast<const Widget&>(o).Alpha(), 0, 0, 0); },
        [](Object& o, const Vec4& v) { static_cast<Widget&>(o).Alpha(v.x); }, Vec4(alpha, 0, 0, 0),
        0b0001, duration, "Fade");
}

}  // namespace platform
