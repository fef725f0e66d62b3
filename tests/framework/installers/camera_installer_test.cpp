// Fitting cameras to the screen's shape.
#include "framework/installers/camera_installer.h"

#include <gtest/gtest.h>

#include "framework/framework_fixture.h"

namespace framework_test {
namespace {

using Vennor::CameraInstaller;

class CameraInstallerTest : public FrameworkFixture {
protected:
    CameraInstaller* installer = nullptr;
    platform::Camera* perspective = nullptr;
    platform::Camera* orthographic = nullptr;
    platform::Camera* inactive = nullptr;

    CameraInstallerTest() {
        Build([this](platform::Scene& scene) {
            installer = &scene.CreateObject("Installer").AddComponent<CameraInstaller>();
            perspective = &scene.CreateObject("Perspective").AddComponent<platform::Camera>();
            orthographic = &scene.CreateObject("Orthographic").AddComponent<platform::Camera>();
            orthographic->orthographic = true;
            platform::GameObject& off = scene.CreateObject("Off");
            off.SetActive(false);
            inactive = &off.AddComponent<platform::Camera>();
        });
        installer->scaleFOV = true;
        installer->cameras = {perspective, orthographic};
        installer->targetResolution = {1080.0f, 1920.0f};
    }

    void Screen(int width, int height) { engine.Screen() = {width, height}; }
};

TEST_F(CameraInstallerTest, TheHorizontalExtentOfTheTargetRatioIsKept) {
    struct Case {
        int width, height;
        bool clamp;
        float fieldOfView, orthographicSize;
    };
    const std::vector<Case> cases{
        {1080, 2340, false, 70.2639f, 6.0919f},
        {1440, 1920, false, 46.8264f, 3.7510f},
        {1080, 1920, false, 60.0f, 5.0f},
        // The clamp raises the target ratio to 0.6; the screen ratio stays unclamped.
        {1080, 2340, true, 73.7805f, 6.4972f},
    };
    for (const Case& c : cases) {
        perspective->fieldOfView = 60.0f;
        orthographic->orthographicSize = 5.0f;
        installer->clampAspectRatio = c.clamp;
        installer->screenRatioClamp = {0.6f, 1.0f};
        Screen(c.width, c.height);

        installer->Process();

        EXPECT_NEAR(perspective->fieldOfView, c.fieldOfView, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(orthographic->orthographicSize, c.orthographicSize, 1e-3f)
            << c.width << "x" << c.height;
    }
}

TEST_F(CameraInstallerTest, ResizingAgainStartsFromTheRecordedValues) {
    Screen(1080, 2340);
    installer->Process();
    installer->Resize();
    installer->Resize();

    EXPECT_NEAR(perspective->fieldOfView, 70.2639f, 1e-3f);
}

TEST_F(CameraInstallerTest, TheFitFollowsTheScreenWhenTheWindowIsResized) {
    Screen(1080, 1920);
    installer->Process();
    Step();
    EXPECT_NEAR(perspective->fieldOfView, 60.0f, 1e-3f);
    Screen(1440, 1920);
    Step();
    EXPECT_NEAR(perspective->fieldOfView, 46.8264f, 1e-3f);
    Screen(1080, 2340);
    Step();
    EXPECT_NEAR(perspective->fieldOfView, 70.2639f, 1e-3f);
}

TEST_F(CameraInstallerTest, ProcessLogsTheScreenAndAllCamerasMeansTheActiveOnes) {
    LogCapture log;
    installer->cameras.clear();
    installer->allCameras = true;
    Screen(1080, 2340);

    installer->Process();

    EXPECT_NEAR(perspective->fieldOfView, 70.2639f, 1e-3f);
    EXPECT_NEAR(orthographic->orthographicSize, 6.0919f, 1e-3f);
    EXPECT_FLOAT_EQ(inactive->fieldOfView, 60.0f);
    EXPECT_TRUE(log.Contains("info: Current screen size is 1080x2340. Aspect ratio is 0.461538"));
}

TEST_F(CameraInstallerTest, SwitchedOffItChangesAndLogsNothingUntilAskedToResize) {
    LogCapture log;
    installer->scaleFOV = false;
    Screen(1080, 2340);

    installer->Process();
    installer->AddCamera(*inactive, true);
    EXPECT_FLOAT_EQ(perspective->fieldOfView, 60.0f);
    EXPECT_TRUE(log.Lines().empty());

    installer->Resize();
    EXPECT_TRUE(log.Contains("info: Resize is disabled in Installer's settings"));
    EXPECT_FLOAT_EQ(perspective->fieldOfView, 60.0f);
}

TEST_F(CameraInstallerTest, AddCameraRecordsACameraOnceAfterProcess) {
    Screen(1080, 2340);
    EXPECT_THROW(installer->AddCamera(*inactive, true), std::logic_error);

    installer->Process();
    installer->AddCamera(*inactive, true);
    EXPECT_NEAR(inactive->fieldOfView, 70.2639f, 1e-3f);

    LogCapture log;
    installer->AddCamera(*perspective, true);
    EXPECT_TRUE(log.Contains("info: Camera was already added"));
    EXPECT_NEAR(perspective->fieldOfView, 70.2639f, 1e-3f);
}

TEST_F(CameraInstallerTest, ABadCameraListIsRejectedNamingTheFault) {
    struct Case {
        std::vector<platform::Ref<platform::Camera>> cameras;
        std::string message;
    };
    const std::vector<Case> cases{
        {{perspective, orthographic, perspective}, "the camera on \"Perspective\" is listed twice"},
        {{perspective, nullptr}, "cameras[1] is not set"},
    };
    for (const Case& c : cases) {
        installer->cameras = c.cameras;
        try {
            installer->Process();
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace framework_test
