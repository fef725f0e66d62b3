/*
 * Builds the triangle lists of the drawable shapes. Prism, capsule, cone and torus each describe a
 * profile that Revolve turns around the Y axis, while box and icosphere place their faces
 * directly. Both paths end in MeshBuilder, which derives each normal from the order of the
 * corners, so a reversed face would also be lit from the wrong side. BuildMesh fixes the arguments
 * for each MeshShape, and BoundingRadius measures those same meshes once and keeps the results.
 */
#include "platform/graphics/meshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;

/// Appends flat-shaded triangles, each corner carrying the normal of its face.
class MeshBuilder {
public:
    /// A triangle wound counter-clockwise seen from the side its normal points to.
    void Triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
        // The right-hand rule gives the outward side only for counter-clockwise corners. The
        // corners must not lie on one line: their cross product would be zero and has no direction
        // to normalize.
        const Vec3 normal = glm::normalize(glm::cross(b - a, c - a));
        mesh_.vertices.push_back({a, normal});
        mesh_.vertices.push_back({b, normal});
        mesh_.vertices.push_back({c, normal});
    }
    /// A planar quad a-b-c-d, counter-clockwise seen from outside.
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
        // Both halves share the diagonal a-c and keep the quad's winding. They get the same normal
        // only because the quad is planar.
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves the vertices out, so this is the last call on a builder.
    MeshData Take() { return std::move(mesh_); }

private:
    MeshData mesh_;
};

/// A point of a profile in the (distance from the Y axis, height) plane.
struct ProfilePoint {
    // Exactly 0 marks a point on the axis; Revolve compares without a tolerance.
    float radius;
    float y;
};

/// Turns a profile around the Y axis in `segments` steps. The profile runs so that the outside
/// of the surface lies on its right in the (radius, y) plane, e.g. from the bottom pole up the
/// outer wall to the top pole; points on the axis (radius 0) close the surface with triangles.
MeshData Revolve(const std::vector<ProfilePoint>& profile, int segments) {
    MeshBuilder builder;
    auto at = [&](const ProfilePoint& point, int segment) {
        const float angle =
            2.0f * kPi * static_cast<float>(segment % segments) / static_cast<float>(segments);
        return Vec3(point.radius * std::cos(angle), point.y, point.radius * std::sin(angle));
    };
    // Each pair of neighbouring points makes one strip, and the last point is not joined to the
    // first. A closed outline must therefore repeat its first point, as the torus does.
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint& lower = profile[i];
        const ProfilePoint& upper = profile[i + 1];
        for (int s = 0; s < segments; ++s) {
            const Vec3 b0 = at(lower, s), b1 = at(lower, s + 1);
            const Vec3 t0 = at(upper, s), t1 = at(upper, s + 1);
            // On the axis b0 and b1 coincide, so a quad would contain a triangle without area and
            // without a usable normal.
            if (lower.radius == 0.0f)
                builder.Triangle(b0, t0, t1);
            else if (upper.radius == 0.0f)
                builder.Triangle(b0, t0, b1);
            else
                builder.Quad(b0, t0, t1, b1);
        }
    }
    return builder.Take();
}

void RequireAtLeast(int value, int minimum, const char* what) {
    if (value < minimum)
        throw std::invalid_argument(std::string("mesh ") + what + " must be at least " +
                                    std::to_string(minimum) + ", got " + std::to_string(value));
}

}  // namespace

MeshData BuildPrism(int sides, float radius, float height) {
    RequireAtLeast(sides, 3, "prism sides");
    const float half = height * 0.5f;
    // The four points give three strips: bottom cap, wall, top cap. Six sides make 6 + 12 + 6 = 24
    // triangles.
    return Revolve({{0.0f, -half}, {radius, -half}, {radius, half}, {0.0f, half}}, sides);
}

MeshData BuildBox(const Vec3& size) {
    MeshBuilder builder;
    const Vec3 half = size * 0.5f;
    // Each face: outward normal n and in-plane axes u, v with cross(u, v) = n.
    const std::array<std::array<Vec3, 3>, 6> faces{{
        {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
        {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)},
        {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)},
        {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
        {Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0)},
    }};
    for (const auto& [n, u, v] : faces) {
        // The products work per component, so c is the face's centre and du, dv reach its edges.
        // For size (2, 4, 6) the +X face has c = (1, 0, 0), du = (0, 2, 0) and dv = (0, 0, 3).
        const Vec3 c = n * half, du = u * half, dv = v * half;
        builder.Quad(c - du - dv, c + du - dv, c + du + dv, c - du + dv);
    }
    return builder.Take();
}

MeshData BuildCapsule(float radius, float height, int segments, int rings) {
    RequireAtLeast(segments, 3, "capsule segments");
    RequireAtLeast(rings, 1, "capsule rings");
    if (height < 2.0f * radius)
        throw std::invalid_argument("capsule height " + std::to_string(height) +
                                    " is less than its diameter " + std::to_string(2.0f * radius));
    // Half the length of the cylindrical wall, and the height of each hemisphere's centre above or
    // below the origin. Radius 0.5 and height 2 give 0.5.
    const float straight = height * 0.5f - radius;
    std::vector<ProfilePoint> profile;
    // Bottom hemisphere from the pole to the equator, then the top one from the equator up.
    for (int i = 0; i <= rings; ++i) {
        const float angle =
            -0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The pole's radius is set to 0 outright, because the cosine of a rounded quarter turn is
        // not exactly 0 and Revolve would miss the axis.
        profile.push_back(
            {i == 0 ? 0.0f : radius * std::cos(angle), -straight + radius * std::sin(angle)});
    }
    // Starting again at the equator is deliberate: the two equator points, at -straight and
    // +straight, span the wall between them.
    for (int i = 0; i <= rings; ++i) {
        const float angle = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back(
            {i == rings ? 0.0f : radius * std::cos(angle), straight + radius * std::sin(angle)});
    }
    return Revolve(profile, segments);
}

