// Reading a frame from the scene: what is drawn, where, and with which view and light.
#include "platform/render/draw_list.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/graphics/animator.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/directional_light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_effect.h"
#include "scene_fixture.h"

namespace {

using platform::DrawList;
using platform::GameObject;
using platform::Mat4;
using platform::MeshRenderer;
using platform::MeshShape;
using platform::Vec3;

// Builds small scenes through the scene fixture, gathers each into a DrawList and compares the
// result with the objects' own matrices, colours and settings. A test builds its scene first, then
// calls Gather, then reads the list. The tests that look at shadow casters or the shadow map also
// pass `shadows` to Gather. Each test starts with a fresh list, but gathers within one test share
// it, so some tests also check that nothing from an earlier scene or frame stays behind.
class DrawListTest : public SceneFixture {
protected:
    DrawList list;
    platform::ShadowFitSettings shadows;

    /// A camera high above the origin that sees everything these tests place.
    static void AddCamera(platform::Scene& scene) {
        GameObject& camera = scene.CreateObject("Camera");
        camera.Position(Vec3(0, 40, -40));
        // The direction is normalised because quatLookAtLH expects a unit vector. From (0, 40,
        // -40), going equally down and forward reaches the origin, where most shapes here stand.
        camera.Rotation(glm::quatLookAtLH(glm::normalize(Vec3(0, -1, 1)), platform::kUp));
        camera.AddComponent<platform::Camera>().fieldOfView = 90.0f;
    }

    // Returns the new renderer so that a caller can go on to change it, for example to disable it
    // or stop it casting shadows.
    static MeshRenderer& AddShape(GameObject& object, MeshShape shape) {
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = shape;
        return renderer;
    }
    // glm matrices are indexed by column first, then row. The tolerance allows for rounding when
    // the same product is worked out in a different order.
    static void ExpectNear(const Mat4& actual, const Mat4& expected) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4f) << "column " << c << " row " << r;
    }
};

TEST_F(DrawListTest, PlacesEachShapeAtItsObjectWithTheRenderersOwnOffset) {
    MeshRenderer* renderer = nullptr;
    Build([&](platform::Scene& scene) {
        AddCamera(scene);
        GameObject& parent = scene.CreateObject("Parent");
        parent.Position(Vec3(10, 0, 0));
        // The parent's scale doubles both the child's position and the renderer's offset, so the
        // height is 2 * (1 + 0.5) = 3.
        parent.LocalScale(Vec3(2));
        GameObject& child = parent.CreateChild("Child");
        child.LocalPosition(Vec3(0, 1, 0));
        renderer = &AddShape(child, MeshShape::Cylinder);
        renderer->offset = Vec3(0, 0.5f, 0);
        renderer->scale = Vec3(0.5f, 1, 0.5f);
        renderer->color = platform::Color(0.1f, 0.2f, 0.3f, 1);
    });
    list.Gather(GetScene());
    // ASSERT stops the test here on a wrong count, so the index below cannot run past the end.
    ASSERT_EQ(list.Visible(MeshShape::Cylinder).size(), 1u);
    const platform::InstanceData& instance = list.Visible(MeshShape::Cylinder)[0];
    // The renderer's matrix stands on the right, so its offset and scale apply in the object's own
    // space before the object is placed in the world.
    ExpectNear(instance.model, renderer->Owner().WorldMatrix() * renderer->LocalMatrix());
    // The cylinder's centre: parent at x 10 scaled 2, child 1 up, offset 0.5 up.
    EXPECT_NEAR(instance.model[3].y, 3.0f, 1e-5f);
    EXPECT_EQ(instance.color, renderer->color);
}

