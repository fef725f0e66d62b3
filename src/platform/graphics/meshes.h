// Low-poly meshes built in code: the shapes every scene object is drawn with.
//
// Every mesh is a list of triangles with one normal per face (no shared vertices), so the
// renderer shades each face flat. Triangles wind counter-clockwise seen from outside. Sizes:
//   HexPrism   corners 1 from the axis at 0°, 60°, ... from +X in the XZ plane (flat sides face
//              ±Z), height 1; hexagon tiles of circumradius 1 lie side by side at axial
//              coordinates (q, r) -> (1.5 q, sqrt(3) (r + q / 2)).
//   Box        the unit cube.
//   Capsule    radius 0.5, height 2 along Y (the character's capsule).
//   Icosphere  radius 0.5.
//   Cylinder   radius 0.5, height 1 along Y.
//   Cone       base radius 0.5 at y = -0.5, apex at y = 0.5.
//   Torus      ring radius 0.35 around Y, tube radius 0.15.
// Every shape is centred on the origin.
#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace platform {

/// The shapes the engine can draw.
enum class MeshShape { HexPrism, Box, Capsule, Icosphere, Cylinder, Cone, Torus };

/// Number of members of MeshShape.
inline constexpr int kMeshShapeCount = 7;

template <>
struct EnumNames<MeshShape> {
    static constexpr std::array<std::pair<MeshShape, std::string_view>, kMeshShapeCount> members{{
        {MeshShape::HexPrism, "HexPrism"},
        {MeshShape::Box, "Box"},
        {MeshShape::Capsule, "Capsule"},
        {MeshShape::Icosphere, "Icosphere"},
        {MeshShape::Cylinder, "Cylinder"},
        {MeshShape::Cone, "Cone"},
        {MeshShape::Torus, "Torus"},
    }};
};

/// One corner of a triangle with the normal of its face.
struct MeshVertex {
    /// Position in the shape's own space.
    Vec3 position;
    /// Outward normal of the face, unit length.
    Vec3 normal;
};

/// A flat-shaded triangle list: every three vertices make one triangle.
struct MeshData {
    /// The triangles' corners, three per triangle.
    std::vector<MeshVertex> vertices;

    /// Number of triangles.
    std::size_t TriangleCount() const { return vertices.size() / 3; }
};

/// The mesh of `shape` at the sizes listed above.
MeshData BuildMesh(MeshShape shape);
/// Distance from the origin to the farthest corner of `shape`'s mesh.
float BoundingRadius(MeshShape shape);

/// A prism over a regular polygon of `sides` corners at `radius` from the Y axis, `height` tall,
/// centred on the origin; the first corner lies on +X.
MeshData BuildPrism(int sides, float radius, float height);
/// An axis-aligned box of the given full size, centred on the origin.
MeshData BuildBox(const Vec3& size);
/// A capsule along Y: `segments` around, `rings` latitude steps per hemisphere.
MeshData BuildCapsule(float radius, float height, int segments, int rings);
/// A sphere from an icosahedron split `subdivisions` times.
MeshData BuildIcosphere(float radius, int subdivisions);
/// A cone along Y with its base at -height/2 and its apex at +height/2.
MeshData BuildCone(int sides, float radius, float height);
/// A torus around Y: `ringSegments` around the ring, `tubeSegments` around the tube.
MeshData BuildTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments);

}  // namespace platform
