// The game's real level, read through the scene list: it starts without an error with every
// reference set, the character stands on the map, and a player steering outwards for a long
// time never gets off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "carrying/bag_component.h"
#include "carrying/player_stack_component.h"
#include "framework/game_state/game_state_component.h"
#include "framework/ui/ui_manager.h"
#include "interface/game_ui.h"
#include "level_fixture.h"
#include "platform/graphics/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "player/player_model_contoller.h"
#include "player/player_vfx_component.h"
#include "player/scanner_component.h"
#include "player/trigger_listener_component.h"

namespace {

using content_test::LevelFixture;
using content_test::UnsetReferences;
using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

/// References that may stay empty: running state the game fills later, and settings that only
/// some objects use. Every other reference of the level must be set by the content.
const std::vector<std::string> kMayBeUnset = {
    "PlayerDataInstaller.testData",  // a development-scene setting the game never reads
    "RockMiningSystem.target",       // the deposit being mined
    "RockMiningSystem.current",
    "Animator.swingTarget",  // only the character swings a tool; machines shake
    "Image.material",        // a widget without a material of its own draws as it is
    // A segment has the gates it needs: the ordinary gate unless it is last, the new-world gate
    // on the bridge (the progression content test checks which).
    "SegmentComponent.unlock",
    "SegmentComponent.newWorldUnlock",
};

bool MayBeUnset(const std::string& unset) {
    return std::any_of(kMayBeUnset.begin(), kMayBeUnset.end(),
                       [&](const std::string& field) { return unset.ends_with(": " + field); });
}

Vec2 Flat(const Vec3& position) {
    return {position.x, position.z};
}

class LevelTest : public LevelFixture {};

TEST_F(LevelTest, StartsThroughTheSceneListIntoTheGameStateWithoutAnError) {
    LoadLevel();
    StepSeconds(2.0);
    EXPECT_EQ(engine.LoadedSceneIndex(), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{});

    Vennor::Bootstrap& bootstrap = *Vennor::Bootstrap::Instance();
    EXPECT_EQ(bootstrap.GetCurrentGamestateID(), Vennor::GameStateID::Game);
    // Every later system's initialisation reaches the character through what the loading
    // system publishes, so it must come first in the state's order.
    const auto* state = GetScene().FindFirst<Vennor::GameStateComponent>();
    ASSERT_NE(state, nullptr);
    ASSERT_FALSE(state->SystemNames().empty());
    EXPECT_EQ(state->SystemNames().front(), "PlayerLoadingSystem");
    for (const char* name : {"PlayerInput", "PlayerMovement", "PlayerAnimator", "RockScaningSystem",
                             "RockMiningSystem", "PlayerBagSystem", "UpgradeSystem",
                             "WorldLoadingSystem", "SectionsUnlockSystem"})
        EXPECT_NE(std::find(state->SystemNames().begin(), state->SystemNames().end(), name),
                  state->SystemNames().end())
            << name;

    // The game screen opens with the state, joystick and all.
    GameUI& screen = Vennor::UIManager::GetUIScreen<GameUI>();
    ASSERT_NE(screen.screen.Get(), nullptr);
    EXPECT_TRUE(screen.screen->ActiveInHierarchy());
    ASSERT_NE(screen.Joystick(), nullptr);
    EXPECT_TRUE(screen.Joystick()->IsActiveAndEnabled());
}

TEST_F(LevelTest, EveryReferenceOfTheLevelIsSet) {
    LoadLevel();
    std::vector<std::string> unset;
    for (const auto& root : GetScene().Roots())
        for (const std::string& reference : UnsetReferences(*root))
            if (!MayBeUnset(reference)) unset.push_back(reference);
    EXPECT_EQ(unset, std::vector<std::string>{});
}

TEST_F(LevelTest, TheRigHandsOutEveryPartOfTheCharacter) {
    LoadLevel();
    PlayerComponent& rig = Rig();
    GameObject& character = Character();
    EXPECT_EQ(&character, GetScene().FindWithTag("Player"));
    EXPECT_EQ(rig.CharacterController(), character.GetComponent<platform::CharacterController>());
    ASSERT_NE(rig.Model(), nullptr);
    EXPECT_EQ(rig.CharacterAnimator(), rig.Model()->Owner().GetComponent<platform::Animator>());
    EXPECT_EQ(rig.CharacterAnimator()->swingTarget.Get(), rig.Model()->pickaxe.Get());
    EXPECT_GE(rig.Model()->levelMasks.size(), 2u);
    ASSERT_NE(rig.VfxComponent(), nullptr);
    ASSERT_NE(rig.Bag(), nullptr);
    ASSERT_NE(rig.Stack(), nullptr);
    ASSERT_NE(rig.Scanner(), nullptr);
    ASSERT_NE(rig.HeadPoint(), nullptr);
    EXPECT_GT(rig.HeadPoint()->Position().y, character.Position().y);

    // Each listener sits on its own trigger volume.
    const std::pair<const char*, TriggerListenerComponent*> listeners[] = {
        {"scan", rig.ScanListener()},
        {"factory interaction", rig.FactoryInteractionListener()},
        {"interaction", rig.InteractionTriggerListener()},
        {"zone", rig.ZoneTriggerListener()},
        {"magnet", rig.MagnetTriggerListener()},
    };
    std::vector<const GameObject*> volumes;
    for (const auto& [name, listener] : listeners) {
        ASSERT_NE(listener, nullptr) << name;
        const auto* volume = listener->Owner().GetComponent<platform::Collider>();
        ASSERT_NE(volume, nullptr) << name;
        EXPECT_TRUE(volume->isTrigger) << name;
        volumes.push_back(&listener->Owner());
    }
    std::sort(volumes.begin(), volumes.end());
    EXPECT_EQ(std::adjacent_find(volumes.begin(), volumes.end()), volumes.end());
    EXPECT_EQ(&rig.ScanListener()->Owner(), rig.Scanner()->trigger.Get());

    std::vector<std::string> unset = UnsetReferences(character);
    EXPECT_EQ(unset, std::vector<std::string>{});
}

TEST_F(LevelTest, TheCharacterStandsOnATileAfterAFewSeconds) {
    LoadLevel();
    const Vec3 start = Character().Position();
    StepSeconds(3.0);
    EXPECT_TRUE(Rig().CharacterController()->IsGrounded());
    EXPECT_TRUE(OnTile());
    EXPECT_NEAR(Character().Position().y, start.y, 0.05f);
    EXPECT_LT(glm::length(Flat(Character().Position()) - Flat(start)), 0.05f);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

/// Ground distance from `position` to the nearest wall that stands: the map's border and the
/// walls round the segments that are still down.
float WallDistance(const platform::Scene& scene, const Vec3& position) {
    float nearest = std::numeric_limits<float>::max();
    for (const platform::BoxCollider* wall : scene.FindAll<platform::BoxCollider>())
        if (!wall->isTrigger && wall->Owner().Name().starts_with("Wall"))
            nearest =
                std::min(nearest, glm::length(Flat(wall->Owner().Position()) - Flat(position)));
    return nearest;
}

struct OutwardCase {
    const char* name;
    Vec2 direction;
};

/// Every way out of the start area but straight left and right, where the machines stand.
const OutwardCase kOutward[] = {
    {"away from the camera", {0, 1}},
    {"towards the camera", {0, -1}},
    {"right, below the squeezer", {1, -0.4f}},
    {"left, below the refinery", {-1, -0.4f}},
    {"front right", {1, 1}},
    {"front left", {-1, 1}},
    {"back right", {1, -1}},
    {"back left", {-1, -1}},
};

struct MapCase {
    const char* name;
    /// The stored section counter: 0 on a first start, the last section for the whole map.
    int lastOpenSectionId;
};

TEST_F(LevelTest, SteeringOutwardsForTwentySecondsNeverLeavesTheMap) {
    constexpr float kWalkFrame = 1.0f / 30.0f;
    for (const MapCase& map :
         {MapCase{"first start", 0}, MapCase{"every section open", kEverySection}}) {
        for (const OutwardCase& c : kOutward) {
            SCOPED_TRACE(std::string(map.name) + ", " + c.name);
            Vennor::PlayerData record;
            record.lastOpenSectionId = map.lastOpenSectionId;
            // Twenty seconds outside the safe area kill the first costume: the best one bears
            // them.
            record.costumeLevel = 4;
            StoreRecord(record);
            LoadLevel();
            // The open segments rise first.
            StepSeconds(5.0, kWalkFrame);
            Steer(c.direction);
            int offTile = 0;
            for (int frame = 0; frame < static_cast<int>(20.0f / kWalkFrame); ++frame) {
                Step(1, kWalkFrame);
                if (!OverTile() || Character().Position().y < 0.9f) ++offTile;
            }
            EXPECT_EQ(offTile, 0);
            // The walk ends pressed against a wall, not stopped short of it.
            EXPECT_LT(WallDistance(GetScene(), Character().Position()), 1.3f);
            Release();
        }
    }
}

TEST_F(LevelTest, TheFormatExampleStillLoads) {
    engine.LoadScene(loader.Source("scenes/example.json"));
    EXPECT_NE(GetScene().Find("Main Camera"), nullptr);
    ASSERT_NE(GetScene().Find("Ground"), nullptr);
    EXPECT_EQ(GetScene().Find("Ground")->ChildCount(), 7u);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