TEST_F(DrawListTest, LeavesOutInactiveObjectsTheirChildrenAndDisabledRenderers) {
    Build([&](platform::Scene& scene) {
        AddCamera(scene);
        AddShape(scene.CreateObject("Shown"), MeshShape::Box);
        GameObject& hidden = scene.CreateObject("Hidden");
        AddShape(hidden, MeshShape::Box);
        AddShape(hidden.CreateChild("Under hidden"), MeshShape::Box);
        // Only the parent is switched off. The child is left alone, so it must drop out because of
        // its parent.
        hidden.SetActive(false);
        AddShape(scene.CreateObject("Disabled"), MeshShape::Box).Enabled(false);
        AddShape(scene.CreateObject("No shadow"), MeshShape::Box).castShadows = false;
    });
    list.Gather(GetScene(), &shadows);
    // Of the five boxes, "Shown" and "No shadow" remain visible, and of these only "Shown" casts.
    // The instance count is 2 as well, so the caster is not counted a second time.
    EXPECT_EQ(list.Visible(MeshShape::Box).size(), 2u);
    EXPECT_EQ(list.Casters(MeshShape::Box).size(), 1u);
    EXPECT_EQ(list.InstanceCount(), 2u);
}

TEST_F(DrawListTest, AnimationPosesMoveTheDrawnShapesOfTheObjectAndItsChildrenOnly) {
    platform::Animator* animator = nullptr;
    GameObject* body = nullptr;
    GameObject* tool = nullptr;
    GameObject* bystander = nullptr;
    Build([&](platform::Scene& scene) {
        AddCamera(scene);
        body = &scene.CreateObject("Body");
        body->Position(Vec3(5, 0, 0));
        AddShape(*body, MeshShape::Capsule);
        GameObject& hand = body->CreateChild("Hand");
        hand.LocalPosition(Vec3(0.5f, 1, 0));
        tool = &hand.CreateChild("Tool");
        tool->LocalPosition(Vec3(0, 0.5f, 0));
        AddShape(*tool, MeshShape::Box);
        animator = &body->AddComponent<platform::Animator>();
        // The animator sits on the body but swings the hand, so the tool below the hand must
        // follow both the body pose and the swing.
        animator->swingTarget = &hand;
        bystander = &scene.CreateObject("Bystander");
        AddShape(*bystander, MeshShape::Icosphere);
    });
    animator->SetBool("Die", true);
    animator->SetBool("Mine", true);
    StepSeconds(0.5);
    // These are taken after the animation has advanced and before the gather. The exact
    // comparisons at the end show that poses go into the drawn matrices and leave the objects'
    // transforms as they were.
    const Mat4 bodyWorld = body->WorldMatrix(), toolWorld = tool->WorldMatrix();
    list.Gather(GetScene());

    ExpectNear(list.Visible(MeshShape::Capsule)[0].model, bodyWorld * animator->BodyPose());
    // The swing comes after the hand's own translation and before the tool's, so the tool turns
    // about the hand's origin.
    const Mat4 hand = glm::translate(Mat4(1.0f), Vec3(0.5f, 1, 0)) * animator->SwingPose();
    ExpectNear(
        list.Visible(MeshShape::Box)[0].model,
        bodyWorld * animator->BodyPose() * hand * glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0)));
    ExpectNear(list.Visible(MeshShape::Icosphere)[0].model, bystander->WorldMatrix());
    EXPECT_EQ(body->WorldMatrix(), bodyWorld);
    EXPECT_EQ(tool->WorldMatrix(), toolWorld);
}

