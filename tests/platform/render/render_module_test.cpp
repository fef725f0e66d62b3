// Drawing a scene offscreen: the picture shows the objects lit and shadowed, overlays draw over
// it, and screenshots write what was drawn.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "allocation_counter.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/particle_effect.h"
#include "platform/render/render_fixture.h"

namespace {

using platform::Color;
using platform::MeshShape;
using platform::Scene;
using platform::Vec3;

/// A floor, a tall pillar in the middle and a camera above and behind, lit from the +X side
/// at 45 degrees so the pillar's shadow falls on the floor towards -X.
class RenderedScene : public RenderFixture {
protected:
    const Color floorColor{0.8f, 0.8f, 0.8f, 1.0f};
    const Color pillarColor{0.9f, 0.2f, 0.1f, 1.0f};
    platform::Camera* camera = nullptr;
    platform::DirectionalLight* light = nullptr;

    /// The floor and the pillar are centred at `centreZ` and run `floorLength` and
    /// `pillarLength` along Z.
    void BuildScene(float centreZ = 0.0f, float floorLength = 20.0f, float pillarLength = 1.0f) {
        Build([&](Scene& scene) {
            camera = &AddCamera(scene, Vec3(0, 9, -10), Vec3(0, 0, 0));
            light = &AddLight(scene, Vec3(-1, -1, 0));
            AddShape(scene, "Floor", MeshShape::Box, Vec3(0, -0.25f, centreZ),
                     Vec3(20, 0.5f, floorLength), floorColor);
            AddShape(scene, "Pillar", MeshShape::Box, Vec3(0, 1.5f, centreZ),
                     Vec3(1, 3, pillarLength), pillarColor);
        });
    }
};

TEST_F(RenderedScene, ShowsTheObjectsOverTheCamerasClearColour) {
    BuildScene();
    Step();
    const platform::FrameImage image = render->Screenshot();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // The sky above the floor's far edge is the clear colour.
    const auto sky = image.Pixel(kWidth / 2, 0);
    EXPECT_NEAR(sky[0], 0.2 * 255, 1.5);
    EXPECT_NEAR(sky[1], 0.4 * 255, 1.5);
    EXPECT_NEAR(sky[2], 0.6 * 255, 1.5);

    // The pillar's lit side shows red; its colour stays in proportion under the white light.
    const auto pillar =
        image.Pixel(PixelOf(*camera, Vec3(0, 2, -0.5f)).x, PixelOf(*camera, Vec3(0, 2, -0.5f)).y);
    EXPECT_GT(pillar[0], 2 * pillar[1]) << "not the pillar's red";
    EXPECT_GT(pillar[0], 60);
}

TEST_F(RenderedScene, FacesTurnedFromTheLightAreDarkerThanLitOnes) {
    BuildScene();
    Step();
    const platform::FrameImage image = render->Screenshot();
    // The camera sees the pillar's -Z face (grazed by the light, ambient only) and its top (lit
    // at 45 degrees); the floor is lit at 45 degrees too.
    const int top = Brightness(image, PixelOf(*camera, Vec3(0.2f, 3.0f, 0.0f)));
    const int front = Brightness(image, PixelOf(*camera, Vec3(0.2f, 1.5f, -0.5f)));
    EXPECT_GT(top, front + 40);
}

TEST_F(RenderedScene, ThePillarShadowsTheFloorAwayFromTheLight) {
    BuildScene();
    Step();
    const platform::FrameImage shadowed = render->Screenshot();
    const glm::ivec2 inShadow = PixelOf(*camera, Vec3(-1.8f, 0.0f, 0.0f));
    const glm::ivec2 inLight = PixelOf(*camera, Vec3(1.8f, 0.0f, 0.0f));
    EXPECT_TRUE(render->GetRenderer().Stats().shadowPass);
    EXPECT_LT(Brightness(shadowed, inShadow), Brightness(shadowed, inLight) * 3 / 4);

    light->shadows = false;
    Step();
    const platform::FrameImage unshadowed = render->Screenshot();
    EXPECT_FALSE(render->GetRenderer().Stats().shadowPass);
    EXPECT_NEAR(Brightness(unshadowed, inShadow), Brightness(unshadowed, inLight), 6);
}

TEST_F(RenderedScene, TheShadowMapIsDrawnAgainOnlyWhenACasterOrTheLightChanges) {
    BuildScene();
    platform::GameObject* pillar = GetScene().Find("Pillar");
    const glm::ivec2 oldShadow = PixelOf(*camera, Vec3(-1.8f, 0.0f, 0.0f));
    const glm::ivec2 newShadow = PixelOf(*camera, Vec3(-1.8f, 0.0f, 3.0f));
    Step();
    EXPECT_TRUE(render->GetRenderer().Stats().shadowRedrawn) << "first frame";
    Step();
    EXPECT_FALSE(render->GetRenderer().Stats().shadowRedrawn) << "nothing moved";
    EXPECT_TRUE(render->GetRenderer().Stats().shadowPass);
    const platform::FrameImage keptMap = render->Screenshot();
    const int lit = Brightness(keptMap, newShadow);
    EXPECT_LT(Brightness(keptMap, oldShadow), lit * 3 / 4) << "the kept map still shadows";

    // The pillar moves: its shadow follows it in the same frame.
    pillar->Position(Vec3(0, 1.5f, 3.0f));
    Step();
    EXPECT_TRUE(render->GetRenderer().Stats().shadowRedrawn) << "a caster moved";
    const platform::FrameImage moved = render->Screenshot();
    EXPECT_LT(Brightness(moved, newShadow), lit * 3 / 4);
    EXPECT_GT(Brightness(moved, oldShadow), Brightness(keptMap, oldShadow));
    Step();
    Step();
    EXPECT_FALSE(render->GetRenderer().Stats().shadowRedrawn) << "it stood still again";

    // A caster that disappears, and a light that turns, each draw the map again.
    pillar->SetActive(false);
    Step();
    EXPECT_TRUE(render->GetRenderer().Stats().shadowRedrawn) << "a caster disappeared";
    pillar->SetActive(true);
    Step();
    EXPECT_TRUE(render->GetRenderer().Stats().shadowRedrawn) << "a caster appeared";
    light->Owner().Rotation(LookRotation(Vec3(1, -1, 0.3f)));
    Step();
    EXPECT_TRUE(render->GetRenderer().Stats().shadowRedrawn) << "the light turned";
}

TEST_F(RenderedScene, ACameraMovingWithinAFitStepKeepsTheStandingMap) {
    BuildScene();
    Step();
    ASSERT_TRUE(render->GetRenderer().Stats().standingRedrawn);
    // A walk of a few centimetres a frame: the fit holds, and nothing is drawn into a map.
    platform::GameObject& eye = camera->Owner();
    for (int frame = 0; frame < 5; ++frame) {
        eye.Position(eye.Position() + Vec3(0.05f, 0.0f, 0.03f));
        Step();
        EXPECT_FALSE(render->GetRenderer().Stats().shadowRedrawn) << "frame " << frame;
    }
    // Far enough to need another part of the ground: the map follows, and still shadows.
    eye.Position(eye.Position() + Vec3(6.0f, 0.0f, 4.0f));
    camera->Owner().Rotation(LookRotation(Vec3(0, 0, 0) - eye.Position()));
    Step();
    EXPECT_TRUE(render->GetRenderer().Stats().standingRedrawn);
    const platform::FrameImage moved = render->Screenshot();
    EXPECT_LT(Brightness(moved, PixelOf(*camera, Vec3(-1.8f, 0.0f, 0.0f))),
              Brightness(moved, PixelOf(*camera, Vec3(1.8f, 0.0f, 0.0f))) * 3 / 4);
}

TEST_F(RenderedScene, AMovingCasterCastsTheShadowItCastsStanding) {
    // Curved and turned shapes, whose faces meet the light at every slant: a ring with a hole to
    // see the floor through, and a capsule.
    Build([&](Scene& scene) {
        camera = &AddCamera(scene, Vec3(0, 9, -10), Vec3(0, 0, 0));
        light = &AddLight(scene, Vec3(-1, -1, 0.2f));
        AddShape(scene, "Floor", MeshShape::Box, Vec3(0, -0.25f, 0), Vec3(20, 0.5f, 20),
                 floorColor);
        AddShape(scene, "Ring", MeshShape::Torus, Vec3(0, 2.0f, 0), Vec3(2.5f), pillarColor)
            .Owner()
            .Rotation(platform::EulerDegrees(Vec3(60, 20, 0)));
        AddShape(scene, "Capsule", MeshShape::Capsule, Vec3(2, 1.2f, 2), Vec3(0.8f, 1.5f, 0.8f),
                 pillarColor)
            .Owner()
            .Rotation(platform::EulerDegrees(Vec3(0, 0, 35)));
    });
    Step(2);
    ASSERT_FALSE(render->GetRenderer().Stats().shadowRedrawn);
    const platform::FrameImage standing = render->Screenshot();
    // Away for a frame and back: both are moving casters now, drawn into the moving map.
    const std::array names{"Ring", "Capsule"};
    for (const float offset : {5.0f, 0.0f}) {
        for (const char* name : names) {
            platform::GameObject& shape = *GetScene().Find(name);
            shape.Position(Vec3(name == names[0] ? 0.0f : 2.0f, shape.Position().y,
                                (name == names[0] ? 0.0f : 2.0f) + offset));
        }
        Step();
    }
    ASSERT_TRUE(render->GetRenderer().Stats().shadowRedrawn);
    ASSERT_FALSE(render->GetRenderer().Stats().standingRedrawn);
    const platform::FrameImage moving = render->Screenshot();
    light->shadows = false;
    Step();
    const platform::FrameImage unshadowed = render->Screenshot();
    int shadowed = 0, differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int before = Brightness(standing, {x, y});
            shadowed += std::abs(Brightness(unshadowed, {x, y}) - before) > 24;
            differing += std::abs(Brightness(moving, {x, y}) - before) > 24;
        }
    EXPECT_GT(shadowed, 300) << "the shapes shadow the floor";
    // Texels on a shadow's outline may be taken by one rasteriser and not by the other.
    EXPECT_LT(differing, shadowed / 100) << "of " << shadowed << " shadowed pixels";
}

