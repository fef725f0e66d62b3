// The map rebuilt from the stored section counter at start-up, one section raised after each
// payment, the character placed on its world's main hexagon, and the stored numbers that name no
// section or world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression_fixture.h"

namespace {

using platform::GameObject;
using platform::Vec3;
using progression_test::Field;
using progression_test::ProgressionFixture;
using progression_test::ProgressionOptions;

class WorldLoadingSystemTest : public ProgressionFixture {
protected:
    /// The segments standing, by world, as "wW.sS".
    std::vector<std::string> StandingSegments() const {
        std::vector<std::string> standing;
        for (std::size_t w = 0; w < segments.size(); ++w)
            for (std::size_t s = 0; s < segments[w].size(); ++s)
                if (segments[w][s]->Standing())
                    standing.push_back('w' + std::to_string(w) + ".s" + std::to_string(s));
        return standing;
    }
    /// The gates hidden, as "wW.sS" and "wW.bridge".
    std::vector<std::string> HiddenGates() {
        std::vector<std::string> hidden;
        for (std::size_t w = 0; w < segments.size(); ++w) {
            for (std::size_t s = 0; s < segments[w].size(); ++s)
                if (UnlockGexComponent* gate = segments[w][s]->unlock.Get(); gate && Hidden(gate))
                    hidden.push_back('w' + std::to_string(w) + ".s" + std::to_string(s));
            if (UnlockGexComponent* gate = WorldGate(static_cast<int>(w)); gate && Hidden(gate))
                hidden.push_back('w' + std::to_string(w) + ".bridge");
        }
        return hidden;
    }
};

struct RebuildCase {
    const char* name;
    int lastOpenSectionId;
    std::vector<std::string> standing;
    std::vector<std::string> hidden;
};

TEST_F(WorldLoadingSystemTest, RebuildsTheMapFromTheStoredSectionCounterAlone) {
    const RebuildCase cases[] = {
        {"a first start", 0, {"w0.s0"}, {}},
        {"world 0 open to its bridge",
         4,
         {"w0.s0", "w0.s1", "w0.s2", "w0.s3", "w0.s4"},
         {"w0.s0", "w0.s1", "w0.s2", "w0.s3"}},
        {"world 1's first segment open",
         5,
         {"w0.s0", "w0.s1", "w0.s2", "w0.s3", "w0.s4", "w1.s0"},
         {"w0.s0", "w0.s1", "w0.s2", "w0.s3", "w0.bridge"}},
        {"past the last section",
         40,
         {"w0.s0", "w0.s1", "w0.s2", "w0.s3", "w0.s4", "w1.s0", "w1.s1", "w1.s2", "w1.s3", "w1.s4",
          "w1.s5"},
         {"w0.s0", "w0.s1", "w0.s2", "w0.s3", "w0.bridge", "w1.s0", "w1.s1", "w1.s2", "w1.s3",
          "w1.s4"}},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressionOptions options;
        options.stored.lastOpenSectionId = c.lastOpenSectionId;
        BuildGame(options);
        StepSeconds(kRiseDone);
        EXPECT_EQ(StandingSegments(), c.standing);
        EXPECT_EQ(HiddenGates(), c.hidden);
        EXPECT_EQ(Player().lastOpenSectionId, c.lastOpenSectionId);
    }
}

TEST_F(WorldLoadingSystemTest, AFirstStartPlacesTheCharacterOnWorld0sMainHexagon) {
    BuildGame();
    const Vec3 at = rig->Owner().Position();
    EXPECT_FLOAT_EQ(at.x, mains[0]->Position().x);
    EXPECT_FLOAT_EQ(at.z, mains[0]->Position().z);
    EXPECT_FLOAT_EQ(at.y, WorldLoadingSystem::kSpawnHeight);
    EXPECT_EQ(Player().currentWorld, 0);
    // Prices come from the configuration, not the scene: 999 is replaced.
    EXPECT_EQ(Gate(0, 0)->Cost(), 10);
    EXPECT_EQ(Gate(0, 0)->text->text, "10");
    EXPECT_EQ(Gate(1, 4)->Cost(), 113);
    EXPECT_EQ(WorldGate(0)->Cost(), 150);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(WorldLoadingSystemTest, SpawnRaisesTheNextSegmentHidesItsGateThenSaves) {
    ProgressionOptions options;
    options.stored.lastOpenSectionId = 1;
    BuildGame(options);
    StepSeconds(kRiseDone);
    std::vector<std::string> order;
    Keep(Boot().SaveEvent.Add([&] {
        order.push_back(std::string("save, segment 2 ") +
                        (segments[0][2]->Owner().Child(0)->ActiveSelf() ? "rising" : "down"));
    }));
    Player().LastOpenSectionId(2);
    map->Spawn();
    EXPECT_TRUE(Hidden(Gate(0, 1)));
    EXPECT_FALSE(Hidden(Gate(0, 2)));
    // The save comes once the rise has started: its first tile shows after a short wait.
    EXPECT_EQ(order, std::vector<std::string>{"save, segment 2 down"});
    EXPECT_EQ(Stored()->lastOpenSectionId, 2);
    StepSeconds(kRiseDone);
    EXPECT_TRUE(segments[0][2]->Standing());
    EXPECT_FALSE(segments[0][3]->Standing());
}

TEST_F(WorldLoadingSystemTest, PlayerSpawnPlacesTheCharacterOnItsCurrentWorldsMainHexagon) {
    BuildGame();
    rig->Owner().Position(Vec3(3.0f, 4.0f, 5.0f));
    // As a crossed entrance leaves it.
    Player().currentWorld = 1;
    map->PlayerSpawn();
    const Vec3 at = rig->Owner().Position();
    EXPECT_FLOAT_EQ(at.x, mains[1]->Position().x);
    EXPECT_FLOAT_EQ(at.z, mains[1]->Position().z);
    EXPECT_FLOAT_EQ(at.y, WorldLoadingSystem::kSpawnHeight);
}

struct StoredFaultCase {
    const char* name;
    int lastOpenSectionId;
    int currentWorld;
    /// What the run uses.
    int usedSection;
    int usedWorld;
    const char* warning;
};

TEST_F(WorldLoadingSystemTest, StoredNumbersNamingNoSectionOrWorldUseTheNearestOne) {
    const StoredFaultCase cases[] = {
        {"a negative section counter", -3, 0, 0, 0,
         "PlayerData.lastOpenSectionId: the stored value -3 lies outside 0 .. 2147483647"},
        {"a world beyond the last", 0, 7, 0, 1,
         "PlayerData.currentWorld: the stored value 7 lies outside 0 .. 1"},
        {"a negative world", 0, -1, 0, 0,
         "PlayerData.currentWorld: the stored value -1 lies outside 0 .. 1"},
    };
    for (const StoredFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressionOptions options;
        options.stored.lastOpenSectionId = c.lastOpenSectionId;
        options.stored.currentWorld = c.currentWorld;
        const std::size_t before = Warnings().size();
        BuildGame(options);
        // The run uses the nearest value at once; the stored record keeps what it had until the
        // next save (the player-loading system's, a moment later).
        EXPECT_EQ(Player().lastOpenSectionId, c.usedSection);
        EXPECT_EQ(Player().currentWorld, c.usedWorld);
        EXPECT_EQ(Stored()->lastOpenSectionId, c.lastOpenSectionId);
        EXPECT_EQ(Stored()->currentWorld, c.currentWorld);
        StepSeconds(kRiseDone);
        EXPECT_EQ(Stored()->lastOpenSectionId, c.usedSection);
        EXPECT_EQ(Stored()->currentWorld, c.usedWorld);
        // Only what the counter opens rises: a negative one once opened every section.
        EXPECT_EQ(StandingSegments(), std::vector<std::string>{"w0.s0"});
        EXPECT_FLOAT_EQ(rig->Owner().Position().z, mains[c.usedWorld]->Position().z);
        const std::vector<std::string> warnings = Warnings();
        ASSERT_EQ(warnings.size(), before + 1);
        EXPECT_NE(warnings.back().find(c.warning), std::string::npos) << warnings.back();
    }
}

TEST_F(WorldLoadingSystemTest, AWorldWithoutTheConfiguredBridgeIsAClearError) {
    ProgressionOptions options;
    options.worlds[0].segments = 3;  // the configuration still puts the bridge at segment 4
    BuildGame(options);
    // The map's own fields build it with a bridge at its last segment; point it further.
    Field<std::int32_t>(*zones[0], "bridge") = 4;
    EXPECT_THROW(
        {
            try {
                worlds[0]->Init(*zones[0]);
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(error.what(),
                             "WorldComponent on \"World0\": segments has 3 entries; the world's "
                             "configuration puts the bridge at segment 4");
                throw;
            }
        },
        std::logic_error);
}

}  // namespace
