// The map of the real level: its worlds match the configuration, every segment is built as the
// world loader expects, and a player with money enough pays every gate of world 0 and the bridge
// by walking into them, and walks into world 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../content/level_fixture.h"
#include "deposits/resource_component.h"
#include "framework/extensions/reflection_extensions.h"
#include "platform/physics/collider.h"
#include "platform/ui/world_text.h"
#include "progression/gex_component.h"
#include "progression/segment_component.h"
#include "progression/unlock_gex_component.h"
#include "progression/upgrade_system.h"
#include "progression/world_loading_system.h"
#include "progression/zone_entrance.h"

namespace {

using content_test::LevelFixture;
using platform::GameObject;
using platform::Vec3;

// Loads the level from a stored record and checks it in two ways: by inspecting the built map with
// all sections open, and by playing through world 0. A test stores its record before LoadLevel,
// then lets five seconds pass so that the opened segments can rise before it looks at them. The
// accessors go through the Bootstrap instance, so they are for use after loading. Segment progress
// is one running number across the worlds, kept in the player's record.
class ProgressionContentTest : public LevelFixture {
protected:
    WorldLoadingSystem& Map() {
        return Vennor::Bootstrap::Instance()->GetSystem<WorldLoadingSystem>();
    }
    Vennor::PlayerData& Player() { return *Vennor::Bootstrap::Instance()->PlayerData(); }
    // Neither index is checked, so both have to be within the loaded map.
    SegmentComponent& Segment(std::size_t world, std::size_t index) {
        return *Map().worlds[world]->Segments()[index];
    }

