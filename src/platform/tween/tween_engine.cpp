/*
 * Plays tweens and sequences from one pool of slots, which handles reach by index and generation.
 * Making a tween acquires a slot and queues its index in the running list; Update moves each
 * running slot along its clock, and Advance begins it, applies its progress and ends it. A
 * sequence links its steps through the same pool and advances them itself, so steps are not in the
 * running list. Ended slots stay out of the free list until Update has finished its pass. Shakes
 * are laid over the rotation others have written and taken off again at the start of the next
 * pass.
 */
#include "platform/tween/tween_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"

namespace platform {

namespace {

/// A tween ends on the first pass within this of its end: frame times are sums of floats, and
/// thirty frames of 1/60 s must end a tween of 0.5 s.
constexpr float kTimeTolerance = 1e-5f;
/// Every component of a value tween written as interpolated.
constexpr std::uint8_t kWholeValue = 0b1111;
constexpr float kTwoPi = std::numbers::pi_v<float> * 2.0f;

// Rotations are kept as x, y, z, w in a Vec4 so that they share the slot fields and accessor types
// of the other values.
Vec4 FromQuat(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}
// The quaternion's constructor takes w first, while the vector keeps it last.
Quat ToQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}

// Gives the path for a game object, the class and path for a component, and the bare class name
// for anything else.
std::string Describe(const Object& target) {
    if (const auto* object = dynamic_cast<const GameObject*>(&target))
        return "\"" + object->Path() + "\"";
    if (const auto* component = dynamic_cast<const Component*>(&target))
        return std::string(component->GetClass().name) + " on \"" + component->Owner().Path() +
               "\"";
    return std::string(target.GetClass().name);
}

// The finite check also refuses NaN and infinity. Zero passes: a tween of no length ends on the
// first pass that reaches it.
void CheckSeconds(float seconds, const char* what, const char* quantity, const Object& target) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return;
    throw std::invalid_argument(std::string(what) + " of " + Describe(target) + ": " + quantity +
                                " must be a non-negative number of seconds, got " +
                                std::to_string(seconds));
}

// Value access through plain function pointers: a tween stores two pointers instead of a
// callable object, so making one allocates nothing.
Vec4 ReadPosition(const Object& o) {
    // The cast is unchecked. It holds because each function that makes a tween pairs its accessors
    // with a target of the matching type, as Move does with a GameObject.
    return Vec4(static_cast<const GameObject&>(o).Position(), 0);
}
void WritePosition(Object& o, const Vec4& v) {
    static_cast<GameObject&>(o).Position(Vec3(v));
}
Vec4 ReadLocalPosition(const Object& o) {
    return Vec4(static_cast<const GameObject&>(o).LocalPosition(), 0);
}
void WriteLocalPosition(Object& o, const Vec4& v) {
    static_cast<GameObject&>(o).LocalPosition(Vec3(v));
}
Vec4 ReadLocalScale(const Object& o) {
    return Vec4(static_cast<const GameObject&>(o).LocalScale(), 0);
}
void WriteLocalScale(Object& o, const Vec4& v) {
    static_cast<GameObject&>(o).LocalScale(Vec3(v));
}
Vec4 ReadRotation(const Object& o) {
    return FromQuat(static_cast<const GameObject&>(o).Rotation());
}
void WriteRotation(Object& o, const Vec4& v) {
    static_cast<GameObject&>(o).Rotation(ToQuat(v));
}
Vec4 ReadLocalRotation(const Object& o) {
    return FromQuat(static_cast<const GameObject&>(o).LocalRotation());
}
void WriteLocalRotation(Object& o, const Vec4& v) {
    static_cast<GameObject&>(o).LocalRotation(ToQuat(v));
}
// The amount travels in x; the other components are zero at both ends and WriteFill ignores them.
Vec4 ReadFill(const Object& o) {
    return Vec4(static_cast<const Image&>(o).fillAmount, 0, 0, 0);
}
void WriteFill(Object& o, const Vec4& v) {
    static_cast<Image&>(o).fillAmount = v.x;
}
Vec4 ReadColor(const Object& o) {
    return static_cast<const Image&>(o).color;
}
void WriteColor(Object& o, const Vec4& v) {
    static_cast<Image&>(o).color = v;
}

