#include "platform/graphics/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"

namespace platform {

float Camera::Aspect() const {
    const ScreenSize& screen = GetEngine().Screen();
    return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height)
                             : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const GameObject& object = Owner();
    const Vec3 eye = object.Position();
    const Quat rotation = object.Rotation();
    // Scenes are laid out left-handed: a camera looking along +Z has +X on its right, so what
    // moves along +X (a joystick pushed right) moves right in the picture. glm's view is
    // right-handed, so its X is mirrored; the renderer turns the faces' winding to match.
    return glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f)) *
           glm::lookAt(eye, eye + rotation * kForward, rotation * kUp);
}

Mat4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic)
        return glm::ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                          orthographicSize, nearClip, farClip);
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const ScreenSize& screen = GetEngine().Screen();
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix() * view;
    const Vec3 ndc = Vec3(clip) / (clip.w != 0.0f ? clip.w : 1.0f);
    return Vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(screen.width),
                (ndc.y * 0.5f + 0.5f) * static_cast<float>(screen.height), -view.z);
}

}  // namespace platform
