// The character's effects: the block during the first real second, the upgrade and strike
// effects, and the pulsing full-bag indicator.
#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/particle_effect.h"
#include "platform/ui/image.h"
#include "player/player_vfx_component.h"
#include "scene_fixture.h"

namespace {

using platform::ParticleEffect;

class PlayerVfxTest : public SceneFixture {
public:  // the effects are named by member pointers in the case table
    PlayerVFXComponent* vfx = nullptr;
    ParticleEffect* mining = nullptr;
    ParticleEffect* cutting = nullptr;
    ParticleEffect* upgrade = nullptr;
    ParticleEffect* stars = nullptr;
    platform::Image* indicator = nullptr;

    void BuildEffects() {
        Build([&](platform::Scene& scene) {
            platform::GameObject& character = scene.CreateObject("Character");
            mining = &character.CreateChild("Mining").AddComponent<ParticleEffect>();
            cutting = &character.CreateChild("Cutting").AddComponent<ParticleEffect>();
            upgrade = &character.CreateChild("Upgrade").AddComponent<ParticleEffect>();
            stars = &character.CreateChild("Stars").AddComponent<ParticleEffect>();
            indicator = &scene.CreateObject("BagIsFull").AddComponent<platform::Image>();
            indicator->Alpha(0.0f);
            vfx = &character.AddComponent<PlayerVFXComponent>();
            vfx->mining = mining;
            vfx->cutting = cutting;
            vfx->upgrade = upgrade;
            vfx->stars = stars;
            vfx->bagIsFull = indicator;
        });
    }
    float Scale() const { return indicator->Owner().LocalScale().x; }
};

struct EffectCase {
    const char* name;
    std::function<void(PlayerVFXComponent&)> call;
    /// The effect the call plays once the block is lifted.
    ParticleEffect* PlayerVfxTest::*effect;
};

TEST_F(PlayerVfxTest, EffectsStaySilentDuringTheFirstSecond) {
    const EffectCase cases[] = {
        {"Mining", [](PlayerVFXComponent& v) { v.Mining(); }, &PlayerVfxTest::mining},
        {"Cutting", [](PlayerVFXComponent& v) { v.Cutting(); }, &PlayerVfxTest::cutting},
        {"Upgrade", [](PlayerVFXComponent& v) { v.Upgrade(); }, &PlayerVfxTest::upgrade},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildEffects();
        ParticleEffect& effect = *(this->*c.effect);
        Step(50);
        c.call(*vfx);
        EXPECT_TRUE(vfx->block);
        EXPECT_FALSE(effect.IsPlaying());
        Step(12);  // past one second
        c.call(*vfx);
        EXPECT_FALSE(vfx->block);
        EXPECT_TRUE(effect.IsPlaying());
    }
}

TEST_F(PlayerVfxTest, UpgradeWhileBlockedStopsTheStars) {
    BuildEffects();
    stars->Play();
    vfx->Upgrade();
    EXPECT_FALSE(stars->IsPlaying());
    EXPECT_FALSE(upgrade->IsPlaying());
}

TEST_F(PlayerVfxTest, TheBlockLastsOneRealSecondWhateverTheGameTime) {
    BuildEffects();
    engine.GetTime().timeScale = 0.0f;
    StepSeconds(0.95);
    EXPECT_TRUE(vfx->block);
    StepSeconds(0.1);
    EXPECT_FALSE(vfx->block);
}

TEST_F(PlayerVfxTest, FullBagIndicatorFadesInAndPulsesEvery2_5Seconds) {
    BuildEffects();
    vfx->MaxStorage(true);
    StepSeconds(1.0);
    EXPECT_NEAR(indicator->Alpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(Scale(), 1.15f, 1e-4f);
    StepSeconds(1.0);
    EXPECT_NEAR(Scale(), 0.85f, 1e-4f);
    StepSeconds(0.4);  // resting at 0.85 until the cycle ends at 2.5 s
    EXPECT_NEAR(Scale(), 0.85f, 1e-4f);
    StepSeconds(0.5);  // 2.9 s: the second cycle grows the indicator again
    EXPECT_GT(Scale(), 0.95f);
    EXPECT_LT(Scale(), 1.15f);
    EXPECT_FLOAT_EQ(indicator->Owner().LocalScale().y, Scale());
}

TEST_F(PlayerVfxTest, StoppingThePulseFadesOutAndStartsNoNewPulse) {
    BuildEffects();
    vfx->MaxStorage(true);
    vfx->MaxStorage(true);  // the screen repeats it on every full-bag notification
    StepSeconds(1.5);       // half way down from 1.15
    vfx->MaxStorage(false);
    StepSeconds(1.0);
    EXPECT_NEAR(indicator->Alpha(), 0.0f, 1e-4f);
    // The scale step under way ends where it was going; no further pulse starts.
    EXPECT_NEAR(Scale(), 0.85f, 1e-4f);
    StepSeconds(3.0);
    EXPECT_NEAR(indicator->Alpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(Scale(), 0.85f, 1e-4f);
}

TEST_F(PlayerVfxTest, AMissingEffectIsNamed) {
    BuildEffects();
    vfx->mining = nullptr;
    StepSeconds(1.1);
    try {
        vfx->Mining();
        FAIL() << "expected an error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "PlayerVFXComponent on \"Character\": mining is not set");
    }
}

}  // namespace