// The axis number is the bit position: an axis numbered 1 gives 0b0010, and Apply then changes
// component 1 alone.
std::uint8_t AxisMask(Axis axis) {
    return static_cast<std::uint8_t>(1u << static_cast<int>(axis));
}

/// Rotation whose forward (+Z) axis points along `forward` and whose up axis leans towards
/// `up`; `current` decides what cannot be decided from the two.
Quat LookRotation(const Vec3& forward, const Vec3& up, const Quat& current) {
    const float length = glm::length(forward);
    // The point lies on the object itself, so there is no direction to turn to.
    if (length < 1e-6f) return current;
    const Vec3 z = forward / length;
    // The side axis is `up` cross forward: (0, 1, 0) and (0, 0, 1) give (1, 0, 0).
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along `up`: keep the object's own right (or, were that along the
        // direction too, its forward) as the side axis so the roll stays as it was.
        x = current * Vec3(1, 0, 0);
        // Taking off the part along z leaves a side axis at right angles to the view direction, as
        // the matrix below needs.
        x -= z * glm::dot(x, z);
        if (glm::length(x) < 1e-6f) {
            x = current * kForward;
            x -= z * glm::dot(x, z);
        }
    }
    x = glm::normalize(x);
    // Both inputs are unit vectors at right angles, so y needs no normalizing.
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

// Every step can be undone (shifts with xor, products with odd numbers), so different inputs give
// different results. Zero stays zero.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

/// A number in [0, 1) fixed by the shake's seed, the swing and a channel, so a shake needs to
/// store no list of swings.
float Noise(std::uint32_t seed, std::uint32_t swing, std::uint32_t channel) {
    // Four channels per swing keep the inputs of channels 0 to 3 apart. The shift leaves 24 bits,
    // which a float holds exactly, so dividing by 2^24 cannot round up to 1.
    return static_cast<float>(Hash(seed ^ Hash(swing * 4u + channel + 0x9e3779b9u)) >> 8) /
           16777216.0f;
}

/// The shake's offset, in degrees per axis, at the point between swings `j - 1` and `j`; the
/// first and last points are zero so the shake starts and ends at rest.
Vec3 SwingPoint(std::uint32_t seed, const Vec3& strength, float randomness, bool fadeOut, int j,
                int swings) {
    if (j <= 0 || j >= swings) return Vec3(0.0f);
    // One main direction for the whole shake, swung back and forth...
    const float z = Noise(seed, 0, 0) * 2.0f - 1.0f;
    const float phi = Noise(seed, 0, 1) * kTwoPi;
    // Radius of the unit sphere's circle at height z, so `main` has length one: z = 0.6 gives 0.8.
    // An even height with an even angle spreads directions evenly over the sphere. The max keeps
    // rounding from putting a negative number under the root.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vec3 main(ring * std::cos(phi), ring * std::sin(phi), z);
    // ...and tilted by up to `randomness` degrees about a random axis across it at every swing.
    const Vec3 side = std::abs(main.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // `side` is chosen well away from `main`, so the cross product cannot vanish before it is
    // normalized.
    const Vec3 across = glm::normalize(glm::cross(main, side));
    // Turning `across` about `main` keeps it at right angles to `main`, so the tilt below moves
    // the direction by its full angle.
    const Vec3 axis = glm::angleAxis(Noise(seed, j, 2) * kTwoPi, main) * across;
    const Vec3 direction =
        glm::angleAxis(glm::radians(randomness * Noise(seed, j, 3)), axis) * main;
    // Odd points lie on one side and even points on the other, which makes the movement swing.
    const float sign = (j % 2 == 1) ? 1.0f : -1.0f;
    // With 5 swings, points 1 to 4 get amplitudes of 0.8, 0.6, 0.4 and 0.2 when fading.
    const float amplitude = fadeOut ? static_cast<float>(swings - j) / swings : 1.0f;
    // The product goes component by component: a strength of zero on an axis keeps that angle at
    // zero.
    return strength * direction * (sign * amplitude);
}

}  // namespace

TweenEngine::TweenEngine() = default;
TweenEngine::~TweenEngine() = default;

