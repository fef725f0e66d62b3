// The renderer and the UI pass in an OpenGL ES 3.0 context, the kind a browser's WebGL 2 gives:
// every program builds with the ES preamble, and a frame of a small scene with a UI over it
// draws without an OpenGL error and shows what the desktop shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "driver_leak_allowance.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/directional_light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/render/gl.h"
#include "platform/render/gl_context.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/ui_fixture.h"

namespace {

using platform::Color;
using platform::MeshShape;
using platform::Scene;
using platform::Vec3;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

/// An offscreen window with an OpenGL ES 3.0 context current, made with SDL directly (the
/// game's window asks for desktop OpenGL). Skips when the driver offers no ES context.
class EsContext : public UiFixture {
protected:
    DriverLeakAllowance allowance;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no video driver for an OpenGL ES context: " << SDL_GetError();
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("es test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (window) context = SDL_GL_CreateContext(window);
        if (!context)
            GTEST_SKIP() << "the " << SDL_GetCurrentVideoDriver()
                         << " video driver offers no OpenGL ES 3.0 context: " << SDL_GetError();
        engine.Screen() = {kWidth, kHeight};
    }
    void TearDown() override {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_GL_ResetAttributes();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static platform::Quat LookRotation(const Vec3& direction) {
        return glm::quatLookAtLH(glm::normalize(direction), platform::kUp);
    }
    static void AddShape(Scene& scene, const char* name, const Vec3& position, const Vec3& scale,
                         const Color& color) {
        platform::GameObject& object = scene.CreateObject(name);
        object.Position(position);
        object.LocalScale(scale);
        auto& renderer = object.AddComponent<platform::MeshRenderer>();
        renderer.mesh = MeshShape::Box;
        renderer.color = color;
    }
    /// Brightness of a pixel, 0 to 3 * 255.
    static int Brightness(const platform::FrameImage& image, glm::ivec2 pixel) {
        const auto rgba = image.Pixel(pixel.x, pixel.y);
        return rgba[0] + rgba[1] + rgba[2];
    }
};

TEST_F(EsContext, TheContextIsOpenGlEsAndTheRendererAcceptsIt) {
    const platform::GlContextVersion version = platform::CurrentGlVersion();
    ASSERT_TRUE(version.es) << glGetString(GL_VERSION);
    EXPECT_TRUE(version.AtLeast(3, 0)) << version.Name();
    EXPECT_NO_THROW(platform::RequireGlVersion("the test"));
}

TEST_F(EsContext, DrawsASceneWithShadowsAndAUiWithoutAnOpenGlError) {
    platform::Camera* camera = nullptr;
    BuildUi(
        [&](platform::GameObject& root) {
            Scene& scene = *root.GetScene();
            platform::GameObject& eye = scene.CreateObject("Camera");
            eye.Position(Vec3(0, 9, -10));
            eye.Rotation(LookRotation(Vec3(0, -9, 10)));
            camera = &eye.AddComponent<platform::Camera>();
            camera->clearColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
            scene.CreateObject("Sun").Rotation(LookRotation(Vec3(-1, -1, 0)));
            scene.Find("Sun")->AddComponent<platform::DirectionalLight>();
            AddShape(scene, "Floor", Vec3(0, -0.25f, 0), Vec3(20, 0.5f, 20),
                     Color(0.8f, 0.8f, 0.8f, 1.0f));
            AddShape(scene, "Pillar", Vec3(0, 1.5f, 0), Vec3(1, 3, 1),
                     Color(0.9f, 0.2f, 0.1f, 1.0f));
            // A round yellow badge in the top left corner and a line of text: a shape the
            // fragment shader works out and glyphs it samples from the atlas.
            platform::Image& badge =
                AddWidget(root, "Badge", {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {120, 120}})
                    .AddComponent<platform::Image>();
            badge.sprite = "circle";
            badge.color = Color(1.0f, 0.9f, 0.1f, 1.0f);
            platform::Text& label =
                AddWidget(root, "Label", {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {400, 80}})
                    .AddComponent<platform::Text>();
            label.text = "1250";
            label.fontSize = 48;
        },
        kWidth, kHeight);
    Step();

    platform::Renderer renderer;
    platform::UiRenderer ui(engine);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer.Draw(GetScene(), kWidth, kHeight);
    ui.Draw(kWidth, kHeight);
    const platform::FrameImage image = platform::Renderer::ReadPixels(kWidth, kHeight);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(renderer.Stats().shadowPass);
    EXPECT_EQ(ui.LastDrawCalls(), 1);

    auto pixelOf = [&](const Vec3& world) {
        const Vec3 screen = camera->WorldToScreenPoint(world);
        return glm::ivec2(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
    };
    const auto sky = image.Pixel(kWidth / 2, 0);
    EXPECT_NEAR(sky[0], 0.2 * 255, 1.5);
    EXPECT_NEAR(sky[1], 0.4 * 255, 1.5);
    EXPECT_NEAR(sky[2], 0.6 * 255, 1.5);
    const auto pillar = image.Pixel(pixelOf(Vec3(0, 2, -0.5f)).x, pixelOf(Vec3(0, 2, -0.5f)).y);
    EXPECT_GT(pillar[0], 2 * pillar[1]) << "not the pillar's red";
    EXPECT_LT(Brightness(image, pixelOf(Vec3(-1.8f, 0, 0))),
              Brightness(image, pixelOf(Vec3(1.8f, 0, 0))) * 3 / 4)
        << "no shadow beside the pillar";

    // The badge's middle is its colour; the canvas is laid out for 1280 x 720, a quarter of it.
    const auto badgeMiddle = image.Pixel(5 + 15, 5 + 15);
    EXPECT_GT(badgeMiddle[0], 230);
    EXPECT_GT(badgeMiddle[1], 200);
    EXPECT_LT(badgeMiddle[2], 60);
}

}  // namespace
