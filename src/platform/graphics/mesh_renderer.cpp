/*
 * Places a shape relative to its object and stops a mesh number outside the shape range when the
 * component awakes.
 */
#include "platform/graphics/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>
#include <string>

#include "platform/core/game_object.h"

namespace platform {

Mat4 MeshRenderer::LocalMatrix() const {
    // Corners are scaled first, then turned, then moved, so neither scale nor rotation alters the
    // offset.
    return glm::scale(glm::translate(Mat4(1.0f), offset) * glm::mat4_cast(rotation), scale);
}

bool MeshRenderer::HasValidMesh() const {
    const int index = static_cast<int>(mesh);
    return index >= 0 && index < kMeshShapeCount;
}

void MeshRenderer::Awake() {
    if (!HasValidMesh())
        throw std::invalid_argument("MeshRenderer on \"" + Owner().Path() + "\": mesh " +
                                    std::to_string(static_cast<int>(mesh)) + " is not a shape");
}

}  // namespace platform