// Making tweens ----------------------------------------------------------------------------------

std::uint32_t TweenEngine::Acquire(Object& target, Mode mode, float duration, const char* what) {
    // Checked before a slot is taken, so a refused duration leaves the pool as it was.
    CheckSeconds(duration, what, "duration", target);
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // Releasing a slot must never allocate, so the free list can always hold every slot.
        free_.reserve(slots_.capacity());
    }
    Slot& slot = slots_[index];
    // The generation must survive the reset. End has raised it, and starting again from the
    // default could make an old handle fit the new tween.
    const std::uint32_t generation = slot.generation;
    slot = Slot{};
    slot.generation = generation;
    slot.state = State::Live;
    slot.mode = mode;
    slot.target = &target;
    // Held apart from the target pointer, so Advance can learn that the object is gone without
    // following that pointer.
    slot.life = target.Life();
    slot.duration = duration;
    return index;
}

// New tweens go to the back and Update keeps the order, so of two tweens writing the same value in
// a pass the one launched later has the last word.
void TweenEngine::Launch(std::uint32_t index) {
    running_.push_back(index);
}

// Stores only where the value is going. Begin reads where it comes from, so options set on the
// returned handle, such as Relative, still count.
Tween TweenEngine::StartValue(Object& target, ValueReader read, ValueWriter write, const Vec4& to,
                              std::uint8_t mask, float duration, const char* what) {
    const std::uint32_t index = Acquire(target, Mode::Value, duration, what);
    Slot& slot = slots_[index];
    slot.read = read;
    slot.write = write;
    slot.to = to;
    slot.mask = mask;
    Launch(index);
    // `slot` is still valid here, because Launch grows the running list and not the pool.
    return Tween(this, index, slot.generation);
}

Tween TweenEngine::Move(GameObject& object, const Vec3& position, float duration) {
    return StartValue(object, ReadPosition, WritePosition, Vec4(position, 0), kWholeValue, duration,
                      "Move");
}

// The zeros in the other components are never written: the mask makes Apply keep those as it finds
// them, so an x move and a y move can run on one object together.
Tween TweenEngine::Move(GameObject& object, Axis axis, float value, float duration) {
    Vec4 to(0.0f);
    to[static_cast<int>(axis)] = value;
    return StartValue(object, ReadPosition, WritePosition, to, AxisMask(axis), duration, "Move");
}

Tween TweenEngine::LocalMove(GameObject& object, const Vec3& position, float duration) {
    return StartValue(object, ReadLocalPosition, WriteLocalPosition, Vec4(position, 0), kWholeValue,
                      duration, "LocalMove");
}

Tween TweenEngine::LocalMove(GameObject& object, Axis axis, float value, float duration) {
    Vec4 to(0.0f);
    to[static_cast<int>(axis)] = value;
    return StartValue(object, ReadLocalPosition, WriteLocalPosition, to, AxisMask(axis), duration,
                      "LocalMove");
}

Tween TweenEngine::Scale(GameObject& object, const Vec3& scale, float duration) {
    return StartValue(object, ReadLocalScale, WriteLocalScale, Vec4(scale, 0), kWholeValue,
                      duration, "Scale");
}

Tween TweenEngine::Scale(GameObject& object, float scale, float duration) {
    return Scale(object, Vec3(scale), duration);
}

// Rotations have a mode of their own because Apply must blend them along the arc, not component by
// component.
Tween TweenEngine::StartRotation(GameObject& object, bool world, const Quat& rotation,
                                 float duration) {
    const std::uint32_t index =
        Acquire(object, Mode::Rotation, duration, world ? "Rotate" : "LocalRotate");
    Slot& slot = slots_[index];
    slot.read = world ? ReadRotation : ReadLocalRotation;
    slot.write = world ? WriteRotation : WriteLocalRotation;
    // Blending expects unit quaternions, so the caller's is normalized once here.
    slot.to = FromQuat(glm::normalize(rotation));
    Launch(index);
    return Tween(this, index, slot.generation);
}

Tween TweenEngine::Rotate(GameObject& object, const Quat& rotation, float duration) {
    return StartRotation(object, true, rotation, duration);
}