    /// Puts the character on the gate's own tile, a few steps before it, and walks it in.
    void WalkInto(const UnlockGexComponent& gate) {
        const GameObject& object = gate.Owner();
        // Two units behind the gate along its forward direction, so the walk enters the trigger
        // from outside and goes the way the gate faces.
        const Vec3 before = object.Position() - object.Forward() * 2.0f;
        Character().Position(Vec3(before.x, 1.02f, before.z));
        Step();
        // The result of the walk is not used here; the caller judges it by the money paid and the
        // hidden gate.
        WalkTo(object.Position(), 0.3f, 3.0);
    }
};

TEST_F(ProgressionContentTest, TheMapsWorldsAreTheConfiguredOnesAndEverySegmentIsBuiltToRise) {
    Vennor::PlayerData record;
    record.lastOpenSectionId = kEverySection;
    StoreRecord(record);
    LoadLevel();
    StepSeconds(5.0);
    const Vennor::Bootstrap& bootstrap = *Vennor::Bootstrap::Instance();
    WorldLoadingSystem& map = Map();
    ASSERT_EQ(map.worlds.size(), 2u);
    // Section ids start at 0, so the highest id is one less than the count.
    ASSERT_EQ(map.SectionCount(), kEverySection + 1);
    std::vector<int> resources(map.worlds.size(), 0);
    for (std::size_t w = 0; w < map.worlds.size(); ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        const WorldComponent& world = *map.worlds[w];
        const ZoneUnlockConfig& config = *world.Config();
        // Compares addresses: the world has to use the configuration's own entry, not an equal
        // copy.
        EXPECT_EQ(&config, bootstrap.config->Config()[w]);
        // Bridge() is an index, so a bridge at index 4 needs at least five segments.
        EXPECT_GE(static_cast<int>(world.Segments().size()), config.Bridge() + 1);
        ASSERT_NE(world.MainGex(), nullptr);
        std::vector<std::string> kinds;
        for (std::size_t s = 0; s < world.Segments().size(); ++s) {
            SCOPED_TRACE("segment " + std::to_string(s));
            const SegmentComponent& segment = *world.Segments()[s];
            const GameObject& object = segment.Owner();
            EXPECT_TRUE(segment.Standing());
            // A patch of tiles that rise with their effect, and the blocking walls among them.
            int tiles = 0;
            for (const auto& child : object.Children())
                if (const GexComponent* tile = child->GetComponent<GexComponent>()) {
                    ++tiles;
                    EXPECT_NE(tile->EndFX(), nullptr);
                }
            EXPECT_GE(tiles, 7);
            ASSERT_NE(segment.voidCollider.Get(), nullptr);
            EXPECT_EQ(segment.voidCollider->Parent(), &object);
            // The blocking collider is the one direct child besides the tiles: seven tiles make
            // eight children. Anything else, such as a gate or a deposit, has to hang deeper.
            EXPECT_EQ(tiles + 1, static_cast<int>(object.ChildCount()));
            // Its own deposits, on its tiles.
            int deposits = 0;
            for (ResourceComponent* deposit : GetScene().FindAll<ResourceComponent>()) {
                // The search covers the whole scene, so deposits of other segments are skipped. A
                // deposit's parent is a tile and its grandparent the segment.
                if (deposit->Owner().Parent()->Parent() != &object) continue;
                ++deposits;
                // The field is looked up by its name as a string, so renaming it in the component
                // breaks this at run time, not at compile time.
                const bool radioactive =
                    Vennor::ReflectionExtensions::FetchField<bool>(*deposit, "isRadiation");
                kinds.push_back(std::string(radioactive ? "radioactive " : "plain ") +
                                platform::EnumName(deposit->Type));
                resources[w] += Vennor::ReflectionExtensions::FetchField<std::int32_t>(
                    *deposit, "resourceCount");
            }
            EXPECT_GE(deposits, 2);
            // The gates it needs, never its own direct children, showing their prices.
            const bool bridge = static_cast<int>(s) == config.Bridge();
            const bool lastWorld = w + 1 == map.worlds.size();
            // An ordinary segment has only the ordinary gate and a bridge only the new-world gate.
            // The last world's bridge has neither, as no world follows it.
            EXPECT_EQ(segment.unlock.Get() != nullptr, !bridge);
            EXPECT_EQ(segment.newWorldUnlock.Get() != nullptr, bridge && !lastWorld);
            for (const UnlockGexComponent* gate :
                 {segment.unlock.Get(), segment.newWorldUnlock.Get()}) {
                if (!gate) continue;
                EXPECT_NE(gate->Owner().Parent(), &object);
                // The cast gives null for another kind of text as well as for an unset reference,
                // so both fail here.
                EXPECT_NE(dynamic_cast<const platform::WorldText*>(gate->text.Get()), nullptr);
                EXPECT_EQ(gate->text->text, std::to_string(gate->Cost()));
                const auto* volume = gate->Owner().GetComponent<platform::BoxCollider>();
                ASSERT_NE(volume, nullptr);
                EXPECT_TRUE(volume->isTrigger);
            }
        }
        // The list starts empty for each world, so every world needs all four kinds by itself.
        for (const char* kind :
             {"plain Rock", "plain Wood", "radioactive Rock", "radioactive Wood"})
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
        // Each world is entered through an entrance of its own.
        int entrances = 0;
        // The comparison adds 1 for an entrance that leads to this world and 0 otherwise.
        for (const ZoneEntrance* entrance : GetScene().FindAll<ZoneEntrance>())
            entrances += entrance->ZoneID() == static_cast<int>(w);
        EXPECT_GE(entrances, 1);
    }
    EXPECT_GT(resources[1], resources[0]) << "world 1 is the richer";
    // The start area keeps the upgrade area, a volume the zone volume detects.
    const GameObject* area = GetScene().FindWithTag(UpgradeSystem::kUpgradeTag);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->GetComponent<platform::BoxCollider>(), nullptr);
    EXPECT_TRUE(area->GetComponent<platform::BoxCollider>()->isTrigger);
    // Comparing with an empty list, instead of testing for emptiness, prints the logged errors on
    // failure.
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ProgressionContentTest, PayingEveryGateOfWorld0AndTheBridgeOpensWorld1) {
    Vennor::PlayerData record;
    // Has to cover the sum of world 0's gate prices, the bridge's included.
    record.money = 1000;
    record.tutorialCompleted = true;
    StoreRecord(record);
    LoadLevel();
    StepSeconds(5.0);
    WorldLoadingSystem& map = Map();
    const WorldComponent& world0 = *map.worlds[0];
    int paid = 0;
    for (std::size_t s = 0; s < world0.Segments().size(); ++s) {
        SCOPED_TRACE("segment " + std::to_string(s));
        const SegmentComponent& segment = Segment(0, s);
        // The bridge has no ordinary gate, so the choice falls to its new-world gate.
        const UnlockGexComponent* gate =
            segment.unlock ? segment.unlock.Get() : segment.newWorldUnlock.Get();
        ASSERT_NE(gate, nullptr);
        ASSERT_TRUE(gate->Owner().ActiveInHierarchy()) << "the gate stands once its tile has risen";
        // Read before the walk, so the difference shows that the price was taken exactly once.
        const int money = Player().Money();
        WalkInto(*gate);
        EXPECT_EQ(Player().Money(), money - gate->Cost());
        EXPECT_FALSE(gate->Owner().ActiveInHierarchy());
        // The first segment stands unpaid as id 0, so the gate on segment 0 raises the id to 1.
        // The macro evaluates its arguments once, so the increment is sound.
        EXPECT_EQ(Player().lastOpenSectionId, ++paid);
        // The next pass needs its gate standing, which takes until the newly opened segment has
        // risen.
        StepSeconds(5.0);
    }
    // The bridge's payment opens the id after world 0's last one, which is segment 0 of world 1,
    // and nothing beyond it.
    EXPECT_TRUE(Segment(1, 0).Standing());
    EXPECT_FALSE(Segment(1, 1).Standing());
    EXPECT_EQ(Player().lastOpenSectionId, static_cast<int>(world0.Segments().size()));

    // Across the bridge: the entrance makes world 1 the current one.
    EXPECT_EQ(Player().currentWorld, 0);
    // Opening world 1 has left the current world at 0; it changes only on the way across, so
    // arrival itself is asserted.
    ASSERT_TRUE(WalkTo(map.worlds[1]->MainGex()->Position(), 1.0f, 20.0));
    EXPECT_EQ(Player().currentWorld, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace
