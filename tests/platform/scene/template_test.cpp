// Templates and copies: what a copy carries, where its references point, where it stands, and
// when its components hear their creation and start-up steps.
#include "platform/scene/template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "scene_fixture.h"

namespace {

using platform::Component;
using platform::GameObject;
using platform::Quat;
using platform::Ref;
using platform::Template;
using platform::Vec3;

std::vector<std::string> gCalls;

/// An entry of an array field that holds a reference of its own.
struct Link {
    PLATFORM_RECORD(Link)
public:
    Ref<GameObject> to;
    int weight = 0;
    static void DeclareFields(platform::FieldList<Link>& fields) {
        fields.Public("to", &Link::to).Public("weight", &Link::weight);
    }
};

/// Holds references of every shape; logs its callbacks with what its target is by then.
class CopyProbe : public Component {
    PLATFORM_CLASS(CopyProbe, Component)
public:
    int value = 0;
    Ref<GameObject> target;
    Ref<CopyProbe> peer;
    Ref<GameObject> outside;
    std::vector<Link> links;
    /// Undeclared: copies start from the default.
    int scratch = 0;

    void Awake() override {
        gCalls.push_back(Owner().Path() + ".Awake " + (target ? target->Path() : "-"));
    }
    void OnEnable() override { gCalls.push_back(Owner().Path() + ".OnEnable"); }
    void Start() override { gCalls.push_back(Owner().Path() + ".Start"); }
    void Update() override { gCalls.push_back(Owner().Path() + ".Update"); }

