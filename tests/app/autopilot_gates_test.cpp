// The autopilot pays at gates as a player would, reading the prices off the gates, and a run's
// report says what a player could see at its end: the real content, headless, through the
// joystick only.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/data_dir.h"
#include "app/game_session.h"
#include "case_name.h"
#include "framework/bootstrap.h"
#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

/// Stores `record` in a fresh data folder, as `prospector save set` would.
void StoreRecord(const TempFolder& data, const Vennor::PlayerData& record) {
    platform::SqliteKeyValueStore store(app::DataDir::StorageFile(data.Path()));
    Vennor::SaveExtension::Save(store, record, Vennor::PlayerDataInstaller::saveKey);
}

app::PlayOptions HeadlessOptions(const TempFolder& data, double seconds, bool autopilot) {
    app::PlayOptions options;
    options.headless = true;
    options.autopilot = autopilot;
    options.seconds = seconds;
    options.dataDir = data.Path().string();
    options.contentDir = std::string(PROSPECTOR_SOURCE_DIR) + "/content";
    return options;
}

/// A headless game of the real content from `record` with the autopilot at the joystick, played
/// frame by frame as `prospector play --headless --autopilot --seconds S` plays it, but stopped
/// as soon as `done` holds for the live record (a run that has what it needs has nothing more to
/// show). Returns whether it held within `seconds` of game time.
bool PlayUntil(const Vennor::PlayerData& record, double seconds,
               const std::function<bool(const Vennor::PlayerData&)>& done, std::string& printed) {
    TempFolder data;
    StoreRecord(data, record);
    std::ostringstream out;
    app::GameSession session(HeadlessOptions(data, seconds, true), out);
    platform::Engine& engine = session.GetEngine();
    bool held = false;
    while (!held && engine.GetTime().time < seconds) {
        engine.RunFrame(1.0f / 60.0f);
        const Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
        held = bootstrap && bootstrap->PlayerData() && done(*bootstrap->PlayerData());
    }
    // A few seconds more for the segment the last payment opened to rise.
    for (int i = 0; i < 300; ++i) engine.RunFrame(1.0f / 60.0f);
    printed = out.str();
    return held;
}

TEST(AutopilotGates, AfterTheTutorialAFreshGameEarnsAndPaysTheFirstTwoGates) {
    Vennor::PlayerData record;
    record.tutorialCompleted = true;
    std::string printed;
    EXPECT_TRUE(PlayUntil(
        record, 1800.0,
        [](const Vennor::PlayerData& player) { return player.lastOpenSectionId >= 2; }, printed))
        << printed;
    for (const char* line :
         {"paid the gate of World0/Segment0: 10", "segment risen: World0/Segment1",
          "paid the gate of World0/Segment1: 13", "segment risen: World0/Segment2"})
        EXPECT_NE(printed.find(std::string(" s: ") + line + "\n"), std::string::npos)
            << line << "\n"
            << printed;
}

TEST(AutopilotGates, WithMoneyEnoughItReachesWorld1Within600Seconds) {
    Vennor::PlayerData record;
    record.tutorialCompleted = true;
    record.money = 5000;
    std::string printed;
    // In world 1, with the sections of world 0 and at least one of world 1's paid.
    EXPECT_TRUE(PlayUntil(
        record, 600.0,
        [](const Vennor::PlayerData& player) {
            return player.currentWorld == 1 && player.lastOpenSectionId >= 5;
        },
        printed))
        << printed;
    EXPECT_NE(printed.find(" s: paid the gate of World0/Segment4: 150\n"), std::string::npos);
    EXPECT_NE(printed.find(" s: segment risen: World1/Segment0\n"), std::string::npos);
}

/// A gate of world 1 the money just covers, with every upgrade the menu sells bought: nothing
/// else to do but walk to it and pay.
struct WorldOneGate {
    const char* name;
    int openSections;
    int money;
    const char* paid;
};

class AutopilotWorldOneGate : public ::testing::TestWithParam<WorldOneGate> {};