Tween TweenEngine::LocalRotate(GameObject& object, const Quat& rotation, float duration) {
    return StartRotation(object, false, rotation, duration);
}

Tween TweenEngine::LookAt(GameObject& object, const Vec3& point, float duration, const Vec3& up) {
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(glm::length(up) > 1e-6f))
        throw std::invalid_argument("LookAt of " + Describe(object) +
                                    ": the up direction must not be zero");
    const std::uint32_t index = Acquire(object, Mode::LookAt, duration, "LookAt");
    Slot& slot = slots_[index];
    slot.read = ReadRotation;
    slot.write = WriteRotation;
    // Holds the point for now; Begin replaces it with the rotation that faces it.
    slot.to = Vec4(point, 0);
    slot.extra = glm::normalize(up);
    Launch(index);
    return Tween(this, index, slot.generation);
}

Tween TweenEngine::ShakeRotation(GameObject& object, float duration, const Vec3& strength,
                                 int vibrato, float randomness, bool fadeOut) {
    // Zero is allowed: Apply plays at least two swings whatever the rate.
    if (vibrato < 0)
        throw std::invalid_argument("ShakeRotation of " + Describe(object) +
                                    ": vibrato must not be negative, got " +
                                    std::to_string(vibrato));
    // The negated range check refuses NaN too.
    if (!(randomness >= 0.0f && randomness <= 180.0f))
        throw std::invalid_argument("ShakeRotation of " + Describe(object) +
                                    ": randomness must lie in 0 to 180 degrees, got " +
                                    std::to_string(randomness));
    const std::uint32_t index = Acquire(object, Mode::Shake, duration, "ShakeRotation");
    Slot& slot = slots_[index];
    slot.read = ReadLocalRotation;
    slot.write = WriteLocalRotation;
    // A shake swings back and forth at an even pace; its amplitude already fades.
    slot.ease = Ease::Linear;
    // The strength is in degrees per axis, since the offset built from it goes through
    // EulerDegrees.
    slot.extra = strength;
    slot.vibrato = vibrato;
    slot.randomness = randomness;
    slot.fadeOut = fadeOut;
    // The counter goes up with each shake and is hashed, so shakes made in the same frame swing
    // differently.
    slot.seed = Hash(++shakeSeed_);
    Launch(index);
    return Tween(this, index, slot.generation);
}

Tween TweenEngine::Fill(Image& image, float amount, float duration) {
    return StartValue(image, ReadFill, WriteFill, Vec4(amount, 0, 0, 0), kWholeValue, duration,
                      "Fill");
}

Tween TweenEngine::ColorTo(Image& image, const Color& color, float duration) {
    return StartValue(image, ReadColor, WriteColor, color, kWholeValue, duration, "ColorTo");
}

// The duration stays zero because a sequence is measured by `end`, which grows as steps are added.
platform::Sequence TweenEngine::Sequence(Object& owner) {
    const std::uint32_t index = Acquire(owner, Mode::Sequence, 0.0f, "Sequence");
    Launch(index);
    return platform::Sequence(this, index, slots_[index].generation);
}

// Handles ----------------------------------------------------------------------------------------

TweenEngine::Slot* TweenEngine::Find(std::uint32_t index, std::uint32_t generation) {
    // The pointer returned from here is good only until the pool grows, so it must be looked up
    // again after any Acquire.
    if (index >= slots_.size()) return nullptr;
    Slot& slot = slots_[index];
    return slot.generation == generation && slot.state == State::Live ? &slot : nullptr;
}

void TweenEngine::SetDelay(std::uint32_t index, std::uint32_t generation, float seconds) {
    Slot* slot = Find(index, generation);
    if (!slot) return;
    CheckSeconds(seconds, "Delay", "delay", *slot->target);
    // The sequence has already counted this tween's delay in its layout; changing it now would
    // leave the recorded end wrong.
    if (slot->parent != kNone)
        throw std::logic_error(
            "Delay of " + Describe(*slot->target) +
            ": the tween is already in a sequence; set its delay before adding it");
    if (slot->started)
        throw std::logic_error("Delay of " + Describe(*slot->target) +
                               ": the tween has already started");
    slot->delay = seconds;
}

