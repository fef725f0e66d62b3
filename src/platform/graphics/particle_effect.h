// Particle effects: small glowing bits thrown from an object, simulated from a fixed pool.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace platform {

/// One live particle, in world space.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    /// Seconds since it was emitted.
    float age = 0.0f;
};

/// Emits particles from its object's position into a cone around the object's up axis: a burst
/// when played, then a steady rate while playing. Particles live in world space (they stay
/// where they were thrown when the object moves), shrink to nothing and shift from `color` to
/// `endColor` over their life. The pool holds `maxParticles`, made once: a full pool skips new
/// particles rather than growing, so a playing effect never allocates.
class ParticleEffect final : public Component {
    PLATFORM_CLASS(ParticleEffect, Component)
public:
    // Settings -----------------------------------------------------------------------------------

    /// Colour at birth.
    Color color{1.0f, 0.85f, 0.3f, 1.0f};
    /// Colour at the end of life.
    Color endColor{1.0f, 0.4f, 0.1f, 1.0f};
    /// Particles per second while playing; 0 for bursts only.
    float rate = 10.0f;
    /// Seconds each particle lives.
    float lifetime = 1.0f;
    /// Speed at birth, in units per second.
    float speed = 2.0f;
    /// Diameter at birth; it shrinks to nothing over the particle's life.
    float size = 0.15f;
    /// Particles emitted at once by Play.
    int burstCount = 0;
    /// Whether emission goes on until Stop; otherwise it ends after `duration`.
    bool looping = true;
    /// Seconds a non-looping effect emits after Play.
    float duration = 1.0f;
    /// Downward acceleration, in units per second squared.
    float gravity = 0.0f;
    /// Half-angle of the emission cone around the object's up axis, in degrees (180: all ways).
    float spreadDegrees = 30.0f;
    /// Size of the pool: live particles at most.
    int maxParticles = 64;
    /// Whether the effect plays when its object first becomes active.
    bool playOnAwake = false;
    /// Whether the effect switches its own object off once it has nothing to show (not
    /// emitting, no live particle) and on again when played, so an effect that waits to be
    /// played costs nothing per frame. Give such an effect an object of its own.
    bool disableWhenDone = false;

    // Control ------------------------------------------------------------------------------------

    /// Starts (or restarts) emission: the burst now, then the rate. An effect that switches
    /// itself off switches its object on first.
    void Play();
    /// Ends emission; particles already out live their life.
    void Stop();
    /// Removes every live particle at once.
    void Clear();
    /// Whether the effect is emitting.
    bool IsPlaying() const { return playing_; }

    // State --------------------------------------------------------------------------------------

    /// The live particles.
    std::span<const Particle> Alive() const { return {pool_.data(), aliveCount_}; }
    /// Number of live particles.
    int AliveCount() const { return static_cast<int>(aliveCount_); }
    /// Particles the pool can hold; set once, from `maxParticles`, on first use.
    int Capacity() const { return static_cast<int>(pool_.size()); }
    /// Share of its life that `particle` has lived, 0 to 1.
    float LifeFraction(const Particle& particle) const;

    /// Makes the pool, and plays when `playOnAwake` is set.
    void Awake() override;
    /// An effect switched off stops and loses its particles.
    void OnDisable() override;
    /// Moves the particles by the frame's game time; an effect that switches itself off does so
    /// once it has nothing left to show.
    void LateUpdate() override;
    /// Emits and moves the particles by `seconds`.
    void Simulate(float seconds);

    static void DeclareFields(FieldList<ParticleEffect>& fields) {
        fields.Public("color", &ParticleEffect::color)
            .Public("endColor", &ParticleEffect::endColor)
            .Public("rate", &ParticleEffect::rate)
            .Public("lifetime", &ParticleEffect::lifetime)
            .Public("speed", &ParticleEffect::speed)
            .Public("size", &ParticleEffect::size)
            .Public("burstCount", &ParticleEffect::burstCount)
            .Public("looping", &ParticleEffect::looping)
            .Public("duration", &ParticleEffect::duration)
            .Public("gravity", &ParticleEffect::gravity)
            .Public("spreadDegrees", &ParticleEffect::spreadDegrees)
            .Public("maxParticles", &ParticleEffect::maxParticles)
            .Public("playOnAwake", &ParticleEffect::playOnAwake)
            .Public("disableWhenDone", &ParticleEffect::disableWhenDone);
    }

private:
    /// Makes the pool on first use; throws when `maxParticles` is not positive.
    void EnsurePool();
    void Emit(int count);
    /// A random number in [0, 1), from the effect's own generator so that effects never disturb
    /// the game's shared random sequence.
    float NextRandom();

    std::vector<Particle> pool_;
    std::size_t aliveCount_ = 0;
    bool playing_ = false;
    float playedFor_ = 0.0f;
    float emitDebt_ = 0.0f;
    std::uint32_t randomState_ = 0;
};
PLATFORM_REGISTER(ParticleEffect);

}  // namespace platform
