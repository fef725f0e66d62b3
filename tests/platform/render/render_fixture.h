// Test fixture: a scene drawn into a small offscreen window, with helpers to place a camera and
// a light and to read the drawn picture.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "driver_leak_allowance.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/directional_light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/window.h"
#include "scene_fixture.h"

class RenderFixture : public SceneFixture {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        window = std::make_unique<platform::Window>(
            engine, platform::WindowOptions{"render test", kWidth, kHeight, true, false});
        render = std::make_unique<platform::RenderModule>(engine, *window);
    }
    void TearDown() override {
        render.reset();
        window.reset();
    }

    /// The rotation that turns the forward (+Z) axis along `direction`, keeping up upwards.
    static platform::Quat LookRotation(const platform::Vec3& direction) {
        return glm::quatLookAtLH(glm::normalize(direction), platform::kUp);
    }

    /// A camera at `position` looking at `target`.
    static platform::Camera& AddCamera(platform::Scene& scene, const platform::Vec3& position,
                                       const platform::Vec3& target) {
        platform::GameObject& object = scene.CreateObject("Camera");
        object.Position(position);
        object.Rotation(LookRotation(target - position));
        auto& camera = object.AddComponent<platform::Camera>();
        camera.clearColor = platform::Color(0.2f, 0.4f, 0.6f, 1.0f);
        return camera;
    }

    /// A sun shining along `direction`.
    static platform::DirectionalLight& AddLight(platform::Scene& scene,
                                                const platform::Vec3& direction) {
        platform::GameObject& object = scene.CreateObject("Sun");
        object.Rotation(LookRotation(direction));
        return object.AddComponent<platform::DirectionalLight>();
    }

    /// An object drawn as `shape` in `color` at `position`, scaled by `scale`.
    static platform::MeshRenderer& AddShape(platform::Scene& scene, const char* name,
                                            platform::MeshShape shape,
                                            const platform::Vec3& position,
                                            const platform::Vec3& scale,
                                            const platform::Color& color) {
        platform::GameObject& object = scene.CreateObject(name);
        object.Position(position);
        object.LocalScale(scale);
        auto& renderer = object.AddComponent<platform::MeshRenderer>();
        renderer.mesh = shape;
        renderer.color = color;
        return renderer;
    }

    /// Where `world` appears in the picture: column, and row counted from the top.
    glm::ivec2 PixelOf(const platform::Camera& camera, const platform::Vec3& world) {
        const platform::Vec3 screen = camera.WorldToScreenPoint(world);
        return {static_cast<int>(screen.x),
                engine.Screen().height - 1 - static_cast<int>(screen.y)};
    }

    /// Brightness of a pixel, 0 to 3 * 255.
    static int Brightness(const platform::FrameImage& image, glm::ivec2 pixel) {
        const auto rgba = image.Pixel(pixel.x, pixel.y);
        return rgba[0] + rgba[1] + rgba[2];
    }

    DriverLeakAllowance allowance;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::RenderModule> render;
};
