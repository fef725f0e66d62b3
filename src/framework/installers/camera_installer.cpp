#include "framework/installers/camera_installer.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"

namespace Vennor {

namespace {

/// The single-precision degree and radian factors the fitting is defined with.
constexpr float kDegToRad = 0.0174532924f;
constexpr float kRadToDeg = 57.29578f;

}  // namespace

void CameraInstaller::Process() {
    if (!scaleFOV) return;
    fovDictionary.clear();
    if (allCameras) {
        for (platform::Camera* camera : GetEngine().GetScene().FindAll<platform::Camera>())
            Record(*camera);
    } else {
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            platform::Camera* camera = cameras[i].Get();
            if (!camera)
                throw std::invalid_argument(platform::DescribePart(*this) + ": cameras[" +
                                            std::to_string(i) + "] is not set");
            if (Contains(*camera))
                throw std::invalid_argument(platform::DescribePart(*this) + ": the camera on \"" +
                                            camera->Owner().Path() + "\" is listed twice");
            Record(*camera);
        }
    }
    processed_ = true;
    Resize();
}

void CameraInstaller::Resize() {
    if (!scaleFOV) {
        platform::Log::Info("Resize is disabled in Installer's settings");
        return;
    }
    const platform::ScreenSize& screen = GetEngine().Screen();
    fitted_ = screen;
    const float screenRatio = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    float targetRatio = targetResolution.x / targetResolution.y;
    if (clampAspectRatio)
        targetRatio = std::clamp(targetRatio, screenRatioClamp.x, screenRatioClamp.y);

    std::ostringstream message;
    message << "Current screen size is " << screen.width << "x" << screen.height
            << ". Aspect ratio is " << screenRatio;
    platform::Log::Info(message.str());

    for (const auto& [reference, base] : fovDictionary) {
        platform::Camera* camera = reference.Get();
        if (!camera) continue;
        const float horizontalHalf = std::atan(targetRatio * std::tan(base * kDegToRad * 0.5f));
        const float verticalHalf = std::atan(std::tan(horizontalHalf) / screenRatio);
        const float value = 2.0f * verticalHalf * kRadToDeg;
        (camera->orthographic ? camera->orthographicSize : camera->fieldOfView) = value;
    }
}

void CameraInstaller::Update() {
    if (!scaleFOV || !processed_) return;
    const platform::ScreenSize& screen = GetEngine().Screen();
    if (screen.width != fitted_.width || screen.height != fitted_.height) Resize();
}

void CameraInstaller::AddCamera(platform::Camera& camera, bool autoResize) {
    if (!scaleFOV) return;
    if (!processed_)
        throw std::logic_error(platform::DescribePart(*this) +
                               ": AddCamera before Process has recorded the cameras");
    if (Contains(camera)) {
        platform::Log::Info("Camera was already added");
        return;
    }
    Record(camera);
    if (autoResize) Resize();
}

bool CameraInstaller::Contains(const platform::Camera& camera) const {
    return std::any_of(fovDictionary.begin(), fovDictionary.end(),
                       [&](const auto& entry) { return entry.first.Raw() == &camera; });
}

void CameraInstaller::Record(platform::Camera& camera) {
    fovDictionary.emplace_back(&camera,
                               camera.orthographic ? camera.orthographicSize : camera.fieldOfView);
}

}  // namespace Vennor
