// Particle effects: bursts, steady emission, lifetimes, stopping, effects that switch themselves
// off when done, and a pool that never grows.
#include "platform/graphics/particle_effect.h"

#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace {

using platform::ParticleEffect;
using platform::Vec3;

// Each test tunes the effect after the scene is built and then calls `Play`. Only values read
// later than waking can be changed that way; the pool size has to be set while building.
class ParticleTest : public SceneFixture {
protected:
    ParticleEffect* effect = nullptr;

    void SetUp() override {
        Build([&](platform::Scene& scene) {
            platform::GameObject& object = scene.CreateObject("Sparks");
            object.Position(Vec3(1, 2, 3));
            effect = &object.AddComponent<ParticleEffect>();
            // With no steady emission, particles come only from bursts unless a test sets a rate,
            // which keeps the counts exact.
            effect->rate = 0.0f;
            effect->lifetime = 1.0f;
            // Sets the pool size that the capacity test later expects to find unchanged.
            effect->maxParticles = 32;
        });
    }
};

TEST_F(ParticleTest, PlayThrowsTheBurstFromTheObjectAtOnce) {
    effect->burstCount = 12;
    effect->Play();
    EXPECT_TRUE(effect->IsPlaying());
    // No frame has run yet, so the burst has to be thrown inside `Play` itself, and the positions
    // below can be compared exactly.
    ASSERT_EQ(effect->AliveCount(), 12);
    for (const platform::Particle& particle : effect->Alive()) {
        EXPECT_EQ(particle.position, Vec3(1, 2, 3));
        EXPECT_NEAR(glm::length(particle.velocity), effect->speed, 1e-4f);
    }
}

TEST_F(ParticleTest, EmitsAtItsRateAndEachParticleLivesItsLifetime) {
    effect->rate = 10.0f;
    effect->lifetime = 0.5f;
    effect->Play();
    StepSeconds(0.3);
    // Ten a second for 0.3 seconds is three; one more or less is allowed for how emission falls on
    // frames.
    EXPECT_NEAR(effect->AliveCount(), 3, 1);
    StepSeconds(0.7);
    // Particles of the last half second are alive: five at ten a second.
    EXPECT_NEAR(effect->AliveCount(), 5, 1);
    for (const platform::Particle& particle : effect->Alive()) EXPECT_LT(particle.age, 0.5f);
}

TEST_F(ParticleTest, TheBurstSpreadsWithinTheConeAroundTheObjectsUp) {
    // Must come before `Play`, which gives the burst its directions at once.
    effect->Owner().Rotation(platform::EulerDegrees(Vec3(90, 0, 0)));  // up turned to +Z
    effect->burstCount = 30;
    effect->spreadDegrees = 20.0f;
    effect->Play();
    for (const platform::Particle& particle : effect->Alive()) {
        const float angle =
            glm::degrees(std::acos(glm::dot(glm::normalize(particle.velocity), Vec3(0, 0, 1))));
        // The extra hundredth of a degree absorbs rounding in `acos`.
        EXPECT_LE(angle, 20.01f);
    }
}

TEST_F(ParticleTest, ParticlesStayInTheWorldWhenTheObjectMovesAndFallWithGravity) {
    effect->burstCount = 1;
    effect->speed = 0.0f;
    effect->gravity = 10.0f;
    effect->Play();
    // Moved after the burst and before any step: a particle that followed its object would end at
    // x = 50, not 1.
    effect->Owner().Position(Vec3(50, 0, 0));
    Step(30);
    const platform::Particle& particle = effect->Alive()[0];
    EXPECT_NEAR(particle.position.x, 1.0f, 1e-5f);
    // Thirty frames are half a second, so the fall is 0.5 * 10 * 0.25 = 1.25. Nine tenths of it is
    // required, y below 0.875, which leaves room for the error of stepping frame by frame.
    EXPECT_LT(particle.position.y, 2.0f - 0.5f * 10.0f * 0.25f * 0.9f);
    EXPECT_NEAR(particle.velocity.y, -5.0f, 1e-3f);
}

TEST_F(ParticleTest, StopEndsEmissionAndLetsLiveParticlesFinish) {
    effect->rate = 20.0f;
    effect->Play();
    StepSeconds(0.5);
    const int alive = effect->AliveCount();
    ASSERT_GT(alive, 0);
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
    Step();
    EXPECT_LE(effect->AliveCount(), alive);
    EXPECT_GT(effect->AliveCount(), 0);
    // One lifetime beyond the step above, so even a particle emitted just before `Stop` has
    // expired.
    StepSeconds(1.0);
    EXPECT_EQ(effect->AliveCount(), 0);
}

