// The game played end to end: the real content, headless, the autopilot steering through the
// joystick only, from a fresh data folder to coins in the stored record.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_session.h"
#include "carrying/refinery_component.h"
#include "carrying/squeezer_component.h"
#include "deposits/resource_component.h"
#include "framework/installers/player_data_installer.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

/// The value of the declared field `name` of `object`.
std::int32_t DeclaredInt(platform::Object& object, std::string_view name) {
    for (auto [owner, field] : platform::AllFields(object.GetClass()))
        if (field->name == name)
            return *static_cast<std::int32_t*>(field->In(owner->cast(&object)));
    throw std::logic_error("no field " + std::string(name) + " on " +
                           std::string(object.GetClass().name));
}

TEST(AutopilotRun, FreshGameEndsWithTheTutorialDepositsCoinsStored) {
    TempFolder data;
    app::PlayOptions options;
    options.headless = true;
    options.autopilot = true;
    options.seconds = 240.0;
    options.dataDir = data.Path().string();
    options.contentDir = std::string(PROSPECTOR_SOURCE_DIR) + "/content";
    std::ostringstream milestones;

    int expectedCoins = 0;
    {
        app::GameSession session(options, milestones);
        // What the tutorial deposit's resources make, read from the content as loaded.
        platform::Scene& scene = session.GetEngine().GetScene();
        platform::GameObject* tutorial = scene.FindWithTag("Tutorial");
        ASSERT_NE(tutorial, nullptr);
        const int resources =
            DeclaredInt(*tutorial->GetComponent<ResourceComponent>(), "resourceCount");
        auto* refinery = scene.FindFirst<RefineryComponent>();
        auto* squeezer = scene.FindFirst<SqueezerComponent>();
        ASSERT_TRUE(refinery && squeezer);
        const int cubes = resources / DeclaredInt(*refinery, "requirement");
        expectedCoins =
            cubes / DeclaredInt(*squeezer, "requirement") * DeclaredInt(*squeezer, "outputCount");
        ASSERT_GT(expectedCoins, 0);
        EXPECT_EQ(session.Run(), 0);
    }

    platform::SqliteKeyValueStore store(data / "storage.sqlite3");
    const auto record = Vennor::PlayerDataInstaller::LoadFrom(store);
    EXPECT_GE(record->Money(), expectedCoins) << milestones.str();
    for (const char* milestone :
         {"scanned", "mined", "delivered", "cube picked", "pressed", "coins collected"})
        EXPECT_NE(milestones.str().find(milestone), std::string::npos) << milestone << "\n"
                                                                       << milestones.str();
}

}  // namespace
