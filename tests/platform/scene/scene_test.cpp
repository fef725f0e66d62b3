// Tearing a scene down: every root goes, in scene order, and a scene of a million roots goes in
// time linear in its objects (the benchmark SceneTeardown measures how it grows).
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "scene_fixture.h"

namespace {

/// Counts the destruction steps of the objects it is on, in order.
class Farewell : public platform::Component {
    PLATFORM_CLASS(Farewell, platform::Component)
public:
    static inline std::vector<int> order;
    int index = 0;
    void OnDestroy() override { order.push_back(index); }
};
PLATFORM_REGISTER(Farewell);

using SceneTest = SceneFixture;

TEST_F(SceneTest, AMillionRootsAreTornDownInSceneOrder) {
    constexpr int kRoots = 1'000'000;
    constexpr int kWithComponent = 1000;
    Farewell::order.clear();
    Build([&](platform::Scene& scene) {
        for (int i = 0; i < kRoots; ++i) {
            platform::GameObject& root = scene.CreateObject("Root");
            if (i % (kRoots / kWithComponent) == 0) root.AddComponent<Farewell>().index = i;
        }
    });
    ASSERT_EQ(GetScene().Roots().size(), static_cast<std::size_t>(kRoots));
    Build([](platform::Scene&) {});
    EXPECT_TRUE(GetScene().Roots().empty());
    ASSERT_EQ(Farewell::order.size(), static_cast<std::size_t>(kWithComponent));
    EXPECT_TRUE(std::is_sorted(Farewell::order.begin(), Farewell::order.end()));
}

}  // namespace