TEST_F(RenderedScene, AMovingCasterLeavesNoShadowWhereItWas) {
    BuildScene();
    platform::GameObject* pillar = GetScene().Find("Pillar");
    pillar->Position(Vec3(0, 1.5f, -5.0f));
    Step();
    // The pillar moves along Z a frame at a time, by more than its own size; only where it
    // stands now is in shadow.
    const float stops[] = {-5.0f, 1.0f, 7.0f, -2.0f, 4.0f};
    for (std::size_t i = 1; i < std::size(stops); ++i) {
        pillar->Position(Vec3(0, 1.5f, stops[i]));
        Step();
        ASSERT_TRUE(render->GetRenderer().Stats().shadowRedrawn);
        const platform::FrameImage image = render->Screenshot();
        const int lit = Brightness(image, PixelOf(*camera, Vec3(1.8f, 0.0f, stops[0])));
        EXPECT_LT(Brightness(image, PixelOf(*camera, Vec3(-1.8f, 0.0f, stops[i]))), lit * 3 / 4)
            << "stop " << i;
        for (std::size_t before = 0; before < i; ++before)
            EXPECT_NEAR(Brightness(image, PixelOf(*camera, Vec3(-1.8f, 0.0f, stops[before]))), lit,
                        6)
                << "stop " << i << " still shows the shadow of stop " << before;
    }
}

