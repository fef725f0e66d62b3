// The configuration assets: the authoring rules (price generation, the bridge check), the
// invariants the game relies on, and the authored content itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/plain_field_reader.h"
#include "data/game_config.h"
#include "data/price_generator.h"
#include "data/upgrade_config.h"
#include "data/zone_unlock_config.h"
#include "platform/scene/assets.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Vennor::PriceGenerator;

/// An asset of class `T` read from authored fields, as the asset files give them.
template <typename T>
std::unique_ptr<T> Author(const nlohmann::json& fields) {
    // The asset comes back exactly as read: neither ApplyAuthoringRules nor Faults has run on it,
    // so a test can hand in deliberately broken fields and then call the one it is about.
    auto asset = std::make_unique<T>();
    app::PlainFieldReader reader;
    platform::ReadFields(*asset, fields, reader);
    return asset;
}

// Builds the "values" list of an upgrade asset: Levels({0, 10}) gives two levels costing 0 and 10,
// each with the value 1.0. Starting from json::array() keeps an empty list an array, where a
// default json would be null.
nlohmann::json Levels(std::initializer_list<int> costs) {
    nlohmann::json values = nlohmann::json::array();
    for (int cost : costs) values.push_back({{"cost", cost}, {"value", 1.0}});
    return values;
}

// Keeps the level order, so a matcher can compare the whole price list at once and a failure
// prints every cost.
std::vector<std::int32_t> Costs(const UpgradeConfig& config) {
    std::vector<std::int32_t> costs;
    for (const MultiValue& level : config.Values()) costs.push_back(level.cost);
    return costs;
}

// Entry 0 is free, entry 1 is the base, and each later entry is the one before it times the
// multiplier, cut to an integer before it is used again. From 10 at 1.5 this runs 15, 22.5 cut to
// 22, 33, 49.5 cut to 49. Multiplying without the cuts would end at 50.625, so the last 49 is what
// tells the two methods apart.
TEST(PriceGeneratorTest, TruncatesEachStepBeforeTheNext) {
    struct Case {
        std::int32_t base;
        float multiplier;
        std::size_t count;
        std::vector<std::int32_t> prices;
    };
    // The edge cases follow from the same rule: a count of 1 leaves only the free entry, a count
    // of 0 gives an empty list, and 3 at 1.1 makes 3.3, cut back to 3, so that price never climbs
    // however long the list is.
    const std::vector<Case> cases = {
        {10, 1.5f, 6, {0, 10, 15, 22, 33, 49}},
        {10, 1.0f, 4, {0, 10, 10, 10}},
        {10, 0.5f, 6, {0, 10, 5, 2, 1, 0}},  // falling prices reach 0 and stay there
        {10, 0.5f, 7, {0, 10, 5, 2, 1, 0, 0}},
        {7, 2.0f, 1, {0}},
        {7, 2.0f, 0, {}},
        {-10, 1.5f, 3, {0, -10, -15}},  // truncation is toward zero
        {3, 1.1f, 4, {0, 3, 3, 3}},
    };
    for (const Case& c : cases)
        EXPECT_THAT(PriceGenerator::Generate(c.base, c.multiplier, c.count),
                    ElementsAreArray(c.prices))
            << c.base << " x " << c.multiplier << ", " << c.count;
}

TEST(PriceGeneratorTest, APriceBeyondThe32BitRangeIsAnErrorNamingTheEntry) {
    // 2^30 doubles to 2^31, one past the largest price; the previous entries are fine.
    EXPECT_THAT(PriceGenerator::Generate(1 << 30, 1.0f, 3), ElementsAre(0, 1 << 30, 1 << 30));
    // The error is caught by hand because its text matters too: it has to name the index of the
    // entry that does not fit, here 2, after the entries 0 and 2^30.
    try {
        PriceGenerator::Generate(1 << 30, 2.0f, 3);
        FAIL() << "expected an error";
    } catch (const std::out_of_range& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("entry 2"));
    }
    // The last entry is never multiplied, so only the entries that exist matter.
    EXPECT_THAT(PriceGenerator::Generate(1 << 30, 2.0f, 2), ElementsAre(0, 1 << 30));
}