    static void DeclareFields(platform::FieldList<CopyProbe>& fields) {
        fields.Public("value", &CopyProbe::value)
            .Public("target", &CopyProbe::target)
            .Protected("peer", &CopyProbe::peer)
            .Private("outside", &CopyProbe::outside)
            .Public("links", &CopyProbe::links);
    }
};

bool Near(const Vec3& a, const Vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

/// A template "Rig" with a probe on its root and one on its child "Arm", whose references
/// point into the tree and at a scene object outside it.
class TemplateTest : public SceneFixture {
protected:
    void SetUp() override {
        Build([](platform::Scene& scene) { scene.CreateObject("Outside"); });
        outside = GetScene().Find("Outside");
        GameObject& root = rig.Root();
        root.Tag("Player");
        root.LocalPosition({0, 1, 0});
        root.LocalScale(Vec3(2.0f));
        GameObject& arm = root.CreateChild("Arm");
        arm.LocalPosition({1, 0, 0});
        GameObject& hidden = root.CreateChild("Hidden");
        hidden.SetActive(false);
        auto& main = root.AddComponent<CopyProbe>();
        auto& armProbe = arm.AddComponent<CopyProbe>();
        main.value = 5;
        main.scratch = 99;
        main.target = &arm;
        main.peer = &armProbe;
        main.outside = outside;
        main.links = {{&hidden, 1}, {outside, 2}};
        armProbe.target = &root;
        armProbe.Enabled(false);
        gCalls.clear();
    }

    /// Checks that `copy` is a whole copy of the rig whose references lead into `copy` itself.
    void ExpectRigCopy(GameObject& copy, int value = 5) {
        ASSERT_EQ(copy.ChildCount(), 2u);
        GameObject& arm = *copy.FindChild("Arm");
        GameObject& hidden = *copy.FindChild("Hidden");
        auto& main = *copy.GetComponent<CopyProbe>();
        auto& armProbe = *arm.GetComponent<CopyProbe>();
        EXPECT_EQ(copy.Tag(), "Player");
        EXPECT_TRUE(Near(copy.LocalScale(), Vec3(2.0f)));
        EXPECT_TRUE(Near(arm.LocalPosition(), {1, 0, 0}));
        EXPECT_FALSE(hidden.ActiveSelf());
        EXPECT_EQ(main.value, value);
        EXPECT_EQ(main.scratch, 0);
        EXPECT_EQ(main.target.Get(), &arm);
        EXPECT_EQ(main.peer.Get(), &armProbe);
        EXPECT_EQ(main.outside.Get(), outside);
        ASSERT_EQ(main.links.size(), 2u);
        EXPECT_EQ(main.links[0].to.Get(), &hidden);
        EXPECT_EQ(main.links[0].weight, 1);
        EXPECT_EQ(main.links[1].to.Get(), outside);
        EXPECT_EQ(armProbe.target.Get(), &copy);
        EXPECT_FALSE(armProbe.Enabled());
    }

    Template rig{"Rig"};
    GameObject* outside = nullptr;
};

TEST_F(TemplateTest, CopyPointsInternalReferencesAtItselfAndKeepsOthers) {
    GameObject& copy = platform::Instantiate(rig);
    EXPECT_EQ(copy.Name(), "Rig");
    EXPECT_TRUE(Near(copy.LocalPosition(), {0, 1, 0}));
    ExpectRigCopy(copy);
    // The template is untouched and stays out of the scene.
    EXPECT_EQ(rig.Root().GetComponent<CopyProbe>()->target.Get(), rig.Root().FindChild("Arm"));
    EXPECT_EQ(rig.Root().GetScene(), nullptr);
    EXPECT_FALSE(rig.Root().ActiveInHierarchy());
}

TEST_F(TemplateTest, CopiesOfCopiesReferToThemselves) {
    // A live copy of the template, a live copy of that copy, a template taken from the second
    // copy and a copy of that template: each refers to itself and carries the changed value.
    GameObject& first = platform::Instantiate(rig);
    first.GetComponent<CopyProbe>()->value = 6;
    GameObject& second = platform::Instantiate(first);
    const Template captured(second);
    GameObject& third = platform::Instantiate(captured);
    for (GameObject* copy : {&first, &second, &third}) {
        SCOPED_TRACE(copy->Path());
        ExpectRigCopy(*copy, 6);
    }
    EXPECT_EQ(captured.Root().GetScene(), nullptr);
    EXPECT_EQ(captured.Root().GetComponent<CopyProbe>()->target.Get(),
              captured.Root().FindChild("Arm"));
    EXPECT_EQ(GetScene().Roots().size(), 4u);
}

TEST_F(TemplateTest, CopyStandsWhereItIsPutUnderItsParent) {
    GameObject& holder = GetScene().CreateObject("Holder");
    holder.LocalPosition({10, 0, 0});
    holder.LocalRotation(platform::EulerDegrees({0, 90, 0}));
    holder.CreateChild("Existing");
    const Quat facing = platform::EulerDegrees({0, 180, 0});

    GameObject& placed = platform::Instantiate(rig, {10, 0, 5}, facing, &holder);
    EXPECT_EQ(placed.Parent(), &holder);
    EXPECT_EQ(holder.Child(1), &placed);
    EXPECT_TRUE(Near(placed.Position(), {10, 0, 5}));
    EXPECT_TRUE(Near(placed.Forward(), facing * platform::kForward));
    EXPECT_TRUE(Near(placed.LocalScale(), Vec3(2.0f)));

    GameObject& keptPose = platform::Instantiate(rig, &holder);
    EXPECT_TRUE(Near(keptPose.LocalPosition(), {0, 1, 0}));

    GameObject& clone = platform::Instantiate(placed, {0, 0, 0}, platform::IdentityQuat());
    EXPECT_EQ(clone.Parent(), nullptr);
    EXPECT_TRUE(Near(clone.Position(), {0, 0, 0}));
    EXPECT_EQ(clone.GetComponent<CopyProbe>()->target.Get(), clone.FindChild("Arm"));
}

TEST_F(TemplateTest, CopyIsCreatedAtOnceAndStartsBeforeItsFirstFrame) {
    GameObject& copy = platform::Instantiate(rig);
    // Creation sees the remapped fields; the disabled arm probe and inactive branches wait.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Rig.Awake Rig/Arm", "Rig.OnEnable"}));
    gCalls.clear();
    Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Rig.Start", "Rig.Update"}));

    gCalls.clear();
    copy.FindChild("Arm")->GetComponent<CopyProbe>()->Enabled(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Rig/Arm.Awake Rig", "Rig/Arm.OnEnable"}));

    // An inactive original gives an inactive copy that is created on its first activation.
    rig.Root().SetActive(false);
    gCalls.clear();
    GameObject& dormant = platform::Instantiate(rig);
    EXPECT_TRUE(gCalls.empty());
    dormant.SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Rig.Awake Rig/Arm", "Rig.OnEnable"}));
}

TEST_F(TemplateTest, CopyIntoATemplateTreeStaysOutOfTheScene) {
    Template holder("Holder");
    GameObject& nested =
        platform::Instantiate(rig, {0, 0, 3}, platform::IdentityQuat(), &holder.Root());
    EXPECT_EQ(nested.Parent(), &holder.Root());
    EXPECT_EQ(nested.GetScene(), nullptr);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_TRUE(Near(nested.LocalPosition(), {0, 0, 3}));
    // Copying the holder copies the nested copy with its references.
    GameObject& copy = platform::Instantiate(holder);
    ExpectRigCopy(*copy.FindChild("Rig"));
}

TEST_F(TemplateTest, CopyingWhatCannotBeCopiedIsRefused) {
    Template other("Other");
    other.Root().CreateChild("Child");
    GameObject& live = platform::Instantiate(rig);
    const Ref<GameObject> gone(&platform::Instantiate(rig));
    GameObject& doomed = *gone;
    engine.Destroy(doomed);
    EXPECT_THROW(platform::CopyTree(rig.Root(), other.Root()), std::logic_error);  // not empty
    EXPECT_THROW(platform::CopyTree(rig.Root(), live), std::logic_error);          // in a scene
    EXPECT_THROW(platform::Instantiate(rig.Root(), rig.Root().FindChild("Arm")),
                 std::logic_error);                                 // own tree
    EXPECT_THROW(platform::Instantiate(doomed), std::logic_error);  // destroyed
    EXPECT_EQ(rig.Root().FindChild("Arm")->ChildCount(), 0u);
}

}  // namespace
