// The character's rig as content: the template file tests/player/content/player_rig.json, loaded
// through the asset library and placed on a floor of hexagon tiles, gives every system the
// overlaps it expects, and none of its volumes pairs with the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "carrying/bag_component.h"
#include "carrying/player_stack_component.h"
#include "platform/graphics/animator.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/assets.h"
#include "platform/scene/template.h"
#include "player/player_component.h"
#include "player/player_model_contoller.h"
#include "player/player_vfx_component.h"
#include "player/scanner_component.h"
#include "player/trigger_listener_component.h"
#include "scene_fixture.h"

namespace {

using platform::GameObject;
using platform::Vec3;

// Builds a physics scene around a character instantiated from a template and records, by listener,
// the names of the objects its trigger listeners report. BuildWorld has to run first in a test: it
// makes the scene, finds the rig and subscribes to five listeners. StepPhysics then lets the
// physics module find overlaps, the callbacks append to the record, and Entered looks names up in
// it. Nothing clears the record within a test, so a true answer stays true and a false one means
// "not so far".
class PlayerRigTest : public SceneFixture {
protected:
    platform::PhysicsModule physics{engine};
    // The path is joined from two adjacent string literals, so the macro has to expand to a
    // literal.
    platform::AssetLibrary assets{PROSPECTOR_SOURCE_DIR "/tests/player/content"};
    // Null until BuildWorld sets it; the object lives in the scene.
    GameObject* character = nullptr;
    PlayerComponent* rig = nullptr;
    /// Names of the objects each listener reported entering, by listener.
    std::map<std::string, std::vector<std::string>> entered;