TEST_F(DrawListTest, ViewsThroughTheFirstActiveCamera) {
    Build([&](platform::Scene& scene) {
        GameObject& off = scene.CreateObject("Off camera");
        // The different clear colours show which camera was chosen: red is inactive, blue is
        // disabled, green is the expected one.
        off.AddComponent<platform::Camera>().clearColor = platform::Color(1, 0, 0, 1);
        off.SetActive(false);
        GameObject& disabled = scene.CreateObject("Disabled camera");
        auto& disabledCamera = disabled.AddComponent<platform::Camera>();
        disabledCamera.clearColor = platform::Color(0, 0, 1, 1);
        disabledCamera.Enabled(false);
        GameObject& main = scene.CreateObject("Main camera");
        main.Position(Vec3(0, 10, -5));
        main.AddComponent<platform::Camera>().clearColor = platform::Color(0, 1, 0, 1);
        // Also active, so taking the last usable camera instead of the first would fail the test.
        scene.CreateObject("Second camera").AddComponent<platform::Camera>();
    });
    list.Gather(GetScene());
    ASSERT_TRUE(list.HasCamera());
    EXPECT_EQ(list.View().clearColor, platform::Color(0, 1, 0, 1));
    EXPECT_EQ(list.View().position, Vec3(0, 10, -5));
    const auto* camera = GetScene().Find("Main camera")->GetComponent<platform::Camera>();
    EXPECT_EQ(list.View().view, camera->ViewMatrix());
    EXPECT_EQ(list.View().projection, camera->ProjectionMatrix());

    // The same list now gathers a scene without a camera and must not keep the one it found
    // before.
    Build([](platform::Scene& scene) { scene.CreateObject("Nothing"); });
    list.Gather(GetScene());
    EXPECT_FALSE(list.HasCamera());
}