TEST(UpgradeConfigTest, AuthoringRulesRegeneratePricesOnlyWithAutoInject) {
    // The number of authored levels decides how many prices are generated; the six placeholder
    // costs of 5 are all overwritten, the first one with 0.
    auto generated = Author<UpgradeConfig>({{"autoInject", true},
                                            {"baseCost", 10},
                                            {"multiplier", 1.5},
                                            {"values", Levels({5, 5, 5, 5, 5, 5})}});
    generated->ApplyAuthoringRules();
    EXPECT_THAT(Costs(*generated), ElementsAre(0, 10, 15, 22, 33, 49));

    // Without autoInject the costs stay as authored, even a first cost of 3, which Faults would
    // report. The rules run twice to show that repeating them changes nothing.
    auto authored = Author<UpgradeConfig>({{"autoInject", false},
                                           {"baseCost", 10},
                                           {"multiplier", 1.5},
                                           {"values", Levels({3, 7, 8})}});
    authored->ApplyAuthoringRules();
    authored->ApplyAuthoringRules();
    EXPECT_THAT(Costs(*authored), ElementsAre(3, 7, 8));

    // No multiplier is given because a single level receives only the free entry, so neither the
    // base cost nor the multiplier reaches the result.
    auto single =
        Author<UpgradeConfig>({{"autoInject", true}, {"baseCost", 10}, {"values", Levels({4})}});
    single->ApplyAuthoringRules();
    EXPECT_THAT(Costs(*single), ElementsAre(0));
    // Values are never generated.
    EXPECT_FLOAT_EQ(generated->Values()[3].value, 1.0f);
}