// Gives null for a stale handle, which callers take as nothing to do, and throws when the layout
// may no longer change.
TweenEngine::Slot* TweenEngine::OpenSequence(std::uint32_t sequence, std::uint32_t generation,
                                             const char* what) {
    Slot* slot = Find(sequence, generation);
    if (!slot) return nullptr;
    if (slot->started)
        throw std::logic_error(std::string(what) + " on the sequence of " +
                               Describe(*slot->target) + ": the sequence has already started");
    // The outer sequence took this one's length when it was added, so a step added now would not
    // be counted there.
    if (slot->parent != kNone)
        throw std::logic_error(std::string(what) + " on the sequence of " +
                               Describe(*slot->target) +
                               ": the sequence is already a step of another sequence");
    return slot;
}

// A sequence with a delay of 0.5 s and steps up to 2 s takes 2.5 s of its parent's time.
float TweenEngine::TotalTime(const Slot& slot) const {
    return slot.delay + (slot.mode == Mode::Sequence ? slot.end : slot.duration);
}

// Takes a step out of the running list and gives it a place on the timeline. Appending steps of 1
// s and 0.5 s and then joining one of 2 s starts them at 0, 1 and 1, and the sequence ends at 3.
void TweenEngine::AddStep(std::uint32_t sequence, std::uint32_t generation, const TweenHandle& step,
                          bool join) {
    const char* what = join ? "Join" : "Append";
    Slot* owner = OpenSequence(sequence, generation, what);
    if (!owner || !step.engine_) return;
    if (step.engine_ != this)
        throw std::logic_error(std::string(what) + " on the sequence of " +
                               Describe(*owner->target) + ": the step belongs to another engine");
    Slot* child = Find(step.index_, step.generation_);
    if (!child) return;
    if (step.index_ == sequence)
        throw std::logic_error(std::string(what) + " on the sequence of " +
                               Describe(*owner->target) + ": a sequence cannot contain itself");
    if (child->parent != kNone)
        throw std::logic_error(std::string(what) + " on the sequence of " +
                               Describe(*owner->target) + ": the step of " +
                               Describe(*child->target) + " is already in a sequence");
    // Elapsed time is checked as well, because a tween still waiting for its delay has not started
    // but has used up part of that wait.
    if (child->started || child->elapsed > 0.0f)
        throw std::logic_error(std::string(what) + " on the sequence of " +
                               Describe(*owner->target) + ": the step of " +
                               Describe(*child->target) + " has already started playing");

    // The sequence plays the step from now on.
    const auto found = std::find(running_.rbegin(), running_.rend(), step.index_);
    // The search runs from the back, where a step made just now is found. A reverse iterator's
    // base lies one past its element, hence the step forward before taking it.
    if (found != running_.rend()) running_.erase(std::next(found).base());

    const float start = join ? owner->lastStart : owner->end;
    child->parent = sequence;
    child->startInParent = start;
    if (owner->lastChild == kNone)
        owner->firstChild = step.index_;
    else
        slots_[owner->lastChild].next = step.index_;
    owner->lastChild = step.index_;
    // Join leaves this alone, so several joined steps share the start of the same appended one.
    if (!join) owner->lastStart = start;
    // The maximum keeps a short joined step from pulling the end forward.
    owner->end = std::max(owner->end, start + TotalTime(*child));
}

void TweenEngine::AddInterval(std::uint32_t sequence, std::uint32_t generation, float seconds) {
    Slot* owner = OpenSequence(sequence, generation, "AppendInterval");
    if (!owner) return;
    CheckSeconds(seconds, "AppendInterval", "interval", *owner->target);
    // A pause needs no slot: moving the end is enough to push back whatever is appended next.
    owner->end += seconds;
}

