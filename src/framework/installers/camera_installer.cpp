/*
 * Adjusts camera view values so that the horizontal extent set for a target aspect ratio is kept
 * on screens of other shapes. Awake checks the settings, Process records each camera's starting
 * value in fovDictionary, and Resize computes the fitted values from those records. Update calls
 * Resize again when the screen size differs from the one last handled, and AddCamera takes in
 * cameras that appear after Process.
 */
#include "framework/installers/camera_installer.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"

namespace Vennor {

namespace {

/// The single-precision degree and radian factors the fitting is defined with.
constexpr float kDegToRad = 0.0174532924f;
constexpr float kRadToDeg = 57.29578f;

/// "(<x>, <y>)", as a setting's value is quoted in its error.
std::string Quoted(const platform::Vec2& value) {
    std::ostringstream text;
    text << "(" << value.x << ", " << value.y << ")";
    return text.str();
}

}  // namespace

// The flag is set before the error goes on, so a later Process or AddCamera returns without
// touching a camera. Update stays idle too, because processed_ is never set.
void CameraInstaller::Awake() {
    try {
        CheckSettings();
    } catch (const std::logic_error&) {
        refused_ = true;
        throw;
    }
}

void CameraInstaller::CheckSettings() const {
    if (!scaleFOV) return;
    const platform::Vec2& target = targetResolution;
    // The target ratio is width over height: both must be real sizes for it to be one.
    platform::RequireSetting(
        *this,
        std::isfinite(target.x) && std::isfinite(target.y) && target.x > 0.0f && target.y > 0.0f,
        "targetResolution", "must have a width and a height above 0, is " + Quoted(target));
    if (!clampAspectRatio) return;
    // Finiteness comes first because a comparison with NaN is false and would be reported as
    // swapped bounds. std::clamp needs the lower bound not above the upper one, and an upper bound
    // above 0 keeps the clamped ratio positive even when the lower bound is 0 or less.
    const platform::Vec2& clamp = screenRatioClamp;
    platform::RequireSetting(*this, std::isfinite(clamp.x) && std::isfinite(clamp.y),
                             "screenRatioClamp", "must be two numbers, is " + Quoted(clamp));
    platform::RequireSetting(*this, clamp.x <= clamp.y, "screenRatioClamp",
                             "has its lower bound above its upper bound, is " + Quoted(clamp));
    platform::RequireSetting(*this, clamp.y > 0.0f, "screenRatioClamp",
                             "must have an upper bound above 0, is " + Quoted(clamp));
}

void CameraInstaller::Process() {
    if (!scaleFOV || refused_) return;
    fovDictionary.clear();
    if (allCameras) {
        for (platform::Camera* camera : GetEngine().GetScene().FindAll<platform::Camera>())
            Record(*camera);
    } else {
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            const std::string field = "cameras[" + std::to_string(i) + "]";
            platform::Camera& camera = platform::RequiredPart(cameras[i], *this, field);
            // Errors name the entry by its index, such as cameras[2], for a repeated camera as
            // well.
            if (Contains(camera))
                throw platform::ScenePartError(
                    *this, field, "repeats the camera on \"" + camera.Owner().Path() + "\"");
            Record(camera);
        }
    }
    // Set only once the recording has succeeded, so if the first Process throws, Update does
    // nothing and AddCamera refuses.
    processed_ = true;
    Resize();
}

// Fits from the recorded base values, not from what the cameras hold now, so repeated resizes do
// not build on each other.
void CameraInstaller::Resize() {
    if (!scaleFOV) {
        platform::Log::Info("Resize is disabled in Installer's settings");
        return;
    }
    CheckSettings();
    const platform::ScreenSize& screen = GetEngine().Screen();
    // Stored before the size test so that Update does not call Resize every frame while the window
    // is minimised; restoring it changes the size and triggers a new fit.
    fitted_ = screen;
    // A minimised window has no shape to fit to; the cameras keep the last fit.
    if (screen.width <= 0 || screen.height <= 0) return;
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
        // Turns the vertical base angle into a horizontal half angle at the target ratio, then
        // back to a vertical one at the screen's ratio. With base 60, target 16:9 and a 4:3
        // screen, the half angles are about 45.7 and 37.6 degrees, giving about 75.2. When both
        // ratios match, the base comes back.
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
    if (!scaleFOV || refused_) return;
    // Process clears the records, so a camera added before it would be lost.
    if (!processed_)
        throw std::logic_error(platform::DescribePart(*this) +
                               ": AddCamera before Process has recorded the cameras");
    if (Contains(camera)) {
        platform::Log::Info("Camera was already added");
        return;
    }
    Record(camera);
    // Without autoResize the new camera keeps its own value until the next Resize.
    if (autoResize) Resize();
}

bool CameraInstaller::Contains(const platform::Camera& camera) const {
    return std::any_of(fovDictionary.begin(), fovDictionary.end(),
                       [&](const auto& entry) { return entry.first.Raw() == &camera; });
}

// Must run before a fit changes the camera, since the value read here becomes the base. Resize
// chooses the field to write by the orthographic flag again, so the flag should stay as it was
// when recorded.
void CameraInstaller::Record(platform::Camera& camera) {
    fovDictionary.emplace_back(&camera,
                               camera.orthographic ? camera.orthographicSize : camera.fieldOfView);
}

}  // namespace Vennor
