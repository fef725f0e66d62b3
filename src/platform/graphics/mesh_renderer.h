// The component that gives a scene object a visible shape.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/graphics/meshes.h"

namespace platform {

/// Draws one of the built-in shapes at its object's placement, while the object is active and
/// the component enabled. The renderer finds it by reading the scene each frame.
class MeshRenderer final : public Component {
    PLATFORM_CLASS(MeshRenderer, Component)
public:
    /// The shape drawn.
    MeshShape mesh = MeshShape::Box;
    /// Surface colour, lit by the scene's light.
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    /// Position of the shape in the object's own space.
    Vec3 offset{0.0f};
    /// Rotation of the shape in the object's own space (Euler degrees in scene data).
    Quat rotation = IdentityQuat();
    /// Size of the shape in the object's own space, on top of the object's scale. Scales are
    /// positive: a mirrored shape would show its inside.
    Vec3 scale{1.0f};
    /// Whether the shape darkens what lies behind it from the light.
    bool castShadows = true;

    /// The shape's placement relative to its object: offset, then rotation, then scale.
    Mat4 LocalMatrix() const;
    /// Whether `mesh` names one of the shapes (scene data may hold any number).
    bool HasValidMesh() const;

    /// Reports a `mesh` that names no shape; such a renderer draws nothing.
    void Awake() override;

    static void DeclareFields(FieldList<MeshRenderer>& fields) {
        fields.Public("mesh", &MeshRenderer::mesh)
            .Public("color", &MeshRenderer::color)
            .Public("offset", &MeshRenderer::offset)
            .Public("rotation", &MeshRenderer::rotation)
            .Public("scale", &MeshRenderer::scale)
            .Public("castShadows", &MeshRenderer::castShadows);
    }
};
PLATFORM_REGISTER(MeshRenderer);

}  // namespace platform