void TweenEngine::AddCallback(std::uint32_t sequence, std::uint32_t generation,
                              std::function<void()> callback) {
    Slot* owner = OpenSequence(sequence, generation, "AppendCallback");
    if (!owner) return;
    if (!callback)
        throw std::invalid_argument("AppendCallback on the sequence of " +
                                    Describe(*owner->target) + ": the callback is empty");
    // Acquiring may grow the pool and move the sequence's slot.
    const std::uint32_t index = Acquire(*owner->target, Mode::Marker, 0.0f, "AppendCallback");
    // Both slots are fetched by index again, as `owner` may point into the pool's old memory.
    Slot& seq = slots_[sequence];
    Slot& marker = slots_[index];
    // A marker is a step of no length that is not launched. The sequence advances it, and End
    // makes the call as it would for any finished tween.
    marker.onComplete = std::move(callback);
    marker.parent = sequence;
    marker.startInParent = seq.end;
    if (seq.lastChild == kNone)
        seq.firstChild = index;
    else
        slots_[seq.lastChild].next = index;
    // `end` stays where it is, so two callbacks added in a row share one time and run in the order
    // they were added.
    seq.lastChild = index;
}

// Playing ----------------------------------------------------------------------------------------

void TweenEngine::Update(float deltaTime, float realDeltaTime) {
    // Has to come before any tween advances, so that start values and partial writes are read
    // without last frame's swing.
    Unshake();
    // Tweens made during this pass (by callbacks) start advancing in the next one.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = running_[i];
        Slot& slot = slots_[index];
        // A callback earlier in this pass may have ended this tween.
        if (slot.state != State::Live) continue;
        slot.elapsed += slot.realTime ? realDeltaTime : deltaTime;
        // The time is passed by value, and `slot` is not used afterwards, because a callback may
        // move the pool.
        Advance(index, slot.elapsed);
    }
    // Ended slots go back to the pool only here, so that no slot is reused while the pass above
    // could still meet its old index.
    std::size_t kept = 0;
    // Covers tweens added during the pass too. Writing never gets ahead of reading, so the list is
    // packed in place and keeps its order.
    for (const std::uint32_t index : running_) {
        if (slots_[index].state == State::Live)
            running_[kept++] = index;
        else
            Release(index);
    }
    running_.resize(kept);
}

// Brings a slot to `time`, counted from before its delay, and returns true once it has ended. The
// time is a position and not a step, so a sequence can place its steps directly.
bool TweenEngine::Advance(std::uint32_t index, float time) {
    Slot& slot = slots_[index];
    if (slot.state != State::Live) return true;
    if (!slot.life->alive) {
        // The object went away without being killed through the engine: stop without touching it.
        End(index, false);
        return true;
    }
    if (time + kTimeTolerance < slot.delay) return false;
    if (!slot.started) Begin(slot);
    // With a delay of 0.5 s, a time of 0.75 s is 0.25 s into the tween.
    const float local = time - slot.delay;
    if (slot.mode == Mode::Sequence) return AdvanceSteps(index, local);
    const bool atEnd = local + kTimeTolerance >= slot.duration;
    // A tween of no length counts as complete, which also avoids dividing by zero.
    const float progress =
        slot.duration > 0.0f ? std::clamp(local / slot.duration, 0.0f, 1.0f) : 1.0f;
    Apply(index, progress, atEnd);
    // The end value is already written when the completion callback runs.
    if (atEnd) End(index, true);
    return atEnd;
}

void TweenEngine::Begin(Slot& slot) {
    slot.started = true;
    switch (slot.mode) {
        case Mode::Value: {
            slot.from = slot.read(*slot.target);
            // Turns the offset into a plain end value once: from 3, an offset of 2 leads to 5.
            if (slot.relative) slot.to += slot.from;
            break;
        }
        case Mode::Rotation: {
            slot.from = slot.read(*slot.target);
            // With the offset on the right, the turn is made about the object's own axes as they
            // stand at the start.
            if (slot.relative) slot.to = FromQuat(ToQuat(slot.from) * ToQuat(slot.to));
            break;
        }
        case Mode::LookAt: {
            const Quat current = ToQuat(slot.read(*slot.target));
            const Vec3 position = static_cast<const GameObject&>(*slot.target).Position();
            slot.from = FromQuat(current);
            // Worked out once from where the object stands now; if it moves during the tween, the
            // rotation aimed for does not follow.
            slot.to = FromQuat(LookRotation(Vec3(slot.to) - position, slot.extra, current));
            break;
        }
        // A shake stores no start here, since Apply reads the rotation afresh on every pass.
        case Mode::Shake:
        case Mode::Marker:
        case Mode::Sequence:
            break;
    }
}