    // Returns void because the ASSERT macros leave the enclosing function with a plain return.
    void BuildWorld() {
        const auto& rigTemplate = assets.Load<platform::Template>("player_rig.json");
        Build([&](platform::Scene& scene) {
            AddFloor(scene);
            AddCapsule(scene, "Deposit", Vec3(0.0f, 0.0f, 3.0f), 0.6f);
            AddCapsule(scene, "SideDeposit", Vec3(2.3f, 0.0f, 1.5f), 0.5f);
            AddItem(scene, "Item", Vec3(2.0f, 0.0f, -1.0f));
            AddItem(scene, "FarItem", Vec3(4.0f, 0.0f, 0.0f));
            GameObject& zone = scene.CreateObject("SafeZone");
            zone.Tag("Save");
            // With its centre at 1.5 and a height of 3, the box reaches from y = 0 to y = 3 and 3
            // units to each side, so the character starts inside it.
            zone.Position(Vec3(0.0f, 1.5f, 0.0f));
            auto& volume = zone.AddComponent<platform::BoxCollider>();
            volume.isTrigger = true;
            volume.size = Vec3(6.0f, 3.0f, 6.0f);
            character = &platform::Instantiate(rigTemplate, Vec3(0.0f, 1.02f, 0.0f),
                                               platform::IdentityQuat());
        });
        rig = character->GetComponent<PlayerComponent>();
        ASSERT_NE(rig, nullptr);
        const std::pair<const char*, TriggerListenerComponent*> listeners[] = {
            {"scan", rig->ScanListener()},
            {"interaction", rig->InteractionTriggerListener()},
            {"zone", rig->ZoneTriggerListener()},
            {"magnet", rig->MagnetTriggerListener()},
            {"factory", rig->FactoryInteractionListener()},
        };
        for (const auto& [name, listener] : listeners) {
            ASSERT_NE(listener, nullptr) << name;
            // The callback outlives the loop, so it holds its own string copy of the name. Add
            // returns a handle whose Reset ends the subscription, which is why it goes to Keep
            // instead of being dropped.
            Keep(listener->OnEnterEvent.Add([this, key = std::string(name)](GameObject& other) {
                entered[key].push_back(other.Name());
            }));
        }
    }
    // Uses find and not the index operator, which would insert an empty entry and is not available
    // in a const method. A listener that has reported nothing has no key and gives false.
    bool Entered(const std::string& listener, const std::string& object) const {
        const auto found = entered.find(listener);
        return found != entered.end() &&
               std::find(found->second.begin(), found->second.end(), object) != found->second.end();
    }
    // Frames as long as the 0.02 s physics step, so the count stands for physics steps and not for
    // rendered frames.
    void StepPhysics(int steps) { Step(steps, 0.02f); }

private:
    /// Pointy hexagon tiles of circumradius 1.15 with their top at y = 0, around the origin.
    static void AddFloor(platform::Scene& scene) {
        constexpr float kSize = 1.15f;
        for (int q = -5; q <= 5; ++q)
            for (int r = -5; r <= 5; ++r) {
                GameObject& tile = scene.CreateObject("Tile");
                tile.Tag("Ground");
                // Neighbours in a row are 1.15 * sqrt(3), about 1.99, apart and rows are 1.725
                // apart; each row shifts by half a tile, so the hexagons meet without gaps. The
                // centre at -0.5 with a height of 1 puts the top at 0.
                tile.Position(
                    Vec3(kSize * std::sqrt(3.0f) * (q + r / 2.0f), -0.5f, kSize * 1.5f * r));
                auto& hex = tile.AddComponent<platform::HexPrismCollider>();
                hex.radius = kSize;
                hex.height = 1.0f;
            }
    }
    /// A deposit's standing capsule, tagged as unscanned, with its foot on the floor.
    static void AddCapsule(platform::Scene& scene, const std::string& name, const Vec3& foot,
                           float radius) {
        GameObject& deposit = scene.CreateObject(name);
        deposit.Tag("Rock");
        // Half of the 1.6 height, so the capsule's lower end is at the foot point.
        deposit.Position(foot + Vec3(0.0f, 0.8f, 0.0f));
        auto& capsule = deposit.AddComponent<platform::CapsuleCollider>();
        capsule.radius = radius;
        capsule.height = 1.6f;
    }
    /// A loose resource resting on the floor: a small simulated box.
    static void AddItem(platform::Scene& scene, const std::string& name, const Vec3& foot) {
        GameObject& item = scene.CreateObject(name);
        item.Position(foot + Vec3(0.0f, 0.15f, 0.0f));
        item.AddComponent<platform::BoxCollider>().size = Vec3(0.3f);
        item.AddComponent<platform::RigidBody>();
    }
};

TEST_F(PlayerRigTest, EveryReferenceOfTheRigIsSet) {
    BuildWorld();
    EXPECT_EQ(rig->CharacterController(), character->GetComponent<platform::CharacterController>());
    EXPECT_NE(rig->Model(), nullptr);
    EXPECT_NE(rig->VfxComponent(), nullptr);
    EXPECT_NE(rig->CharacterAnimator(), nullptr);
    EXPECT_NE(rig->Scanner(), nullptr);
    EXPECT_NE(rig->HeadPoint(), nullptr);
    EXPECT_NE(rig->Bag(), nullptr);
    EXPECT_NE(rig->Stack(), nullptr);
    EXPECT_EQ(rig->Model()->levelMasks.size(), 3u);
    // Compares addresses: the animator has to swing the very pickaxe object the model refers to.
    EXPECT_EQ(rig->CharacterAnimator()->swingTarget.Get(), rig->Model()->pickaxe.Get());
}

TEST_F(PlayerRigTest, VolumesMeetWhatTheirSystemsLookFor) {
    BuildWorld();
    StepPhysics(3);
    EXPECT_TRUE(Entered("scan", "Deposit"));
    EXPECT_FALSE(Entered("scan", "SideDeposit"));
    EXPECT_TRUE(Entered("magnet", "Item"));
    EXPECT_FALSE(Entered("magnet", "FarItem"));
    EXPECT_TRUE(Entered("zone", "SafeZone"));
    // The deposit's near side is at z = 3.0 - 0.6 = 2.4, still out of this volume's reach from the
    // origin. The check has to come before the walk, since the record is never emptied.
    EXPECT_FALSE(Entered("interaction", "Deposit"));

    // Walking up to the deposit until the capsules touch puts it inside the interaction volume.
    for (int i = 0; i < 20; ++i) {
        rig->CharacterController()->Move(Vec3(0.0f, 0.0f, 0.1f));
        StepPhysics(1);
    }
    // Twenty free moves of 0.1 would add up to 2.0, so a smaller z shows that the deposit held the
    // character back.
    EXPECT_LT(character->Position().z, 2.0f);
    EXPECT_TRUE(Entered("interaction", "Deposit"));

    for (const auto& [listener, names] : entered)
        for (const std::string& name : names)
            EXPECT_NE(name, "Tile") << listener << " paired with the floor";
}

TEST_F(PlayerRigTest, AWiderScanReachesDepositsBeside) {
    BuildWorld();
    StepPhysics(2);
    // Without this baseline an entry recorded before the resize would satisfy the last check.
    ASSERT_FALSE(Entered("scan", "SideDeposit"));
    rig->Scanner()->Resize(2.0f);
    StepPhysics(2);
    EXPECT_TRUE(Entered("scan", "SideDeposit"));
}

}  // namespace
