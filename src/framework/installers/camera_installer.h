// The camera installer: fits the cameras' view to the screen's shape.
#pragma once

#include <utility>
#include <vector>

#include "framework/installers/installer.h"
#include "platform/core/math.h"
#include "platform/engine.h"
#include "platform/graphics/camera.h"

namespace Vennor {

/// Adapts the cameras laid out for `targetResolution` to the screen, so that they show the same
/// horizontal extent on wider or narrower screens: the horizontal half-angle seen at the target
/// ratio is kept and the vertical angle follows from the screen's ratio. An orthographic camera's
/// size goes through the same formula, read as degrees.
class CameraInstaller : public Installer {
    PLATFORM_CLASS(CameraInstaller, Installer)
public:
    // Scene settings ----------------------------------------------------------------------------

    /// Master switch: false disables all fitting. Scene data.
    bool scaleFOV = false;
    /// True: fit every active camera of the scene; false: only `cameras`. Scene data.
    bool allCameras = false;
    /// Whether the target ratio is clamped into screenRatioClamp. Scene data.
    bool clampAspectRatio = false;
    /// The cameras to fit when allCameras is false. Scene data.
    std::vector<platform::Ref<platform::Camera>> cameras;
    /// The resolution the scene was laid out for, width by height; both above 0. Scene data.
    platform::Vec2 targetResolution{1080.0f, 1920.0f};
    /// Lower and upper bound of the target ratio when clampAspectRatio is set; the lower at most
    /// the upper, and the upper above 0. Scene data.
    platform::Vec2 screenRatioClamp{0.0f, 1.0f};

    static void DeclareFields(platform::FieldList<CameraInstaller>& fields) {
        fields.Public("scaleFOV", &CameraInstaller::scaleFOV)
            .Public("allCameras", &CameraInstaller::allCameras)
            .Public("clampAspectRatio", &CameraInstaller::clampAspectRatio)
            .Public("cameras", &CameraInstaller::cameras)
            .Public("targetResolution", &CameraInstaller::targetResolution)
            .Public("screenRatioClamp", &CameraInstaller::screenRatioClamp);
    }

    // Fitting -----------------------------------------------------------------------------------

    /// Checks the settings the fit divides and clamps by. Settings that would make the fit
    /// undefined (a target of no width or height, a clamp range that is empty) are reported by
    /// field, once, and the installer then leaves every camera as laid out.
    void Awake() override;
    /// Last of the installers.
    int Order() const override { return 1000; }
    /// Records the base value of each camera to fit and fits them; does nothing when the settings
    /// were refused at load. Throws std::logic_error for a camera listed twice or an unset entry
    /// of `cameras`.
    void Process() override;
    /// Fits every recorded camera to the current screen, from its recorded base value. A screen
    /// with no area (a minimised window) keeps the last fit. Throws std::logic_error, naming the
    /// field, when the settings have been made unusable since load.
    void Resize();
    /// Fits the cameras again when the screen's size has changed since the last fit (a window
    /// resized by the player), so the fit follows the window's shape.
    void Update() override;
    /// Records `camera`'s base value (once) and, with `autoResize`, fits the cameras; does
    /// nothing when the settings were refused at load. Throws std::logic_error before Process has
    /// run.
    void AddCamera(platform::Camera& camera, bool autoResize);

private:
    /// Throws the scene-part error for the first setting the fit cannot use.
    void CheckSettings() const;
    /// Whether `camera` has a recorded base value.
    bool Contains(const platform::Camera& camera) const;
    /// Records `camera`'s base value: its orthographic size or its field of view.
    void Record(platform::Camera& camera);

    // Running state -----------------------------------------------------------------------------

    /// Each fitted camera with its base value, in the order recorded.
    std::vector<std::pair<platform::Ref<platform::Camera>, float>> fovDictionary;
    /// Whether the settings failed their check at load; nothing is fitted then.
    bool refused_ = false;
    bool processed_ = false;
    /// The screen size of the last fit.
    platform::ScreenSize fitted_;
};
PLATFORM_REGISTER(CameraInstaller);

}  // namespace Vennor
