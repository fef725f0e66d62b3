// Vector, quaternion and colour types of the engine, on top of GLM.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, each channel in [0, 1].
using Color = glm::vec4;

/// The identity rotation.
inline Quat IdentityQuat() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last).
inline Quat EulerDegrees(const Vec3& degrees) {
    return glm::angleAxis(glm::radians(degrees.y), Vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(degrees.x), Vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(degrees.z), Vec3(0, 0, 1));
}

/// The world's up direction.
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
/// The world's forward direction (a rotation of identity looks along +Z).
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

}  // namespace platform