void TweenEngine::Apply(std::uint32_t index, float progress, bool atEnd) {
    Slot& slot = slots_[index];
    switch (slot.mode) {
        case Mode::Value: {
            const float eased = EaseValue(slot.ease, progress);
            // At the end the target value is written as it is, because the interpolated form can
            // miss it by rounding.
            Vec4 value = atEnd ? slot.to : slot.from + (slot.to - slot.from) * eased;
            if (slot.mask != kWholeValue) {
                // Only the chosen components: the others keep what anyone else gave them.
                Vec4 current = slot.read(*slot.target);
                for (int i = 0; i < 4; ++i)
                    if (slot.mask & (1u << i)) current[i] = value[i];
                value = current;
            }
            slot.write(*slot.target, value);
            break;
        }
        case Mode::Rotation:
        case Mode::LookAt: {
            // The blend takes the shorter way round: a turn of 270 degrees goes 90 degrees the
            // other way.
            const Quat value = atEnd ? ToQuat(slot.to)
                                     : glm::slerp(ToQuat(slot.from), ToQuat(slot.to),
                                                  EaseValue(slot.ease, progress));
            slot.write(*slot.target, FromQuat(value));
            break;
        }
        case Mode::Shake: {
            // The swing of the last frame is already off (Unshake): the rotation read now is what
            // everything else made of it.
            if (atEnd) break;
            // The vibrato is a rate per second: 10 over 0.5 s makes 5 swings. Fewer than 2 would
            // leave no point between the two resting ends, and so no movement.
            const int swings =
                std::max(2, static_cast<int>(std::lround(slot.vibrato * slot.duration)));
            // Position counted in swings: halfway through 5 swings is 2.5, so j is 2 and the
            // offset lies midway between points 2 and 3. The clamp holds back eases that
            // overshoot.
            const float at = std::clamp(EaseValue(slot.ease, progress), 0.0f, 1.0f) * swings;
            const int j = std::min(static_cast<int>(at), swings - 1);
            // The two points change only when a new swing begins. The next swing starts where the
            // last one ended; if a long frame skipped some, the start is worked out anew.
            if (j != slot.swing) {
                slot.swingStart = j == slot.swing + 1
                                      ? slot.swingEnd
                                      : SwingPoint(slot.seed, slot.extra, slot.randomness,
                                                   slot.fadeOut, j, swings);
                slot.swingEnd =
                    SwingPoint(slot.seed, slot.extra, slot.randomness, slot.fadeOut, j + 1, swings);
                slot.swing = j;
            }
            const Vec3 degrees =
                glm::mix(slot.swingStart, slot.swingEnd, at - static_cast<float>(j));
            // `from` and `to` serve a shake as the rotation before and after its swing, for
            // Unshake to compare and restore.
            slot.from = slot.read(*slot.target);
            slot.write(*slot.target, FromQuat(ToQuat(slot.from) * EulerDegrees(degrees)));
            // Read back instead of kept from the sum, so that Unshake compares like with like even
            // if the object stores the rotation slightly differently.
            slot.to = slot.read(*slot.target);
            shaken_.emplace_back(index, slot.generation);
            break;
        }
        case Mode::Marker:
        case Mode::Sequence:
            break;
    }
}

void TweenEngine::Unshake() {
    // Newest first, because shakes on one object stack up: undoing the second restores the very
    // value the first one left and expects to find.
    for (auto shake = shaken_.rbegin(); shake != shaken_.rend(); ++shake) {
        Slot* slot = Find(shake->first, shake->second);
        // A shake that has ended is no longer found by its generation, and a destroyed object must
        // not be read.
        if (!slot || !slot->life->alive) continue;
        const Vec4 current = slot->read(*slot->target);
        // Written since by anyone but a newer shake: that value holds no swing to take off.
        if (glm::any(glm::greaterThan(glm::abs(current - slot->to), Vec4(1e-6f)))) continue;
        slot->write(*slot->target, slot->from);
    }
    shaken_.clear();
}