TEST_F(RenderedScene, GroundBeyondTheShadowMapIsLit) {
    // A pillar as long as a wall runs from the near ground, which the map covers, far beyond
    // it; the map covers only the ground within a few units of the camera.
    render->GetRenderer().Settings().shadowFit.maxDistance = 12.0f;
    BuildScene(15.0f, 60.0f, 60.0f);
    Step();
    const platform::FrameImage image = render->Screenshot();
    auto shade = [&](float z) {
        return std::pair(Brightness(image, PixelOf(*camera, Vec3(-1.8f, 0.0f, z))),
                         Brightness(image, PixelOf(*camera, Vec3(1.8f, 0.0f, z))));
    };
    const auto [nearShadow, nearLight] = shade(-4.0f);
    EXPECT_LT(nearShadow, nearLight * 3 / 4) << "the map's own ground is shadowed";
    // Beyond the map's edge the shadowed side of the ground is as lit as the other: the edge's
    // depths do not stretch out over the world.
    const auto [farShadow, farLight] = shade(25.0f);
    EXPECT_NEAR(farShadow, farLight, 6);
}

TEST_F(RenderedScene, DrawsEachShapeWithOneCallHoweverManyObjectsUseIt) {
    Build([&](Scene& scene) {
        camera = &AddCamera(scene, Vec3(0, 20, -20), Vec3(0, 0, 0));
        for (int i = 0; i < 40; ++i) {
            AddShape(scene, "Tile", MeshShape::HexPrism,
                     Vec3(i % 8 * 2.0f - 8, 0, i / 8 * 2.0f - 4), Vec3(1), floorColor);
            AddShape(scene, "Rock", MeshShape::Icosphere,
                     Vec3(i % 8 * 2.0f - 8, 1, i / 8 * 2.0f - 4), Vec3(1), pillarColor)
                .castShadows = i % 2 == 0;
        }
    });
    Step();
    const platform::RenderStats& stats = render->GetRenderer().Stats();
    EXPECT_EQ(stats.instances, 80u);
    // Shadow pass: tiles and the rocks that cast; then tiles and all rocks.
    EXPECT_EQ(stats.drawCalls, 4);
}

