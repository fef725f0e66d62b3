// The camera component: projection settings and world-to-screen conversion.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace platform {

/// A camera looking along its object's forward (+Z) axis, with its object's +X to the right of
/// the picture and +Y up.
class Camera : public Component {
    PLATFORM_CLASS(Camera, Component)
public:
    /// Vertical field of view in degrees (perspective cameras).
    float fieldOfView = 60.0f;
    /// Orthographic instead of perspective projection.
    bool orthographic = false;
    /// Half the vertical extent of the view in world units (orthographic cameras).
    float orthographicSize = 5.0f;
    float nearClip = 0.1f;
    float farClip = 500.0f;
    /// Background colour.
    Color clearColor{0.55f, 0.70f, 0.80f, 1.0f};

    /// Width over height of the screen the camera draws to.
    float Aspect() const;
    /// World-to-view matrix.
    Mat4 ViewMatrix() const;
    /// View-to-clip matrix for the current screen.
    Mat4 ProjectionMatrix() const;
    /// Screen position in pixels (origin bottom left) and depth (distance along the view axis)
    /// of a world point, as Unity-style (x, y, z).
    Vec3 WorldToScreenPoint(const Vec3& world) const;

    static void DeclareFields(FieldList<Camera>& fields) {
        fields.Public("fieldOfView", &Camera::fieldOfView)
            .Public("orthographic", &Camera::orthographic)
            .Public("orthographicSize", &Camera::orthographicSize)
            .Public("nearClip", &Camera::nearClip)
            .Public("farClip", &Camera::farClip)
            .Public("clearColor", &Camera::clearColor);
    }
};
PLATFORM_REGISTER(Camera);

}  // namespace platform