TEST_P(AutopilotWorldOneGate, IsReachedAndPaidWithoutGivingUp) {
    const WorldOneGate& gate = GetParam();
    Vennor::PlayerData record;
    record.tutorialCompleted = true;
    record.lastOpenSectionId = gate.openSections;
    record.money = gate.money;
    record.storageLevel = 5;
    record.scannerLevel = 4;
    record.costumeLevel = 4;
    std::string printed;
    const int wanted = gate.openSections + 1;
    EXPECT_TRUE(PlayUntil(
        record, 120.0,
        [wanted](const Vennor::PlayerData& player) { return player.lastOpenSectionId >= wanted; },
        printed))
        << printed;
    EXPECT_NE(printed.find(gate.paid), std::string::npos) << printed;
    EXPECT_EQ(printed.find("giving up on pay at a gate"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Gates, AutopilotWorldOneGate,
    ::testing::Values(
        // The second segment's gate is a long walk from the start, across the bridge.
        WorldOneGate{"FarAcrossTheBridge", 6, 52, " s: paid the gate of World1/Segment1: 52\n"},
        // The last gate faces the segment it opens, whose walls block the straight way in.
        WorldOneGate{"FacingASegmentStillDown", 9, 113,
                     " s: paid the gate of World1/Segment4: 113\n"}),
    test_support::CaseName());

TEST(RunReport, HoldsExactlyWhatAPlayerCouldSeeAtTheEnd) {
    Vennor::PlayerData record;
    record.lastOpenSectionId = 4;
    record.money = 77;
    record.storageLevel = 1;
    TempFolder data;
    StoreRecord(data, record);
    app::PlayOptions options = HeadlessOptions(data, 6.0, true);
    options.report = (data / "report.json").string();
    {
        std::ostringstream out;
        app::GameSession session(options, out);
        ASSERT_EQ(session.Run(), 0);
    }
    std::ifstream in(options.report);
    const nlohmann::json report = nlohmann::json::parse(in);
    std::set<std::string> keys;
    for (const auto& [key, _] : report.items()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"time", "position", "currentWorld", "money",
                                           "lastOpenSectionId", "levels", "tutorialCompleted",
                                           "segments", "gates", "milestones", "radiation",
                                           "radiationMax", "inSafeArea", "deaths"}));
    EXPECT_NEAR(report["time"].get<double>(), 6.0, 0.02);
    ASSERT_EQ(report["position"].size(), 3u);
    EXPECT_NEAR(report["position"][1].get<double>(), 1.0, 0.1);
    EXPECT_EQ(report["currentWorld"], 0);
    EXPECT_EQ(report["money"], 77) << "too little for the bridge: the autopilot pays nothing";
    EXPECT_EQ(report["lastOpenSectionId"], 4);
    EXPECT_EQ(report["levels"], (nlohmann::json{{"scanner", 0}, {"costume", 0}, {"storage", 1}}));
    EXPECT_EQ(report["tutorialCompleted"], false);
    // Six seconds in the start area: nothing taken, and nobody died.
    EXPECT_EQ(report["radiationMax"], 15.0);
    EXPECT_LE(report["radiation"].get<double>(), 1.0);
    EXPECT_EQ(report["inSafeArea"], true);
    EXPECT_EQ(report["deaths"], 0);
    // The autopilot's milestones: it watched the five segments of world 0 rise.
    bool risen = false;
    for (const auto& milestone : report["milestones"]) {
        EXPECT_EQ(milestone.size(), 2u);
        EXPECT_LE(milestone["t"].get<double>(), 6.0);
        risen |= milestone["what"] == "segment risen: World0/Segment4";
    }
    EXPECT_TRUE(risen) << report["milestones"];
    // World 0 stands, world 1 waits; only world 0's bridge gate shows.
    ASSERT_EQ(report["segments"].size(), 11u);
    for (const auto& segment : report["segments"])
        EXPECT_EQ(segment["standing"], segment["world"] == 0) << segment;
    ASSERT_EQ(report["gates"].size(), 10u);
    int shown = 0;
    for (const auto& gate : report["gates"]) {
        if (!gate["shown"].get<bool>()) continue;
        ++shown;
        EXPECT_EQ(
            gate,
            (nlohmann::json{
                {"world", 0}, {"segment", 4}, {"kind", "world"}, {"shown", true}, {"price", 150}}));
    }
    EXPECT_EQ(shown, 1);
}

}  // namespace