TEST_F(ParticleTest, AOneShotEffectEmitsForItsDurationOnly) {
    effect->looping = false;
    effect->duration = 0.5f;
    effect->rate = 20.0f;
    effect->Play();
    // Just past the duration but well within the one-second lifetime: nothing has died yet, so the
    // alive count equals the number emitted, 20 * 0.5 = 10.
    StepSeconds(0.55);
    EXPECT_FALSE(effect->IsPlaying());
    const int emitted = effect->AliveCount();
    EXPECT_NEAR(emitted, 10, 1);
    // At 20 a second, six more frames would add about two particles if emission went on.
    Step(6);
    EXPECT_LE(effect->AliveCount(), emitted);
}

TEST_F(ParticleTest, SwitchingTheObjectOffClearsTheEffect) {
    effect->burstCount = 5;
    effect->rate = 10.0f;
    effect->Play();
    effect->Owner().SetActive(false);
    // Checked without a step, so the clearing happens during `SetActive`.
    EXPECT_EQ(effect->AliveCount(), 0);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(ParticleTest, AnEffectThatSwitchesItselfOffDoesSoWhenDoneAndOnAgainWhenPlayed) {
    effect->burstCount = 4;
    effect->looping = false;
    effect->duration = 0.1f;
    effect->lifetime = 0.3f;
    effect->disableWhenDone = true;
    // Waiting to be played, it has nothing to show and goes off at the first frame.
    Step();
    EXPECT_FALSE(effect->Owner().ActiveSelf());
    // The second round shows that `Play` can wake an object which the effect itself switched off.
    for (int round = 0; round < 2; ++round) {
        effect->Play();
        EXPECT_TRUE(effect->Owner().ActiveSelf());
        EXPECT_EQ(effect->AliveCount(), 4);
        // Past the 0.1 second duration but short of the 0.3 second lifetime, so emission is over
        // while the burst still flies. The next 0.2 seconds outlast it.
        StepSeconds(0.25);
        EXPECT_TRUE(effect->Owner().ActiveSelf()) << "its particles still fly";
        StepSeconds(0.2);
        EXPECT_FALSE(effect->Owner().ActiveSelf());
    }
}

TEST_F(ParticleTest, ThePoolKeepsOneSizeHoweverLongItPlays) {
    effect->rate = 500.0f;  // far more than the pool holds
    effect->burstCount = 100;
    effect->lifetime = 0.4f;
    effect->Play();
    // Kept to compare at the end: a pool that grew or was rebuilt would normally have other
    // storage.
    const platform::Particle* storage = effect->Alive().data();
    const int capacity = effect->Capacity();
    EXPECT_EQ(capacity, 32);
    for (int cycle = 0; cycle < 20; ++cycle) {
        StepSeconds(0.25);
        EXPECT_LE(effect->AliveCount(), capacity);
        // True for cycles 4, 9, 14 and 19, so the last burst lands right before the final checks.
        if (cycle % 5 == 4) effect->Play();  // bursts into a full pool
    }
    EXPECT_EQ(effect->AliveCount(), capacity);
    EXPECT_EQ(effect->Capacity(), capacity);
    EXPECT_EQ(effect->Alive().data(), storage) << "the pool was reallocated";
}

TEST_F(ParticleTest, AnEmptyPoolIsAnErrorNamingTheObject) {
    ParticleEffect* broken = nullptr;
    Build([&](platform::Scene& scene) {
        broken = &scene.CreateObject("Broken").AddComponent<ParticleEffect>();
        broken->maxParticles = 0;  // as scene data would set it, before the effect wakes
    });
    // Building the scene with an empty pool does not throw; the error waits for `Play`.
    EXPECT_EQ(broken->Capacity(), 0);
    try {
        broken->Play();
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "particle effect on \"Broken\": maxParticles must be positive, got 0");
    }
}

TEST_F(ParticleTest, PlayOnAwakeStartsWhenTheObjectFirstBecomesActive) {
    ParticleEffect* later = nullptr;
    Build([&](platform::Scene& scene) {
        platform::GameObject& object = scene.CreateObject("Later");
        // Switched off before the component is added, so waking, and with it `playOnAwake`, is put
        // off until the object is activated.
        object.SetActive(false);
        later = &object.AddComponent<ParticleEffect>();
        later->playOnAwake = true;
        later->burstCount = 3;
    });
    EXPECT_FALSE(later->IsPlaying());
    later->Owner().SetActive(true);
    EXPECT_TRUE(later->IsPlaying());
    EXPECT_EQ(later->AliveCount(), 3);
}

}  // namespace
