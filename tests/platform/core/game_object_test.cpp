// Scene objects: transforms through the hierarchy, activity, queries and reparenting.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "scene_fixture.h"

namespace {

using platform::Component;
using platform::GameObject;
using platform::Quat;
using platform::Scene;
using platform::Vec3;

// Builds small scenes and checks how objects are placed, found and moved between parents. Each
// test calls `Build` before it uses `GetScene()`. The placement tests set a local or world value
// and read the other, comparing through `Near`. The watcher test relies on reads of the world
// matrix to make the next change count as new, and the query test uses the ids of `Marker` to show
// which objects were visited and in what order.
class Marker : public Component {
    PLATFORM_CLASS(Marker, Component)
public:
    int id = 0;
};

// Each component may differ by 1e-4, as a turn by 90 degrees in floats leaves small remainders
// where zeros are expected.
bool Near(const Vec3& a, const Vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class GameObjectTest : public SceneFixture {};

TEST_F(GameObjectTest, WorldPlacementComposesParents) {
    Build([](Scene&) {});
    GameObject& parent = GetScene().CreateObject("P");
    parent.LocalPosition({10, 0, 0});
    parent.LocalRotation(platform::EulerDegrees({0, 90, 0}));
    parent.LocalScale(Vec3(2.0f));
    GameObject& child = parent.CreateChild("C");
    child.LocalPosition({0, 0, 1});
    // Scale, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), turns about y to (2, 0,
    // 0) and moves to (12, 0, 0).
    EXPECT_TRUE(Near(child.Position(), {12, 0, 0}));
    // The parent's scale of 2 does not lengthen the direction.
    EXPECT_TRUE(Near(child.Forward(), {1, 0, 0}));
    child.Position({10, 5, 0});
    // The world offset from the parent is (0, 5, 0); the turn about y leaves it alone and the
    // scale halves it to 2.5.
    EXPECT_TRUE(Near(child.LocalPosition(), {0, 2.5f, 0}));
    parent.LocalPosition({0, 0, 0});
    EXPECT_TRUE(Near(child.Position(), {0, 5, 0}));
}

TEST_F(GameObjectTest, ReparentingKeepsTheWorldPlacementOrTheLocalOne) {
    Build([](Scene&) {});
    GameObject& a = GetScene().CreateObject("A");
    a.LocalPosition({5, 0, 0});
    GameObject& b = GetScene().CreateObject("B");
    b.LocalPosition({1, 1, 1});
    // With true the world placement stays, so the local position becomes (1, 1, 1) - (5, 0, 0) =
    // (-4, 1, 1). With false, below, those local numbers stay and become the world position.
    b.SetParent(&a, true);
    EXPECT_TRUE(Near(b.Position(), {1, 1, 1}));
    EXPECT_TRUE(Near(b.LocalPosition(), {-4, 1, 1}));
    b.SetParent(nullptr, false);
    EXPECT_TRUE(Near(b.Position(), {-4, 1, 1}));
    // Taking its own child as parent would close a loop in the hierarchy.
    EXPECT_THROW(a.SetParent(&a.CreateChild("Inner")), std::invalid_argument);
}

/// Counts what it is told.
struct CountingWatcher final : platform::TransformWatcher {
    int told = 0;
    void TransformChanged() override { ++told; }
};

// A watcher hears every change of the world placement that happened since it was last read,
// its own or an ancestor's, including a reparenting; a change already told and not read yet is
// not told again below, and nothing reaches a watcher that stopped.
TEST_F(GameObjectTest, WatchersHearEachChangeOfTheWorldPlacement) {
    Build([](Scene&) {});
    GameObject& root = GetScene().CreateObject("Root");
    GameObject& other = GetScene().CreateObject("Other");
    GameObject& child = root.CreateChild("Child");
    CountingWatcher own, below, second;
    child.Watch(own);
    child.Watch(second);
    GameObject& leaf = child.CreateChild("Leaf");
    leaf.Watch(below);
    (void)leaf.WorldMatrix();

    child.LocalPosition({1, 0, 0});
    EXPECT_EQ(own.told, 1);
    EXPECT_EQ(second.told, 1);
    EXPECT_EQ(below.told, 1);
    root.LocalRotation(platform::EulerDegrees({0, 90, 0}));
    EXPECT_EQ(below.told, 1) << "the leaf was not read since it was told";

    (void)leaf.WorldMatrix();
    // The read just before makes the leaf due for a notice again, so this change of the root is
    // told.
    root.LocalScale(Vec3(2.0f));
    EXPECT_EQ(below.told, 2);
    (void)leaf.WorldMatrix();
    child.SetParent(&other, false);
    EXPECT_EQ(below.told, 3);

    child.Unwatch(own);
    // Stopping a watcher twice has no further effect.
    child.Unwatch(own);
    child.LocalPosition({2, 0, 0});
    EXPECT_EQ(own.told, 3);
    // The fourth notice comes from the last move, though nothing read the child since its
    // reparenting: an unread change does not hold back one made on the object itself.
    EXPECT_EQ(second.told, 4);
}

TEST_F(GameObjectTest, QueriesFollowSceneOrderAndSkipInactiveBranches) {
    Build([](Scene& scene) {
        GameObject& first = scene.CreateObject("First");
        first.AddComponent<Marker>().id = 1;
        GameObject& off = first.CreateChild("Off");
        off.AddComponent<Marker>().id = 2;
        off.SetActive(false);
        off.CreateChild("Below").AddComponent<Marker>().id = 3;
        first.CreateChild("On").AddComponent<Marker>().id = 4;
        scene.CreateObject("Second").AddComponent<Marker>().id = 5;
    });
    std::vector<int> ids;
    for (Marker* marker : GetScene().FindAll<Marker>()) ids.push_back(marker->id);
    // Depth first: an object, its children, then the next root. 2 sits on the inactive object, and
    // 3 is missing because its parent is inactive.
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 5}));
    // Looking up by path still reaches inactive objects.
    EXPECT_EQ(GetScene().Find("First/Off/Below")->GetComponent<Marker>()->id, 3);
    EXPECT_EQ(GetScene().Find("First/Nothing"), nullptr);
    EXPECT_EQ(GetScene().Find("First")->Child(1)->Name(), "On");
    EXPECT_THROW(GetScene().Find("First")->Child(7), std::out_of_range);
}

TEST_F(GameObjectTest, TagsAreFoundOnActiveObjectsOnly) {
    Build([](Scene& scene) {
        // Created first, so a search that ignored activity would return this one.
        GameObject& hidden = scene.CreateObject("Hidden");
        hidden.Tag("Player");
        hidden.SetActive(false);
        scene.CreateObject("Shown").Tag("Player");
    });
    ASSERT_NE(GetScene().FindWithTag("Player"), nullptr);
    EXPECT_EQ(GetScene().FindWithTag("Player")->Name(), "Shown");
    EXPECT_EQ(GetScene().FindWithTag("Rock"), nullptr);
}

}  // namespace