MeshData BuildIcosphere(float radius, int subdivisions) {
    RequireAtLeast(subdivisions, 0, "icosphere subdivisions");
    // The golden ratio; with it the twelve points below are the corners of a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vec3> points{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                             {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                             {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& point : points) point = glm::normalize(point);
    std::vector<std::array<int, 3>> faces{
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (int level = 0; level < subdivisions; ++level) {
        // Lives for one level only, since the next level splits new, shorter edges.
        std::map<std::pair<int, int>, int> midpoints;
        auto midpoint = [&](int a, int b) {
            // Neighbouring faces walk their shared edge in opposite directions. Sorting the ends
            // gives both the same key, so the midpoint is created once.
            const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
            const auto found = midpoints.find(key);
            if (found != midpoints.end()) return found->second;
            points.push_back(glm::normalize(points[static_cast<std::size_t>(a)] +
                                            points[static_cast<std::size_t>(b)]));
            const int index = static_cast<int>(points.size()) - 1;
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<int, 3>> split;
        split.reserve(faces.size() * 4);
        for (const auto& [a, b, c] : faces) {
            const int ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // Three corner triangles and the middle one, all wound like their parent. One level
            // turns 20 faces into 80.
            split.push_back({a, ab, ca});
            split.push_back({b, bc, ab});
            split.push_back({c, ca, bc});
            split.push_back({ab, bc, ca});
        }
        faces = std::move(split);
    }
    MeshBuilder builder;
    // The radius comes in last because midpoints are normalized onto the unit sphere while
    // splitting.
    for (const auto& [a, b, c] : faces)
        builder.Triangle(points[static_cast<std::size_t>(a)] * radius,
                         points[static_cast<std::size_t>(b)] * radius,
                         points[static_cast<std::size_t>(c)] * radius);
    return builder.Take();
}

MeshData BuildCone(int sides, float radius, float height) {
    RequireAtLeast(sides, 3, "cone sides");
    const float half = height * 0.5f;
    return Revolve({{0.0f, -half}, {radius, -half}, {0.0f, half}}, sides);
}

MeshData BuildTorus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments) {
    RequireAtLeast(ringSegments, 3, "torus ring segments");
    RequireAtLeast(tubeSegments, 3, "torus tube segments");
    // Keeps every profile radius above 0, so the tube never touches or crosses the axis. The
    // built-in torus spans radii from 0.2 to 0.5.
    if (tubeRadius >= ringRadius)
        throw std::invalid_argument("torus tube radius " + std::to_string(tubeRadius) +
                                    " must be less than its ring radius " +
                                    std::to_string(ringRadius));
    // The tube's cross-section, counter-clockwise from its outer equator, closed on itself.
    std::vector<ProfilePoint> profile;
    // Runs one step past the last segment; the modulo makes that point equal the first and closes
    // the tube.
    for (int i = 0; i <= tubeSegments; ++i) {
        const float angle =
            2.0f * kPi * static_cast<float>(i % tubeSegments) / static_cast<float>(tubeSegments);
        profile.push_back(
            {ringRadius + tubeRadius * std::cos(angle), tubeRadius * std::sin(angle)});
    }
    return Revolve(profile, ringSegments);
}

MeshData BuildMesh(MeshShape shape) {
    switch (shape) {
        case MeshShape::HexPrism:
            return BuildPrism(6, 1.0f, 1.0f);
        case MeshShape::Box:
            return BuildBox(Vec3(1.0f));
        case MeshShape::Capsule:
            return BuildCapsule(0.5f, 2.0f, 12, 3);
        case MeshShape::Icosphere:
            return BuildIcosphere(0.5f, 1);
        case MeshShape::Cylinder:
            return BuildPrism(12, 0.5f, 1.0f);
        case MeshShape::Cone:
            return BuildCone(12, 0.5f, 1.0f);
        case MeshShape::Torus:
            return BuildTorus(0.35f, 0.15f, 16, 8);
    }
    // Reached by a number cast to MeshShape that matches no case.
    throw std::invalid_argument("unknown mesh shape " + std::to_string(static_cast<int>(shape)));
}

float BoundingRadius(MeshShape shape) {
    // Filled on the first call, which builds every shape; later calls only look up. The cast in
    // the loop relies on the shapes being numbered from 0 without gaps. The box, for example, gets
    // half its diagonal, about 0.87.
    static const std::array<float, kMeshShapeCount> radii = [] {
        std::array<float, kMeshShapeCount> result{};
        for (int i = 0; i < kMeshShapeCount; ++i)
            for (const MeshVertex& vertex : BuildMesh(static_cast<MeshShape>(i)).vertices)
                result[static_cast<std::size_t>(i)] =
                    std::max(result[static_cast<std::size_t>(i)], glm::length(vertex.position));
        return result;
    }();
    // The checked access throws std::out_of_range for an unknown shape; a negative number becomes
    // a huge index and is caught too.
    return radii.at(static_cast<std::size_t>(shape));
}

}  // namespace platform
