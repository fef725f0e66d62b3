// The run record's properties: notifications, the radiation exception inside safe areas, and
// the upgrade effect the capacity values play on the character.
#include "data/game_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/extensions/reflection_extensions.h"
#include "player/player_component.h"
#include "player/player_vfx_component.h"
#include "scene_fixture.h"

namespace {

using ::testing::ElementsAre;
using Vennor::GameData;

/// The character's effects, counting the upgrade effect instead of playing it.
class CountingVfx : public PlayerVFXComponent {
    PLATFORM_CLASS(CountingVfx, PlayerVFXComponent)
public:
    // Read by the listeners in the tests to tell whether a notification came before or after the
    // effect.
    int upgrades = 0;
    void Upgrade() override { ++upgrades; }
};

class GameDataTest : public SceneFixture {
protected:
    GameData game;
    // Owned by the scene that WithRig builds; it stays null in tests that do not call it.
    CountingVfx* vfx = nullptr;
    std::vector<std::string> trail;

    /// A character whose rig points at counting effects, published in the record.
    void WithRig() {
        PlayerComponent* rig = nullptr;
        Build([&](platform::Scene& scene) {
            platform::GameObject& character = scene.CreateObject("Player");
            vfx = &character.AddComponent<CountingVfx>();
            rig = &character.AddComponent<PlayerComponent>();
        });
        // The rig's effects field is set through reflection by its declared name, the way a scene
        // file would fill it, so renaming the field in PlayerComponent breaks this lookup.
        Vennor::ReflectionExtensions::FetchField<platform::Ref<PlayerVFXComponent>>(
            *rig, "vfxComponent") = vfx;
        game.player = rig;
    }
};

TEST_F(GameDataTest, ANewRecordHasTheDefaults) {
    EXPECT_EQ(game.player.Get(), nullptr);
    EXPECT_EQ(game.playerInput, platform::Vec2(0.0f, 0.0f));
    EXPECT_FALSE(game.stopMoving);
    EXPECT_FALSE(game.stopScanning);
    EXPECT_FALSE(game.stopCollect);
    EXPECT_FALSE(game.stackActive);
    EXPECT_FLOAT_EQ(game.playerSpeed, 3.5f);
    EXPECT_FLOAT_EQ(game.ScanSize(), 0.0f);
    // The same 15 that the authored content test expects as the value of the costume's level 0.
    EXPECT_FLOAT_EQ(game.RadiationMaxValue(), 15.0f);
    EXPECT_FLOAT_EQ(game.Radiation(), 0.0f);
    EXPECT_TRUE(game.inSaveZone);
    EXPECT_EQ(game.MaxStorage(), 50);
}

// The event is held back only when both conditions hold: the character is in a safe area and the
// new value is zero or less. Thus 1.0 inside is raised, and so is -0.5 outside.
TEST_F(GameDataTest, RadiationNotifiesExceptForNothingLeftInsideASafeArea) {
    struct Case {
        bool inSaveZone;
        float value;
        bool raised;
    };
    const std::vector<Case> cases = {
        {true, 0.0f, false}, {true, -0.5f, false}, {true, 1.0f, true},
        {false, 0.0f, true}, {false, -0.5f, true}, {false, 2.0f, true},
    };
    std::vector<float> heard;
    Keep(game.OnRadiationLevelChanged.Add([&](float value) { heard.push_back(value); }));
    for (const Case& c : cases) {
        heard.clear();
        game.inSaveZone = c.inSaveZone;
        game.Radiation(c.value);
        EXPECT_FLOAT_EQ(game.Radiation(), c.value);  // stored either way
        EXPECT_EQ(heard.size(), c.raised ? 1u : 0u) << c.inSaveZone << " " << c.value;
        // The second check keeps a missing notification a plain test failure instead of a read
        // from an empty vector.
        if (c.raised && !heard.empty()) {
            EXPECT_FLOAT_EQ(heard[0], c.value);
        }
    }
}

TEST_F(GameDataTest, CapacityValuesNotifyThenPlayTheUpgradeEffect) {
    WithRig();
    // Each listener writes down how many effects had played when it ran. "after 0" for the first
    // property therefore proves that it notified before its own effect, and "after 1" for the
    // second that the first effect had played by then.
    Keep(game.OnScanSizeChanged.Add([&](float v) {
        trail.push_back("scan " + std::to_string(v) + " after " + std::to_string(vfx->upgrades));
    }));
    Keep(game.OnMaxRadiationLevelChanged.Add([&](float v) {
        trail.push_back("maxRadiation " + std::to_string(v) + " after " +
                        std::to_string(vfx->upgrades));
    }));
    Keep(game.OnMaxStorageChanged.Add([&](std::int32_t v) {
        trail.push_back("maxStorage " + std::to_string(v) + " after " +
                        std::to_string(vfx->upgrades));
    }));
    game.ScanSize(1.5f);
    game.RadiationMaxValue(20.0f);
    game.MaxStorage(50);  // the value it already holds: still notifies and plays
    EXPECT_THAT(trail, ElementsAre("scan 1.500000 after 0", "maxRadiation 20.000000 after 1",
                                   "maxStorage 50 after 2"));
    EXPECT_EQ(vfx->upgrades, 3);
    EXPECT_FLOAT_EQ(game.ScanSize(), 1.5f);
    EXPECT_FLOAT_EQ(game.RadiationMaxValue(), 20.0f);
}

// The steps run in the order store, notify, play the effect, and only the last needs the
// character. An error therefore does not mean the assignment was undone: 12 is kept and the
// listener has been called once before the exception leaves the setter.
TEST_F(GameDataTest, CapacityValuesWithoutARigStoreAndNotifyThenSayWhatIsMissing) {
    int heard = 0;
    Keep(game.OnMaxStorageChanged.Add([&](std::int32_t) { ++heard; }));
    try {
        game.MaxStorage(12);
        FAIL() << "expected an error";
    } catch (const std::logic_error& error) {
        // The message has to name both the property that was assigned and the reference that was
        // missing.
        EXPECT_THAT(error.what(), ::testing::HasSubstr("GameData.MaxStorage"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("player"));
    }
    EXPECT_EQ(game.MaxStorage(), 12);
    EXPECT_EQ(heard, 1);
    // The two float properties fail in the same way when no character is published.
    EXPECT_THROW(game.ScanSize(1.0f), std::logic_error);
    EXPECT_THROW(game.RadiationMaxValue(1.0f), std::logic_error);
}

}  // namespace
