// The autopilot watching the radiation bar: it walks back to the safe area before the character
// would die, rests there until the bar has drained, and says so.
#include "app/autopilot_radiation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/autopilot.h"
#include "content/level_fixture.h"
#include "data/player_data.h"
#include "radiation/radiation_system.h"

namespace {

using platform::Vec3;

class AutopilotRadiationTest : public content_test::LevelFixture {
protected:
    std::ostringstream out;

    Vennor::GameData& Game() { return *Vennor::Bootstrap::Instance()->GameData(); }
    bool Said(const std::string& text) const { return out.str().find(text) != std::string::npos; }
};

TEST_F(AutopilotRadiationTest, WalksBackBeforeTheBarIsFullAndRestsUntilItHasDrained) {
    LoadLevelPastTheTutorial();
    int deaths = 0;
    Keep(Vennor::Bootstrap::Instance()->GetSystem<RadiationSystem>().OnDie.Add([&] { ++deaths; }));
    // Far out on the first segment with most of the costume's limit taken.
    ASSERT_TRUE(WalkTo(Vec3(0.0f, 0.0f, 9.0f), 0.3f));
    ASSERT_FALSE(Game().inSaveZone);
    Game().Radiation(9.0f);

    app::Autopilot autopilot(engine, input, out);
    bool drained = false;
    for (double t = 0.0; t < 30.0 && !drained; t += kFrame) {
        Step();
        drained = Said("drained: back to work");
    }
    EXPECT_TRUE(Said(" s: retreating to MainZone: radiation ")) << out.str();
    EXPECT_TRUE(drained) << out.str();
    EXPECT_FALSE(Said("died")) << out.str();
    EXPECT_EQ(deaths, 0);
    EXPECT_LE(Game().Radiation(), 0.02f * Game().RadiationMaxValue());
}

TEST_F(AutopilotRadiationTest, ADeathAndTheRespawnAreReported) {
    LoadLevelPastTheTutorial();
    ASSERT_TRUE(WalkTo(Vec3(0.0f, 0.0f, 9.0f), 0.3f));
    app::Autopilot autopilot(engine, input, out);
    // Too late to walk back: the bar is all but full.
    Game().Radiation(Game().RadiationMaxValue() - 0.05f);
    StepSeconds(4.0);
    EXPECT_TRUE(Said(" s: died at (")) << out.str();
    EXPECT_TRUE(Said(" s: standing again at (0.0, 0.0)")) << out.str();
}

}  // namespace
