// A reference or the scene's first object, enumeration names, random ranges.
#include "framework/extensions/framerok_extensions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/game_state/game_state_id.h"
#include "platform/graphics/camera.h"
#include "scene_fixture.h"

namespace {

using Vennor::FramerokExtensions;
using Vennor::GameStateID;

// Checks a lookup that prefers a given reference over a scene search, the conversion of
// enumeration values to their names, and a random float drawn between two ends. The lookup test
// builds its own scene and then destroys an object to force the fallback.
class FramerokExtensionsTest : public SceneFixture {};

TEST_F(FramerokExtensionsTest, FindOrUseFallsBackToTheScenesFirstActiveObject) {
    platform::Camera* first = nullptr;
    platform::Camera* second = nullptr;
    Build([&](platform::Scene& scene) {
        // The inactive camera is created first, so a search that ignored the active state would
        // return it.
        platform::GameObject& off = scene.CreateObject("Off");
        off.SetActive(false);
        off.AddComponent<platform::Camera>();
        first = &scene.CreateObject("First").AddComponent<platform::Camera>();
        second = &scene.CreateObject("Second").AddComponent<platform::Camera>();
    });
    platform::Ref<platform::Camera> field = second;

    EXPECT_EQ(FramerokExtensions::FindOrUse(field), second);
    engine.Destroy(second->Owner());
    // The reference still exists but its target is destroyed, so it must count as empty, just like
    // the one below that was never set.
    EXPECT_EQ(FramerokExtensions::FindOrUse(field), first);
    EXPECT_EQ(FramerokExtensions::FindOrUse(platform::Ref<platform::Camera>()), first);
}

TEST_F(FramerokExtensionsTest, NamesOfEnumerationMembers) {
    EXPECT_EQ(FramerokExtensions::GetName(GameStateID::Result), "Result");
    EXPECT_THAT(FramerokExtensions::GetNames(
                    std::vector<GameStateID>{GameStateID::Shop, GameStateID::Menu}),
                ::testing::ElementsAre("Shop", "Menu"));
}

TEST_F(FramerokExtensionsTest, FromMinMaxIncludesBothEnds) {
    for (int i = 0; i < 200; ++i) {
        const float value = FramerokExtensions::FromMinMax({-1.0f, 2.0f});
        EXPECT_GE(value, -1.0f);
        EXPECT_LE(value, 2.0f);
    }
    // Equal ends leave a single possible value.
    EXPECT_FLOAT_EQ(FramerokExtensions::FromMinMax({3.0f, 3.0f}), 3.0f);
}

}  // namespace
