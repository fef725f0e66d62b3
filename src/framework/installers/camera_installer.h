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
    /// Master switch: false disables all fitting. Scene data.
    bool scaleFOV = false;
    /// True: fit every active camera of the scene; false: only `cameras`. Scene data.
    bool allCameras = false;
    /// Whether the target ratio is clamped into screenRatioClamp. Scene data.
    bool clampAspectRatio = false;
    /// The cameras to fit when allCameras is false. Scene data.
    std::vector<platform::Ref<platform::Camera>> cameras;
    /// The resolution the scene was laid out for, width by height. Scene data.
    platform::Vec2 targetResolution{1080.0f, 1920.0f};
    /// Lower and upper bound of the target ratio when clampAspectRatio is set. Scene data.
    platform::Vec2 screenRatioClamp{0.0f, 1.0f};

    /// Last of the installers.
    int Order() const override { return 1000; }
    /// Records the base value of each camera to fit and fits them. Throws std::invalid_argument
    /// for a camera listed twice or an unset entry of `cameras`.
    void Process() override;
    /// Fits every recorded camera to the current screen, from its recorded base value.
    void Resize();
    /// Fits the cameras again when the screen's size has changed since the last fit (a window
    /// resized by the player), so the fit follows the window's shape.
    void Update() override;
    /// Records `camera`'s base value (once) and, with `autoResize`, fits the cameras. Throws
    /// std::logic_error before Process has run.
    void AddCamera(platform::Camera& camera, bool autoResize);

    static void DeclareFields(platform::FieldList<CameraInstaller>& fields) {
        fields.Public("scaleFOV", &CameraInstaller::scaleFOV)
            .Public("allCameras", &CameraInstaller::allCameras)
            .Public("clampAspectRatio", &CameraInstaller::clampAspectRatio)
            .Public("cameras", &CameraInstaller::cameras)
            .Public("targetResolution", &CameraInstaller::targetResolution)
            .Public("screenRatioClamp", &CameraInstaller::screenRatioClamp);
    }

private:
    /// Whether `camera` has a recorded base value.
    bool Contains(const platform::Camera& camera) const;
    /// Records `camera`'s base value: its orthographic size or its field of view.
    void Record(platform::Camera& camera);

    /// Each fitted camera with its base value, in the order recorded.
    std::vector<std::pair<platform::Ref<platform::Camera>, float>> fovDictionary;
    bool processed_ = false;
    /// The screen size of the last fit.
    platform::ScreenSize fitted_;
};
PLATFORM_REGISTER(CameraInstaller);

}  // namespace Vennor
