// Fitting cameras to the screen's shape.
#include "framework/installers/camera_installer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"

namespace framework_test {
namespace {

using Vennor::CameraInstaller;

class CameraInstallerTest : public FrameworkFixture {
protected:
    CameraInstaller* installer = nullptr;
    platform::Camera* perspective = nullptr;
    platform::Camera* orthographic = nullptr;
    // Left out of the installer's list, so it is fitted only when a test adds it or asks for all
    // cameras.
    platform::Camera* inactive = nullptr;

    // Gives every test the default scene. A test that needs other scene data calls Lay again,
    // which points the members at the new objects.
    CameraInstallerTest() { Lay(); }

    /// Lays out the installer fitting two cameras laid out for 1080 x 1920, and an inactive
    /// camera; `settings` changes the installer's scene data before it is created.
    void Lay(const std::function<void(CameraInstaller&)>& settings = {}) {
        Build([&](platform::Scene& scene) {
            installer = &scene.CreateObject("Installer").AddComponent<CameraInstaller>();
            perspective = &scene.CreateObject("Perspective").AddComponent<platform::Camera>();
            orthographic = &scene.CreateObject("Orthographic").AddComponent<platform::Camera>();
            orthographic->orthographic = true;
            platform::GameObject& off = scene.CreateObject("Off");
            off.SetActive(false);
            inactive = &off.AddComponent<platform::Camera>();
            installer->scaleFOV = true;
            installer->cameras = {perspective, orthographic};
            installer->targetResolution = {1080.0f, 1920.0f};
            // Runs last, so it can override any of the defaults set above.
            if (settings) settings(*installer);
        });
    }

    // Only changes the reported size. Cameras are refitted by Process, Resize or the next frame.
    void Screen(int width, int height) { engine.Screen() = {width, height}; }
};

TEST_F(CameraInstallerTest, TheHorizontalExtentOfTheTargetRatioIsKept) {
    struct Case {
        int width, height;
        bool clamp;
        float fieldOfView, orthographicSize;
    };
    // The new angle is 2 * atan(tan(old / 2) * target ratio / screen ratio). For 1080 x 2340 the
    // factor is 0.5625 / 0.4615 = 1.21875, and 60 degrees become 70.2639. The orthographic sizes
    // match the same formula with the size taken as degrees: 5 becomes 6.0919, where plain
    // multiplication would give 6.0938. With the clamp the factor is 0.6 / 0.4615 = 1.3.
    const std::vector<Case> cases{
        {1080, 2340, false, 70.2639f, 6.0919f},
        {1440, 1920, false, 46.8264f, 3.7510f},
        {1080, 1920, false, 60.0f, 5.0f},
        // The clamp raises the target ratio to 0.6; the screen ratio stays unclamped.
        {1080, 2340, true, 73.7805f, 6.4972f},
    };
    for (const Case& c : cases) {
        // The previous round left fitted values behind, so each case starts again from the
        // laid-out ones.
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
    // Were the fit applied to the current angle, 70.26 degrees would grow to about 81.2 on the
    // first repeat and further on the second.
    installer->Resize();
    installer->Resize();

    EXPECT_NEAR(perspective->fieldOfView, 70.2639f, 1e-3f);
}

// After Process no method of the installer is called: a frame alone has to notice the new size. At
// 1080 x 1920 the factor is 1, so 60 degrees stay, and both later results are computed from that
// 60, not from each other.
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
    // With the list empty, a fit can only come from `allCameras`.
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
    // With scaling off, Process and AddCamera return silently, whereas an explicit Resize leaves a
    // line in the log. None of the three touches a camera.
    installer->AddCamera(*inactive, true);
    EXPECT_FLOAT_EQ(perspective->fieldOfView, 60.0f);
    EXPECT_TRUE(log.Lines().empty());

    installer->Resize();
    EXPECT_TRUE(log.Contains("info: Resize is disabled in Installer's settings"));
    EXPECT_FLOAT_EQ(perspective->fieldOfView, 60.0f);
}

TEST_F(CameraInstallerTest, AddCameraRecordsACameraOnceAfterProcess) {
    Screen(1080, 2340);
    // Before Process has run, adding a camera is an error and not a request kept for later.
    EXPECT_THROW(installer->AddCamera(*inactive, true), std::logic_error);

    installer->Process();
    // The camera is fitted within this call, starting from its own 60 degrees, although its object
    // is inactive.
    installer->AddCamera(*inactive, true);
    EXPECT_NEAR(inactive->fieldOfView, 70.2639f, 1e-3f);

    LogCapture log;
    // This camera was recorded from the list by Process, so the call only logs. A second fit would
    // have moved it beyond 70.2639.
    installer->AddCamera(*perspective, true);
    EXPECT_TRUE(log.Contains("info: Camera was already added"));
    EXPECT_NEAR(perspective->fieldOfView, 70.2639f, 1e-3f);
}

TEST_F(CameraInstallerTest, ABadCameraListIsRejectedNamingTheFault) {
    struct Case {
        std::vector<platform::Ref<platform::Camera>> cameras;
        std::string message;
    };
    // The index in the message is that of the offending entry: for a repeated camera the second
    // occurrence, 2, not the first, 0.
    const std::vector<Case> cases{
        {{perspective, orthographic, perspective},
         "cameras[2] repeats the camera on \"Perspective\""},
        {{perspective, nullptr}, "cameras[1] is not set"},
    };
    for (const Case& c : cases) {
        installer->cameras = c.cameras;
        try {
            installer->Process();
            // Unlike FAIL, this does not leave the test, so the remaining cases are still checked.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const std::logic_error& error) {
            EXPECT_EQ(error.what(), "CameraInstaller on \"Installer\": " + c.message);
        }
    }
}

// Each case breaks one setting and then tries every way to a fit: Process, AddCamera and a resized
// screen. The fault is reported once at load, and after that the installer stays idle without
// throwing.
TEST_F(CameraInstallerTest, SettingsTheFitCannotUseAreReportedAtLoadAndNothingIsFitted) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        std::function<void(CameraInstaller&)> settings;
        std::string message;
    };
    const std::vector<Case> cases{
        {[](CameraInstaller& c) {
             c.targetResolution = {1080.0f, 0.0f};
         },
         "targetResolution must have a width and a height above 0, is (1080, 0)"},
        {[](CameraInstaller& c) {
             c.targetResolution = {0.0f, 0.0f};
         },
         "targetResolution must have a width and a height above 0, is (0, 0)"},
        {[](CameraInstaller& c) {
             c.targetResolution = {-1080.0f, 1920.0f};
         },
         "targetResolution must have a width and a height above 0, is (-1080, 1920)"},
        {[](CameraInstaller& c) {
             c.clampAspectRatio = true;
             c.screenRatioClamp = {0.8f, 0.5f};
         },
         "screenRatioClamp has its lower bound above its upper bound, is (0.8, 0.5)"},
        {[](CameraInstaller& c) {
             c.clampAspectRatio = true;
             // The bounds are in order, so the check for a reversed range lets this through. It
             // needs its own check because clamping to it would force the target ratio to 0.
             c.screenRatioClamp = {0.0f, 0.0f};
         },
         "screenRatioClamp must have an upper bound above 0, is (0, 0)"},
        {[=](CameraInstaller& c) {
             c.clampAspectRatio = true;
             c.screenRatioClamp = {0.5f, kInfinity};
         },
         "screenRatioClamp must be two numbers, is (0.5, inf)"},
    };
    Screen(1080, 2340);
    for (const Case& c : cases) {
        // Has to exist before Lay, since the report is written while the scene loads.
        LogCapture log;
        Lay(c.settings);
        EXPECT_TRUE(log.Contains("CameraInstaller on \"Installer\": " + c.message))
            << ::testing::PrintToString(log.Lines());

        installer->Process();
        installer->AddCamera(*inactive, true);
        Screen(1440, 1920);
        Step();
        // Restores the size the first case started with, so that every case loads under the same
        // conditions.
        Screen(1080, 2340);
        EXPECT_FLOAT_EQ(perspective->fieldOfView, 60.0f) << c.message;
        EXPECT_FLOAT_EQ(orthographic->orthographicSize, 5.0f) << c.message;
        EXPECT_FLOAT_EQ(inactive->fieldOfView, 60.0f) << c.message;
        // Exactly one line: neither the calls nor the frame above may repeat the report.
        EXPECT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
    }
}

