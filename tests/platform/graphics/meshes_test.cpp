// Mesh generation: every shape is closed, wound outward, flat-shaded and of the documented size.
#include "platform/graphics/meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace {

using platform::MeshData;
using platform::MeshShape;
using platform::Vec3;

constexpr float kPi = 3.14159265358979f;

/// What a shape must look like: the smooth solid it approximates and where its outside is.
struct ShapeCase {
    MeshShape shape;
    /// Volume of the smooth solid; the low-poly mesh lies inside it and comes close.
    float smoothVolume;
    /// Smallest part of that volume the mesh must fill.
    float minFill;
    /// Half the size of the box the shape fills exactly.
    Vec3 halfExtents;
    /// The point of the shape's core nearest to `p`: faces point away from it.
    Vec3 (*core)(const Vec3& p);
};

Vec3 Centre(const Vec3&) {
    return Vec3(0.0f);
}
Vec3 VerticalSegment(const Vec3& p) {
    return Vec3(0.0f, std::clamp(p.y, -0.5f, 0.5f), 0.0f);
}
Vec3 TorusRing(const Vec3& p) {
    const Vec3 flat(p.x, 0.0f, p.z);
    return glm::length(flat) > 0.0f ? glm::normalize(flat) * 0.35f : Vec3(0.35f, 0.0f, 0.0f);
}

const ShapeCase kShapes[] = {
    {MeshShape::HexPrism, 1.5f * std::sqrt(3.0f), 0.999f, Vec3(1.0f, 0.5f, std::sqrt(3.0f) / 2),
     Centre},
    {MeshShape::Box, 1.0f, 0.999f, Vec3(0.5f), Centre},
    {MeshShape::Capsule, kPi * 0.25f * 1.0f + 4.0f / 3.0f * kPi * 0.125f, 0.85f,
     Vec3(0.5f, 1.0f, 0.5f), VerticalSegment},
    {MeshShape::Icosphere, 4.0f / 3.0f * kPi * 0.125f, 0.85f, Vec3(0.5f), Centre},
    {MeshShape::Cylinder, kPi * 0.25f, 0.95f, Vec3(0.5f), Centre},
    {MeshShape::Cone, kPi * 0.25f / 3.0f, 0.95f, Vec3(0.5f), Centre},
    {MeshShape::Torus, 2.0f * kPi* kPi * 0.35f * 0.15f * 0.15f, 0.85f, Vec3(0.5f, 0.15f, 0.5f),
     TorusRing},
};

void PrintTo(const ShapeCase& shape, std::ostream* out) {
    *out << platform::EnumName(shape.shape);
}

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

/// Positions rounded so that the corners two faces share compare equal.
using PointKey = std::tuple<long, long, long>;
PointKey Key(const Vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

TEST_P(MeshShapes, IsClosedAndConsistentlyWound) {
    const MeshData mesh = platform::BuildMesh(GetParam().shape);
    ASSERT_GT(mesh.TriangleCount(), 0u);
    ASSERT_EQ(mesh.vertices.size() % 3, 0u);
    // In a closed surface wound one way, each edge a->b is used once, and b->a once by the
    // neighbouring face.
    std::map<std::pair<PointKey, PointKey>, int> edges;
    for (std::size_t t = 0; t < mesh.vertices.size(); t += 3)
        for (int i = 0; i < 3; ++i)
            ++edges[{Key(mesh.vertices[t + i].position),
                     Key(mesh.vertices[t + (i + 1) % 3].position)}];
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << "edge used " << count << " times in one direction";
        const auto reverse = edges.find({edge.second, edge.first});
        EXPECT_TRUE(reverse != edges.end() && reverse->second == 1) << "edge without a neighbour";
    }
}

TEST_P(MeshShapes, FacesAreFlatAndPointOutward) {
    const ShapeCase& shape = GetParam();
    const MeshData mesh = platform::BuildMesh(shape.shape);
    for (std::size_t t = 0; t < mesh.vertices.size(); t += 3) {
        const Vec3 a = mesh.vertices[t].position, b = mesh.vertices[t + 1].position,
                   c = mesh.vertices[t + 2].position;
        const Vec3 winding = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(winding), 1e-6f) << "degenerate triangle " << t / 3;
        const Vec3 faceNormal = glm::normalize(winding);
        const Vec3 centroid = (a + b + c) / 3.0f;
        for (int i = 0; i < 3; ++i) {
            const Vec3& normal = mesh.vertices[t + i].normal;
            EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
            EXPECT_GT(glm::dot(normal, faceNormal), 0.9999f)
                << "corner normal differs from the face, triangle " << t / 3;
        }
        EXPECT_GT(glm::dot(faceNormal, centroid - shape.core(centroid)), 0.0f)
            << "triangle " << t / 3 << " faces inward";
    }
}

TEST_P(MeshShapes, FillsItsDocumentedVolumeAndBounds) {
    const ShapeCase& shape = GetParam();
    const MeshData mesh = platform::BuildMesh(shape.shape);
    float volume = 0.0f;
    Vec3 low(1e9f), high(-1e9f);
    for (std::size_t t = 0; t < mesh.vertices.size(); t += 3) {
        const Vec3 a = mesh.vertices[t].position, b = mesh.vertices[t + 1].position,
                   c = mesh.vertices[t + 2].position;
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
        for (const Vec3& p : {a, b, c}) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    EXPECT_LE(volume, shape.smoothVolume * 1.0001f);
    EXPECT_GE(volume, shape.smoothVolume * shape.minFill);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(high[axis], shape.halfExtents[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(low[axis], -shape.halfExtents[axis], 1e-4f) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, MeshShapes, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& shapeInfo) {
                             return platform::EnumName(shapeInfo.param.shape);
                         });

TEST(MeshBuilders, RejectShapesThatCannotCloseWithAClearMessage) {
    EXPECT_THROW(
        {
            try {
                platform::BuildPrism(2, 1.0f, 1.0f);
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "mesh prism sides must be at least 3, got 2");
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_THROW(platform::BuildCapsule(0.5f, 0.5f, 8, 2), std::invalid_argument);
    EXPECT_THROW(platform::BuildTorus(0.2f, 0.3f, 8, 8), std::invalid_argument);
}

}  // namespace
