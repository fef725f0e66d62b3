// The tutorial played on the real content from a fresh data folder: the autopilot follows the
// arrow through the joystick and buys through the menu's button, and the design events reach the
// analytics file in the tutorial's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/data_dir.h"
#include "app/game_session.h"
#include "framework/installers/player_data_installer.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

/// The names of the design events in the analytics file of `folder`, oldest first.
std::vector<std::string> EventsIn(const std::filesystem::path& folder) {
    std::vector<std::string> events;
    std::ifstream in(app::DataDir::AnalyticsFile(folder));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) events.push_back(nlohmann::json::parse(line).at("event"));
    return events;
}

std::vector<std::string> Only(const std::vector<std::string>& events, std::string_view prefix) {
    std::vector<std::string> found;
    std::copy_if(events.begin(), events.end(), std::back_inserter(found),
                 [&](const std::string& event) { return event.starts_with(prefix); });
    return found;
}

TEST(TutorialRun, AFreshGameIsLedThroughTheWholeCycleAndStoresTheTutorialCompleted) {
    TempFolder data;
    app::PlayOptions options;
    options.headless = true;
    options.autopilot = true;
    options.seconds = 300.0;
    options.dataDir = data.Path().string();
    options.contentDir = std::string(PROSPECTOR_SOURCE_DIR) + "/content";
    std::ostringstream milestones;
    {
        app::GameSession session(options, milestones);
        ASSERT_EQ(session.Run(), 0);
    }
    const std::vector<std::string> events = EventsIn(data.Path());
    const std::vector<std::string> tutorial = Only(events, "tutorial_");
    ASSERT_GE(tutorial.size(), 7u) << milestones.str();
    EXPECT_EQ(std::vector<std::string>(tutorial.begin(), tutorial.begin() + 7),
              (std::vector<std::string>{"tutorial_started", "tutorial_step1_scanresource",
                                        "tutorial_step2_destroyresource",
                                        "tutorial_step3_collectcube", "tutorial_step4_collectmoney",
                                        "tutorial_step5_upgradebag", "tutorial_completed"}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "first_game_launch"), 1);
    // The first storage level is the purchase the tutorial ends with, right before its end.
    const auto step5 = std::find(events.begin(), events.end(), "tutorial_step5_upgradebag");
    ASSERT_NE(step5, events.end());
    EXPECT_EQ(*(step5 - 1), "upgrade_capacity_lvl2");
    EXPECT_EQ(*(step5 + 1), "tutorial_completed");

    platform::SqliteKeyValueStore store(data / "storage.sqlite3");
    const auto record = Vennor::PlayerDataInstaller::LoadFrom(store);
    EXPECT_TRUE(record->tutorialCompleted);
    EXPECT_GE(record->StorageLevel(), 1);
    EXPECT_NE(milestones.str().find("tutorial completed"), std::string::npos) << milestones.str();
}

}  // namespace
