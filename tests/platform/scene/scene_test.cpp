// Tearing a scene down: every root goes, in scene order, and a scene of a million roots goes in
// time linear in its objects (the benchmark SceneTeardown measures how it grows); queries by class
// keep scene order through moves, derived classes and objects that come and go in one frame.
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <vector>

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

/// A component class found by its base class as well as its own.
class Listed : public platform::Component {
    PLATFORM_CLASS(Listed, platform::Component)
public:
    int id = 0;
};
PLATFORM_REGISTER(Listed);

class ListedDerived : public Listed {
    PLATFORM_CLASS(ListedDerived, Listed)
};
PLATFORM_REGISTER(ListedDerived);

/// The ids of what FindAll<T> finds, in its order.
template <typename T>
std::vector<int> Ids(const platform::Scene& scene) {
    std::vector<int> ids;
    for (T* found : scene.FindAll<T>()) ids.push_back(found->id);
    return ids;
}

TEST_F(SceneTest, QueriesByClassKeepSceneOrderThroughMovesAndDerivedClasses) {
    platform::GameObject* moved = nullptr;
    platform::GameObject* later = nullptr;
    Build([&](platform::Scene& scene) {
        platform::GameObject& first = scene.CreateObject("First");
        moved = &scene.CreateObject("Moved", &first);
        moved->AddComponent<ListedDerived>().id = 2;
        first.AddComponent<Listed>().id = 1;
        later = &scene.CreateObject("Later");
        later->AddComponent<Listed>().id = 3;
        later->AddComponent<ListedDerived>().id = 4;
    });
    // Parents before children, an object's components in their order.
    EXPECT_EQ(Ids<Listed>(GetScene()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Ids<ListedDerived>(GetScene()), (std::vector<int>{2, 4}));
    moved->SetParent(later);
    EXPECT_EQ(Ids<Listed>(GetScene()), (std::vector<int>{1, 3, 4, 2}));
    moved->SetParent(nullptr);
    EXPECT_EQ(Ids<Listed>(GetScene()), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(GetScene().FindFirst<ListedDerived>()->id, 4);
    // Inactive objects are skipped; a disabled component is still found.
    later->SetActive(false);
    moved->GetComponent<ListedDerived>()->Enabled(false);
    EXPECT_EQ(Ids<Listed>(GetScene()), (std::vector<int>{1, 2}));
    EXPECT_EQ(GetScene().FindFirst<ListedDerived>()->id, 2);
}

TEST_F(SceneTest, AComponentAddedAndDestroyedInOneFrameIsFoundOnlyInBetween) {
    Build([](platform::Scene& scene) { scene.CreateObject("Kept").AddComponent<Listed>().id = 1; });
    platform::GameObject& passing = GetScene().CreateObject("Passing");
    passing.AddComponent<ListedDerived>().id = 2;
    EXPECT_EQ(Ids<Listed>(GetScene()), (std::vector<int>{1, 2}));
    engine.Destroy(passing);
    EXPECT_EQ(Ids<Listed>(GetScene()), (std::vector<int>{1}));
    EXPECT_EQ(GetScene().FindFirst<ListedDerived>(), nullptr);
    Step();
    EXPECT_EQ(Ids<Listed>(GetScene()), (std::vector<int>{1}));
}