bool TweenEngine::AdvanceSteps(std::uint32_t index, float time) {
    // Steps are kept in the order of their starts; each is brought to its time before the next
    // begins, so a step reads its start values after the step before it has ended.
    for (std::uint32_t step = slots_[index].firstChild; step != kNone; step = slots_[step].next) {
        // At 1.25 s into the sequence, a step placed at 1 s is at 0.25 s. Slots are indexed afresh
        // each time, as a step's callback may grow the pool.
        const float stepTime = time - slots_[step].startInParent;
        if (stepTime + kTimeTolerance < 0.0f) break;
        // Ended steps stay linked until the sequence is released, so the walk can pass over them.
        if (slots_[step].state != State::Live) continue;
        Advance(step, stepTime);
        // A step's callback may have killed the sequence (or destroyed its owner).
        if (slots_[index].state != State::Live) return true;
    }
    // Judged by time and not by the last step, so a pause at the end is waited out.
    if (time + kTimeTolerance < slots_[index].end) return false;
    End(index, true);
    return true;
}

// Ends a slot at most once. With `finished` false, as for a kill or a lost object, the completion
// callback is dropped. The slot itself is handed back later by Release.
void TweenEngine::End(std::uint32_t index, bool finished) {
    Slot& slot = slots_[index];
    if (slot.state != State::Live) return;
    slot.state = State::Ended;
    // Makes every handle stale at once, so the callback below already sees this tween as inactive.
    ++slot.generation;
    // Steps not yet finished end without their callbacks; those already ended return straight
    // away.
    for (std::uint32_t step = slot.firstChild; step != kNone; step = slots_[step].next)
        End(step, false);
    if (slot.completion) {
        slot.completion->done = true;
        slot.completion.reset();
    }
    // Moved to a local, since the slot may not stay in place while the callback runs.
    std::function<void()> callback = std::move(slot.onComplete);
    slot.onComplete = nullptr;
    // Kept past the callback, which may destroy the target: the messages below name the object
    // only if it is still alive.
    const std::shared_ptr<Lifetime> life = std::move(slot.life);
    const Object* target = slot.target;
    slot.life.reset();
    // `slot` may move from here on: the callback can make tweens and grow the pool.
    if (!finished || !callback) return;
    // A failing callback is logged here so that the rest of the pass still runs.
    try {
        callback();
    } catch (const std::exception& error) {
        Log::Error("Completion callback of a tween of " +
                   (life->alive ? Describe(*target) : std::string("a destroyed object")) +
                   " failed: " + error.what());
    } catch (...) {
        Log::Error("Completion callback of a tween of " +
                   (life->alive ? Describe(*target) : std::string("a destroyed object")) +
                   " failed with an unknown error");
    }
}

// Steps return to the pool together with their sequence, because the list that links them runs
// through their slots.
void TweenEngine::Release(std::uint32_t index) {
    for (std::uint32_t step = slots_[index].firstChild; step != kNone;) {
        // Read first, because releasing the step clears its link.
        const std::uint32_t next = slots_[step].next;
        Release(step);
        step = next;
    }
    Slot& slot = slots_[index];
    slot.state = State::Free;
    slot.target = nullptr;
    slot.firstChild = slot.lastChild = slot.next = kNone;
    free_.push_back(index);
}

// Killing ----------------------------------------------------------------------------------------

void TweenEngine::KillTarget(const Object& target) {
    // Ending without finishing makes no completion calls, so no callback adds to the running list
    // during this loop.
    for (const std::uint32_t index : running_) KillIn(index, target);
}

// A match ends the slot with all its steps. Otherwise the steps are searched, nested sequences
// included: only matching ones end, and the sequence plays on with their time left empty.
void TweenEngine::KillIn(std::uint32_t index, const Object& target) {
    const Slot& slot = slots_[index];
    if (slot.state != State::Live) return;
    if (slot.target == &target) {
        End(index, false);
        return;
    }
    for (std::uint32_t step = slot.firstChild; step != kNone; step = slots_[step].next)
        KillIn(step, target);
}

// A sequence counts as one whatever its steps, and slots that have ended but wait for Update to
// release them are left out.
std::size_t TweenEngine::ActiveCount() const {
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(),
                      [&](std::uint32_t index) { return slots_[index].state == State::Live; }));
}

}  // namespace platform