TEST(UpgradeConfigTest, FaultsNameTheFieldOfEachBrokenInvariant) {
    struct Case {
        nlohmann::json fields;
        std::vector<std::string> faultFields;
    };
    // An upgrade needs at least two levels, a first cost of 0 and no negative cost. With
    // autoInject the costs must also equal the generated ones: 10 at 1.5 makes 15, so an authored
    // 14 is a fault of that entry. When generation itself overflows, as 2^30 times 4 does, the
    // fault is put on the multiplier instead of on an entry.
    const std::vector<Case> cases = {
        {{{"values", Levels({0, 10})}}, {}},
        {{{"values", Levels({0})}}, {"values"}},
        {{{"values", Levels({4, -1, 3})}}, {"values[0].cost", "values[1].cost"}},
        {{{"autoInject", true},
          {"baseCost", 10},
          {"multiplier", 1.5},
          {"values", Levels({0, 10, 14})}},
         {"values[2].cost"}},
        {{{"autoInject", true},
          {"baseCost", 1 << 30},
          {"multiplier", 4.0},
          {"values", Levels({0, 1 << 30, 0})}},
         {"multiplier"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields;
        // Faults is asked before any authoring rule has run. With autoInject the rules would
        // replace the stale 14 by 15, and the fault under test would be gone.
        for (const auto& fault : Author<UpgradeConfig>(c.fields)->Faults())
            fields.push_back(fault.field);
        // The comparison is ordered, so the faults must come in the sequence listed, and one fault
        // too many fails the case as well.
        EXPECT_THAT(fields, ElementsAreArray(c.faultFields)) << c.fields.dump();
    }
}

TEST(ZoneUnlockConfigTest, AuthoringRulesGenerateCostsAndResetABridgeOutsideThem) {
    struct Case {
        bool autoInject;
        std::vector<int> costs;
        int bridge;
        std::vector<std::int32_t> expectedCosts;
        int expectedBridge;
    };
    // A bridge is an index into costs, so with three costs 0 to 2 are kept, while -1 and 3 fall
    // back to 0. An empty list has no valid index, yet its bridge stays 0, the same fallback.
    const std::vector<Case> cases = {
        {true, {9, 9, 9, 9, 9, 9}, 5, {0, 10, 15, 22, 33, 49}, 5},
        {true, {9}, 0, {0}, 0},
        {true, {1, 2, 3}, -1, {0, 10, 15}, 0},
        {true, {1, 2, 3}, 3, {0, 10, 15}, 0},  // equal to the length of costs
        {false, {1, 2, 3}, 3, {1, 2, 3}, 0},   // the bridge check runs without autoInject too
        {false, {1, 2, 3}, -1, {1, 2, 3}, 0},
        {false, {1, 2, 3}, 2, {1, 2, 3}, 2},
        {false, {}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        // The unlock price of 99 differs from every generated price, so a rule that wrote to it
        // would show up.
        auto zone = Author<ZoneUnlockConfig>({{"autoInject", c.autoInject},
                                              {"baseCost", 10},
                                              {"multiplier", 1.5},
                                              {"newWorldUnlock", 99},
                                              {"costs", c.costs},
                                              {"bridge", c.bridge}});
        zone->ApplyAuthoringRules();
        EXPECT_THAT(zone->Costs(), ElementsAreArray(c.expectedCosts)) << c.bridge;
        EXPECT_EQ(zone->Bridge(), c.expectedBridge);
        EXPECT_EQ(zone->NewWorldUnlock(), 99);  // never generated
    }
}

TEST(ZoneUnlockConfigTest, FaultsNameTheFieldOfEachBrokenInvariant) {
    struct Case {
        nlohmann::json fields;
        std::vector<std::string> faultFields;
    };
    // Unlike the authoring rules, Faults does not accept a bridge of 0 when there are no costs,
    // since it points at nothing. In the autoInject case 10 at 1.5 makes 15, so the authored 16 is
    // reported at its own index.
    const std::vector<Case> cases = {
        {{{"costs", {0, 10, 20}}, {"bridge", 2}}, {}},
        {{{"costs", {0, 10, 20}}, {"bridge", 3}}, {"bridge"}},
        {{{"costs", nlohmann::json::array()}, {"bridge", 0}}, {"bridge"}},
        {{{"costs", {5, -10}}, {"bridge", 1}, {"newWorldUnlock", -1}},
         {"costs[0]", "costs[1]", "newWorldUnlock"}},
        {{{"autoInject", true},
          {"baseCost", 10},
          {"multiplier", 1.5},
          {"costs", {0, 10, 16}},
          {"bridge", 1}},
         {"costs[2]"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields;
        for (const auto& fault : Author<ZoneUnlockConfig>(c.fields)->Faults())
            fields.push_back(fault.field);
        EXPECT_THAT(fields, ElementsAreArray(c.faultFields)) << c.fields.dump();
    }
}

/// The authored content, loaded the way the game loads it.
class AuthoredContentTest : public ::testing::Test {
protected:
    // gtest constructs the fixture anew for each test, so no test sees assets another one loaded.
    // Paths given to Load are relative to this content directory.
    platform::AssetLibrary library{std::filesystem::path(PROSPECTOR_SOURCE_DIR) / "content"};
};

// Level 0 is the free starting level, so index 1 is the first one a player pays for.
TEST_F(AuthoredContentTest, ThreeUpgradeLinesOfSeveralLevelsKeepTheirInvariants) {
    for (const char* line : {"config/upgrades/scanner.json", "config/upgrades/costume.json",
                             "config/upgrades/storage.json"}) {
        const auto& config = library.Load<UpgradeConfig>(line);
        EXPECT_GE(config.Values().size(), 4u) << line;
        // The message after << is evaluated only when the expectation fails, so front() is not
        // called on an empty fault list.
        EXPECT_TRUE(config.Faults().empty()) << line << ": " << config.Faults().front().field;
        // Each level is dearer and better than the one below.
        for (std::size_t i = 2; i < config.Values().size(); ++i) {
            EXPECT_GT(config.Values()[i].cost, config.Values()[i - 1].cost) << line << " " << i;
            EXPECT_GT(config.Values()[i].value, config.Values()[i - 1].value) << line << " " << i;
        }
    }
    // The tutorial grants 15 money and asks for one storage purchase.
    EXPECT_LE(library.Load<UpgradeConfig>("config/upgrades/storage.json").Values()[1].cost, 15);
    // The costume's starting level bears what a new run record assumes.
    EXPECT_FLOAT_EQ(library.Load<UpgradeConfig>("config/upgrades/costume.json").Values()[0].value,
                    15.0f);
}

TEST_F(AuthoredContentTest, TheGameConfigNamesAtLeastTwoWorldsInOrder) {
    const auto& game = library.Load<Vennor::GameConfig>("config/game_config.json");
    // This has to be an ASSERT: the two lines that index Config() below would read past the end of
    // a shorter list.
    ASSERT_GE(game.Config().size(), 2u);
    EXPECT_TRUE(game.Faults().empty());
    // Comparing addresses works because loading a path again gives the object that is already
    // loaded, so the config must refer to that very asset and not to an equal copy.
    EXPECT_EQ(game.Config()[0], &library.Load<ZoneUnlockConfig>("config/zones/world_0.json"));
    EXPECT_EQ(game.Config()[1], &library.Load<ZoneUnlockConfig>("config/zones/world_1.json"));
    for (const ZoneUnlockConfig* zone : game.Config()) {
        // A zone without faults has a bridge that is a valid index into its costs, which the loop
        // below needs because it reads up to and including Costs()[Bridge()].
        EXPECT_TRUE(zone->Faults().empty());
        // A bridge of at least 1 gives that loop something to check, as it starts after the free
        // entry 0.
        EXPECT_GE(zone->Bridge(), 1);
        // Entering a new world costs more than any of its ordinary gates.
        for (int i = 1; i <= zone->Bridge(); ++i)
            EXPECT_LT(zone->Costs()[i], zone->NewWorldUnlock());
    }
}

}  // namespace