TEST_F(DrawListTest, LightsFromTheSceneSunOrTheDefault) {
    list.defaultLight.color = Vec3(0.5f);
    Build([](platform::Scene& scene) { AddCamera(scene); });
    list.Gather(GetScene());
    EXPECT_EQ(list.Light().color, Vec3(0.5f));

    Build([](platform::Scene& scene) {
        AddCamera(scene);
        GameObject& sun = scene.CreateObject("Sun");
        sun.Rotation(platform::EulerDegrees(Vec3(90, 0, 0)));  // forward turned straight down
        auto& light = sun.AddComponent<platform::DirectionalLight>();
        light.color = platform::Color(1, 0.5f, 0.25f, 1);
        // Intensity multiplies the colour: (1, 0.5, 0.25) * 2 gives the (2, 1, 0.5) expected
        // below.
        light.intensity = 2.0f;
        light.shadows = false;
    });
    // Shadow settings are passed here so that the missing shadow map is due to the light's own
    // switch.
    list.Gather(GetScene(), &shadows);
    EXPECT_NEAR(list.Light().direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(list.Light().color, Vec3(2, 1, 0.5f));
    EXPECT_FALSE(list.Light().shadows);
    EXPECT_FALSE(list.HasShadows()) << "a light without shadows got a shadow map";
}

TEST_F(DrawListTest, ParticlesShrinkAndChangeColourOverTheirLife) {
    platform::ParticleEffect* effect = nullptr;
    Build([&](platform::Scene& scene) {
        AddCamera(scene);
        effect = &scene.CreateObject("Sparks").AddComponent<platform::ParticleEffect>();
        // With no steady rate, a burst of one and no speed, exactly one particle exists and it
        // stays in place.
        effect->rate = 0.0f;
        effect->burstCount = 1;
        effect->speed = 0.0f;
        effect->size = 0.4f;
        effect->lifetime = 1.0f;
        effect->color = platform::Color(1, 1, 1, 1);
        effect->endColor = platform::Color(0, 0, 0, 1);
    });
    effect->Play();
    StepSeconds(0.25);
    list.Gather(GetScene());
    ASSERT_EQ(list.Particles().size(), 1u);
    // The exact age depends on the steps taken, so the expected size and colour use the particle's
    // real life fraction. At 0.25 the size is 0.4 * 0.75 = 0.3 and the white has faded to 0.75.
    const float life = effect->LifeFraction(effect->Alive()[0]);
    EXPECT_NEAR(life, 0.25f, 0.02f);
    EXPECT_NEAR(list.Particles()[0].model[0].x, 0.4f * (1.0f - life), 1e-5f);
    EXPECT_NEAR(list.Particles()[0].color.x, 1.0f - life, 1e-5f);
}

TEST_F(DrawListTest, LeavesOutWhatTheCameraCannotSeeButKeepsItsShadows) {
    // The camera looks down towards +Z at 45 degrees; the sun shines almost straight down.
    const Vec3 sunDirection = glm::normalize(Vec3(0, -1, 0.3f));
    Build([&](platform::Scene& scene) {
        GameObject& camera = scene.CreateObject("Camera");
        camera.Position(Vec3(0, 10, -10));
        camera.Rotation(glm::quatLookAtLH(glm::normalize(Vec3(0, -1, 1)), platform::kUp));
        camera.AddComponent<platform::Camera>();
        GameObject& sun = scene.CreateObject("Sun");
        sun.Rotation(glm::quatLookAtLH(sunDirection, platform::kUp));
        sun.AddComponent<platform::DirectionalLight>();
        AddShape(scene.CreateObject("In view"), MeshShape::Box);
        // High above the top of the view: unseen, but its shadow falls on the ground in view.
        GameObject& overhead = scene.CreateObject("Overhead");
        // Starts at the ground point (0, 0, 5) and goes 15 units back towards the sun, to about
        // (0, 14.4, 0.7). That is above the camera, and its shadow falls around the starting
        // point.
        overhead.Position(Vec3(0, 0, 5) - sunDirection * 15.0f);
        AddShape(overhead, MeshShape::Box);
        GameObject& far = scene.CreateObject("Far away");
        far.Position(Vec3(300, 0, 300));
        AddShape(far, MeshShape::Box);
        // Large, centred outside the view but reaching into it.
        GameObject& wide = scene.CreateObject("Wide");
        wide.Position(Vec3(-30, 0, 5));
        // Stretched to 50 units, the box runs from x -55 to -5, so a test of its centre alone
        // would wrongly drop it. It casts no shadow, which keeps it out of the caster count.
        wide.LocalScale(Vec3(50, 1, 1));
        AddShape(wide, MeshShape::Box).castShadows = false;
    });
    list.Gather(GetScene(), &shadows);
    EXPECT_EQ(list.Visible(MeshShape::Box).size(), 2u) << "in view and wide";
    // "Overhead" and "Far away" are culled. The count concerns the camera's view, so "Overhead" is
    // in it although it still casts.
    EXPECT_EQ(list.CulledCount(), 2u);
    ASSERT_EQ(list.Casters(MeshShape::Box).size(), 2u) << "in view and overhead";
    // Casters follow creation order here, so index 1 is "Overhead", at a height of about 14.4.
    EXPECT_GT(list.Casters(MeshShape::Box)[1].model[3].y, 10.0f);
}

TEST_F(DrawListTest, ARendererWithAShapeNumberThatNamesNoShapeDrawsNothing) {
    Build([&](platform::Scene& scene) {
        AddCamera(scene);
        // Used directly as an index into per-shape lists, such a value could reach past their end,
        // so the gather has to skip it.
        scene.CreateObject("Odd").AddComponent<MeshRenderer>().mesh = static_cast<MeshShape>(42);
    });
    list.Gather(GetScene());
    EXPECT_EQ(list.InstanceCount(), 0u);
}

TEST_F(DrawListTest, GatheringTheSameSceneAgainReusesItsStorage) {
    Build([&](platform::Scene& scene) {
        AddCamera(scene);
        for (int i = 0; i < 100; ++i) AddShape(scene.CreateObject("Tile"), MeshShape::HexPrism);
    });
    list.Gather(GetScene(), &shadows);
    // The first gather has grown the storage. Unchanged addresses after five more show that the
    // lists were refilled in place.
    const platform::InstanceData* visible = list.Visible(MeshShape::HexPrism).data();
    const platform::InstanceData* casters = list.Casters(MeshShape::HexPrism).data();
    for (int frame = 0; frame < 5; ++frame) list.Gather(GetScene(), &shadows);
    EXPECT_EQ(list.Visible(MeshShape::HexPrism).data(), visible);
    EXPECT_EQ(list.Casters(MeshShape::HexPrism).data(), casters);
    // Lists that were not emptied between gathers would hold 600 entries by now.
    EXPECT_EQ(list.Visible(MeshShape::HexPrism).size(), 100u);
    EXPECT_EQ(list.Casters(MeshShape::HexPrism).size(), 100u);
}

}  // namespace
