#include "platform/graphics/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/engine.h"

namespace platform {

namespace {
constexpr float kPi = 3.14159265358979f;
/// Seeds for the effects' generators, one per effect so that effects differ.
std::uint32_t gNextSeed = 0x9E3779B9u;
}  // namespace

void ParticleEffect::EnsurePool() {
    if (!pool_.empty()) return;
    if (maxParticles <= 0)
        throw std::invalid_argument("particle effect on \"" + Owner().Path() +
                                    "\": maxParticles must be positive, got " +
                                    std::to_string(maxParticles));
    pool_.resize(static_cast<std::size_t>(maxParticles));
    randomState_ = (gNextSeed += 0x6D2B79F5u) | 1u;
}

void ParticleEffect::Awake() {
    EnsurePool();
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    Stop();
    Clear();
}

void ParticleEffect::Play() {
    if (disableWhenDone && !Owner().ActiveSelf()) {
        Owner().SetActive(true);
        // Switched on for the first time, an effect that plays on awake has just started.
        if (playing_) return;
    }
    EnsurePool();
    playing_ = true;
    playedFor_ = 0.0f;
    emitDebt_ = 0.0f;
    Emit(burstCount);
}

void ParticleEffect::Stop() {
    playing_ = false;
}

void ParticleEffect::Clear() {
    aliveCount_ = 0;
}

float ParticleEffect::LifeFraction(const Particle& particle) const {
    return lifetime > 0.0f ? std::clamp(particle.age / lifetime, 0.0f, 1.0f) : 1.0f;
}

float ParticleEffect::NextRandom() {
    // xorshift32: small, fast and good enough for where a spark flies.
    randomState_ ^= randomState_ << 13;
    randomState_ ^= randomState_ >> 17;
    randomState_ ^= randomState_ << 5;
    return static_cast<float>(randomState_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::Emit(int count) {
    if (count <= 0) return;
    const GameObject& object = Owner();
    const Vec3 origin = object.Position();
    const Quat rotation = object.Rotation();
    const float cosSpread = std::cos(glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f)));
    for (int i = 0; i < count && aliveCount_ < pool_.size(); ++i) {
        // Uniform over the spherical cap around +Y: cos(theta) uniform in [cos(spread), 1].
        const float cosTheta = 1.0f - NextRandom() * (1.0f - cosSpread);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = 2.0f * kPi * NextRandom();
        const Vec3 direction(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        Particle& particle = pool_[aliveCount_++];
        particle.position = origin;
        particle.velocity = rotation * direction * speed;
        particle.age = 0.0f;
    }
}

void ParticleEffect::LateUpdate() {
    Simulate(GetEngine().GetTime().deltaTime);
    if (disableWhenDone && !playing_ && aliveCount_ == 0) Owner().SetActive(false);
}

void ParticleEffect::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    // Age and move first, so particles emitted this step start at the origin.
    for (std::size_t i = 0; i < aliveCount_;) {
        Particle& particle = pool_[i];
        particle.age += seconds;
        if (particle.age >= lifetime) {
            particle = pool_[--aliveCount_];  // the last live one takes the free place
            continue;
        }
        particle.velocity.y -= gravity * seconds;
        particle.position += particle.velocity * seconds;
        ++i;
    }
    if (!playing_) return;
    float emitting = seconds;
    if (!looping) {
        emitting = std::min(seconds, std::max(0.0f, duration - playedFor_));
        playedFor_ += seconds;
        if (playedFor_ >= duration) playing_ = false;
    }
    emitDebt_ += rate * emitting;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
}

}  // namespace platform