TEST_F(CameraInstallerTest, AClampRangeIsCheckedOnlyWhenTheClampIsOn) {
    LogCapture log;
    // The same reversed range as in the rejected settings, but harmless here because the clamp is
    // off and its bounds are not used.
    Lay([](CameraInstaller& c) { c.screenRatioClamp = {0.8f, 0.5f}; });
    Screen(1080, 2340);
    installer->Process();
    EXPECT_NEAR(perspective->fieldOfView, 70.2639f, 1e-3f);

    // Turned on after load, the empty range is refused when the fit would use it.
    installer->clampAspectRatio = true;
    try {
        // At load the fault goes to the log; here there is a caller, who gets an exception with
        // the same text.
        installer->Resize();
        ADD_FAILURE() << "an empty clamp range was used";
    } catch (const std::logic_error& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "CameraInstaller on \"Installer\": screenRatioClamp has its lower bound above its "
            "upper bound, is (0.8, 0.5)");
    }
    // The refusal comes before any camera is changed, so the previous fit is still in place.
    EXPECT_NEAR(perspective->fieldOfView, 70.2639f, 1e-3f);
}

TEST_F(CameraInstallerTest, AWindowWithNoAreaKeepsTheLastFit) {
    Screen(1080, 2340);
    installer->Process();
    // Without an area there is no usable ratio: a height of 0 would divide by zero, and a width of
    // 0 gives a ratio of 0. Such a frame is passed over.
    for (const platform::ScreenSize none : {platform::ScreenSize{0, 0}, {1080, 0}, {0, 1920}}) {
        Screen(none.width, none.height);
        Step();
        EXPECT_NEAR(perspective->fieldOfView, 70.2639f, 1e-3f) << none.width << "x" << none.height;
    }
    // Following the screen resumes with the next real size and still computes from the recorded 60
    // degrees.
    Screen(1440, 1920);
    Step();
    EXPECT_NEAR(perspective->fieldOfView, 46.8264f, 1e-3f);
}

}  // namespace
}  // namespace framework_test
