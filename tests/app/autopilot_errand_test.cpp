// The autopilot's errands on the real content: what it walks to with a full backpack, and an
// errand the radiation keeps sending it back from.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/autopilot.h"
#include "content/level_fixture.h"
#include "data/game_data.h"
#include "data/player_data.h"
#include "deposits/resource.h"
#include "platform/scene/template.h"
#include "radiation/radiation_system.h"

namespace {

using platform::Vec3;

class AutopilotErrandTest : public content_test::LevelFixture {
protected:
    std::ostringstream out;

    Vennor::GameData& Game() { return *Vennor::Bootstrap::Instance()->GameData(); }
    Vennor::PlayerData& Player() { return *Vennor::Bootstrap::Instance()->PlayerData(); }
    bool Said(const std::string& text) const { return out.str().find(text) != std::string::npos; }
    /// A raw resource lying at `at`, as a deposit throws them.
    Resource& LooseResource(const Vec3& at) {
        return *platform::Instantiate(
                    assets.Load<platform::Template>("templates/resource_rock.json"), at,
                    platform::IdentityQuat())
                    .GetComponent<Resource>();
    }
};

TEST_F(AutopilotErrandTest, AFullBackpackGoesToTheRefineryWhateverLiesLoose) {
    LoadLevelPastTheTutorial();
    // A backpack of two beside four resources: two are left lying once it is full.
    Game().MaxStorage(2);
    for (const Vec3& at : {Vec3(1.5f, 0.5f, 1.5f), Vec3(2.5f, 0.5f, 1.5f), Vec3(1.5f, 0.5f, 2.5f),
                           Vec3(2.5f, 0.5f, 2.5f)})
        LooseResource(at);

    app::Autopilot autopilot(engine, input, out);
    bool delivered = false;
    for (double t = 0.0; t < 15.0 && !delivered; t += kFrame) {
        Step();
        delivered = Said("delivered 2 resources to the refinery");
    }
    EXPECT_TRUE(delivered) << out.str();
    EXPECT_FALSE(Said("giving up on collect resources")) << out.str();
    EXPECT_LE(Player().Storage(), Game().MaxStorage());
}

TEST_F(AutopilotErrandTest, AnErrandTheRadiationKeepsTurningBackFromIsLeftAlone) {
    LoadLevelPastTheTutorial();
    int deaths = 0;
    Keep(Vennor::Bootstrap::Instance()->GetSystem<RadiationSystem>().OnDie.Add([&] { ++deaths; }));
    // A costume that bears a few steps out of the main zone, and a resource farther out.
    Game().RadiationMaxValue(4.0f);
    LooseResource(Vec3(0.0f, 0.5f, 11.0f));

    app::Autopilot autopilot(engine, input, out);
    const std::string leaving = "leaving RockResource alone: the radiation turned me back 3 times";
    for (double t = 0.0; t < 90.0 && !Said(leaving); t += kFrame) Step();
    EXPECT_TRUE(Said(leaving)) << out.str();
    EXPECT_EQ(deaths, 0) << out.str();
}

}  // namespace
