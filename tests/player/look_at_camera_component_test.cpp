// Billboards: turned the way the camera looks.
#include <gtest/gtest.h>

#include "platform/graphics/camera.h"
#include "player/look_at_camera_component.h"
#include "scene_fixture.h"

namespace {

using platform::Vec3;

// Loads a board and a camera into an engine, runs frames and compares their axes: the board must
// take over the camera's viewing direction without rolling. When the scene has no camera, its
// rotation must stay as it was set.
struct CameraCase {
    const char* name;
    Vec3 cameraEuler;
};

TEST(LookAtCameraComponent, FacesTheCameraDirectionWithWorldUpKept) {
    const CameraCase cases[] = {
        {"from above and behind", {50.0f, 20.0f, 0.0f}},
        {"straight down", {90.0f, 0.0f, 0.0f}},
        {"level", {0.0f, -135.0f, 0.0f}},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine. The driver refers to it and is declared after it, so it
        // is destroyed first.
        platform::Engine engine;
        platform::HeadlessDriver driver(engine);
        platform::GameObject* board = nullptr;
        platform::GameObject* camera = nullptr;
        engine.LoadScene([&](platform::Scene& scene) {
            camera = &scene.CreateObject("Camera");
            camera->AddComponent<platform::Camera>();
            camera->Rotation(platform::EulerDegrees(c.cameraEuler));
            board = &scene.CreateObject("Price");
            board->AddComponent<LookAtCameraComponent>();
        });
        driver.RunFrames(1);
        // Both vectors have unit length, so a distance of 0 means the same direction. The board
        // looks along with the camera rather than towards it.
        EXPECT_NEAR(glm::distance(board->Forward(), camera->Forward()), 0.0f, 1e-4f);
        // No roll: the board's right axis stays level unless it looks straight down.
        if (c.cameraEuler.x < 90.0f) {
            // Looking straight down, forward is parallel to world up and the two no longer define
            // a level right axis, so that case checks the direction only.
            EXPECT_NEAR(board->Right().y, 0.0f, 1e-4f);
        }
    }
}

TEST(LookAtCameraComponent, WithoutACameraKeepsItsRotation) {
    platform::Engine engine;
    platform::HeadlessDriver driver(engine);
    platform::GameObject* board = nullptr;
    engine.LoadScene([&](platform::Scene& scene) {
        board = &scene.CreateObject("Price");
        board->Rotation(platform::EulerDegrees(Vec3(0.0f, 30.0f, 0.0f)));
        board->AddComponent<LookAtCameraComponent>();
    });
    const platform::Quat before = board->Rotation();
    driver.RunFrames(3);
    // Exact equality: without a camera the rotation must not even be recomputed with rounding.
    EXPECT_EQ(board->Rotation(), before);
}

}  // namespace