TEST_F(RenderedScene, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    BuildScene();
    platform::GameObject* pillar = GetScene().Find("Pillar");
    const glm::ivec2 pixel = PixelOf(*camera, Vec3(0, 2, -0.5f));
    pillar->SetActive(false);
    Step();
    const int withoutObject = Brightness(render->Screenshot(), pixel);
    pillar->SetActive(true);
    pillar->GetComponent<platform::MeshRenderer>()->Enabled(false);
    Step();
    EXPECT_EQ(Brightness(render->Screenshot(), pixel), withoutObject);
    pillar->GetComponent<platform::MeshRenderer>()->Enabled(true);
    Step();
    EXPECT_NE(Brightness(render->Screenshot(), pixel), withoutObject);
}

TEST_F(RenderedScene, ParticlesGlowInTheirOwnColour) {
    BuildScene();
    platform::GameObject& emitter = GetScene().CreateObject("Sparks");
    emitter.Position(Vec3(3, 1, -3));
    auto& sparks = emitter.AddComponent<platform::ParticleEffect>();
    sparks.speed = 0.0f;
    sparks.rate = 0.0f;
    sparks.burstCount = 1;
    sparks.size = 1.0f;
    sparks.lifetime = 100.0f;
    sparks.color = sparks.endColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    sparks.Play();
    Step();
    const platform::FrameImage image = render->Screenshot();
    const glm::ivec2 centre = PixelOf(*camera, Vec3(3, 1, -3));
    const auto pixel = image.Pixel(centre.x, centre.y);
    EXPECT_LE(pixel[0], 3);
    EXPECT_GE(pixel[1], 252);
    EXPECT_LE(pixel[2], 3);
}

