// The development views of the two records.
#include "framework/tools/datas_drawer.h"

#include <gtest/gtest.h>

#include "framework/framework_fixture.h"
#include "framework/tools/data_drawer.h"

namespace framework_test {
namespace {

using Vennor::GameStateID;
using Vennor::Tools::DatasDrawer;

class DatasDrawerTest : public FrameworkFixture {};

TEST_F(DatasDrawerTest, ShowsTheBootstrapsRecordsInTwoChildren) {
    DatasDrawer* drawer = nullptr;
    Build([&](platform::Scene& scene) {
        // The drawer is added ahead of the core, so the test does not lean on the records' owner
        // being created first.
        drawer = &scene.CreateObject("Views").AddComponent<DatasDrawer>();
        AddCore(scene, {GameStateID::Game});
        AddState(scene, GameStateID::Game);
    });

    const platform::GameObject& views = drawer->Owner();
    ASSERT_EQ(views.ChildCount(), 2u);
    const auto* player =
        views.FindChild("PlayerData")->GetComponent<Vennor::Tools::PlayerDataDrawer>();
    const auto* game = views.FindChild("GameData")->GetComponent<Vennor::Tools::GameDataDrawer>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(game, nullptr);
    // Comparing addresses shows that the views look at the bootstrap's own records; a copy would
    // go stale as soon as the game changed a value.
    EXPECT_EQ(player->data, Boot().PlayerData());
    EXPECT_EQ(game->data, Boot().GameData());
}

TEST_F(DatasDrawerTest, WithoutTheRecordsItCreatesNothing) {
    LogCapture log;
    DatasDrawer* drawer = nullptr;
    Build([&](platform::Scene& scene) {
        drawer = &scene.CreateObject("Views").AddComponent<DatasDrawer>();
        // A bare Bootstrap, without the set-up AddCore does, has no records to offer. The drawer
        // must then log that and stop before it creates a child with nothing to show.
        scene.CreateObject("Core").AddComponent<Vennor::Bootstrap>();
    });

    EXPECT_EQ(drawer->Owner().ChildCount(), 0u);
    EXPECT_TRUE(log.Contains("DatasDrawer on \"Views\": no PlayerData"));
}

}  // namespace
}  // namespace framework_test
