// The status the browser page reads: the level as loaded, then followed through a walk and a
// press of the money button at the place the status gives for it.
#include "app/page_status.h"

#include <gtest/gtest.h>

#include "content/level_fixture.h"
#include "data/player_data.h"

namespace {

class PageStatusTest : public content_test::LevelFixture {};

TEST(PageStatusEmpty, ASceneWithoutTheGameReadsAsNulls) {
    platform::Engine engine;
    engine.Screen() = {800, 600};
    const nlohmann::json status = app::PageStatus::Describe(engine);
    EXPECT_EQ(status["screen"], nlohmann::json::array({800, 600}));
    for (const char* field : {"position", "money", "moneyText", "moneyButton", "tutorialCompleted"})
        EXPECT_TRUE(status[field].is_null()) << field;
}

TEST_F(PageStatusTest, FollowsTheCharacterAndTheMoneyCounter) {
    Vennor::PlayerData record;
    record.firstLaunce = false;
    record.tutorialCompleted = true;
    record.Money(250);
    StoreRecord(record);
    LoadLevel();
    StepSeconds(1.5);

    nlohmann::json status = app::PageStatus::Describe(engine);
    EXPECT_EQ(status["frames"], engine.GetTime().frameCount);
    EXPECT_EQ(status["money"], 250);
    EXPECT_EQ(status["moneyText"], "250");
    EXPECT_EQ(status["tutorialCompleted"], true);
    ASSERT_TRUE(status["position"].is_array());
    const platform::Vec3 start = Character().Position();
    EXPECT_FLOAT_EQ(status["position"][0].get<float>(), start.x);
    EXPECT_FLOAT_EQ(status["position"][2].get<float>(), start.z);

    Steer({1.0f, 0.0f});
    StepSeconds(1.0);
    Release();
    status = app::PageStatus::Describe(engine);
    EXPECT_GT(status["position"][0].get<float>(), start.x + 0.5f);

    // The button's place is given from the top left, as a page's pointer events count.
    ASSERT_TRUE(status["moneyButton"].is_array());
    const float x = status["moneyButton"][0].get<float>();
    const float fromTop = status["moneyButton"][1].get<float>();
    ASSERT_TRUE(x > 0 && x < 1280 && fromTop > 0 && fromTop < 360) << status.dump();
    input.PointerDown({x, 720.0f - fromTop});
    Step();
    input.PointerUp();
    Step(5);
    status = app::PageStatus::Describe(engine);
    EXPECT_EQ(status["money"], 350);
    EXPECT_EQ(status["moneyText"], "350");
}

}  // namespace