TEST_F(RenderedScene, OverlaysDrawOverTheSceneWithTheFrameSize) {
    BuildScene();
    int calls = 0, seenWidth = 0, seenHeight = 0;
    auto overlay = render->AddOverlay([&](int width, int height) {
        ++calls;
        seenWidth = width;
        seenHeight = height;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 10, 10);  // the bottom-left corner
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenWidth, kWidth);
    EXPECT_EQ(seenHeight, kHeight);
    const auto corner = render->Screenshot().Pixel(2, kHeight - 3);
    EXPECT_EQ(corner[0], 255);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 255);

    overlay.Reset();
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(render->Screenshot().Pixel(2, kHeight - 3)[1], 0);
}

TEST_F(RenderedScene, FollowsTheScreenSizeAfterAResize) {
    BuildScene();
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.windowID = SDL_GetWindowID(window->Handle());
    resize.window.data1 = 200;
    resize.window.data2 = 150;
    SDL_PushEvent(&resize);
    Step();
    const platform::FrameImage image = render->Screenshot();
    EXPECT_EQ(image.width, 200);
    EXPECT_EQ(image.height, 150);
    // The pillar is still in the middle of the picture.
    const glm::ivec2 pillar = PixelOf(*camera, Vec3(0, 1.5f, -0.5f));
    EXPECT_NEAR(pillar.x, 100, 2);
    EXPECT_GT(image.Pixel(pillar.x, pillar.y)[0], 2 * image.Pixel(pillar.x, pillar.y)[1]);
}

TEST_F(RenderedScene, ASteadyFrameAllocatesNothing) {
    BuildScene();
    platform::GameObject& pillar = *GetScene().Find("Pillar");
    auto& animator = pillar.AddComponent<platform::Animator>();
    animator.SetFloat("Speed", 1.0f);
    animator.SetBool("Work", true);
    auto& sparks = pillar.AddComponent<platform::ParticleEffect>();
    sparks.rate = 200.0f;  // a full pool, emitting and dying every frame
    sparks.Play();
    int overlays = 0;
    const auto overlay = render->AddOverlay([&](int, int) { ++overlays; });
    Step(60);
    test_support::AllocationCounter allocations;
    Step(30);
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_EQ(overlays, 90);
}

TEST_F(RenderedScene, AHiddenWindowIsNotDrawn) {
    BuildScene();
    SDL_HideWindow(window->Handle());
    Step();
    EXPECT_THROW(render->Screenshot(), platform::RenderError);
    SDL_ShowWindow(window->Handle());
    Step();
    EXPECT_EQ(render->Screenshot().width, kWidth);
}

TEST_F(RenderedScene, ASceneWithoutCameraShowsTheEmptyColour) {
    render->GetRenderer().Settings().noCameraColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    Build([&](Scene& scene) {
        AddShape(scene, "Box", MeshShape::Box, Vec3(0), Vec3(1), pillarColor);
    });
    Step();
    const auto pixel = render->Screenshot().Pixel(kWidth / 2, kHeight / 2);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(render->GetRenderer().Stats().drawCalls, 0);
}

TEST_F(RenderedScene, SavesTheLastFrameAsAPng) {
    EXPECT_THROW(render->Screenshot(), platform::RenderError) << "nothing drawn yet";
    BuildScene();
    Step();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "render_module_test.png";
    render->SaveScreenshot(path.string());
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    const platform::FrameImage frame = render->Screenshot();
    EXPECT_EQ(width, frame.width);
    EXPECT_EQ(height, frame.height);
    EXPECT_TRUE(std::equal(frame.rgba.begin(), frame.rgba.end(), pixels));
    stbi_image_free(pixels);
    std::filesystem::remove(path);

    try {
        render->SaveScreenshot("/nonexistent-folder/shot.png");
        ADD_FAILURE() << "no error for a folder that does not exist";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/shot.png"), std::string::npos)
            << error.what();
    }
}

}  // namespace
