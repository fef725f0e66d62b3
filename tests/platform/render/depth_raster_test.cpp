// Drawing depths on the CPU: the texels a depth pass would cover, with its depths, culling and
// clipping.
#include "platform/render/depth_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

namespace {

using platform::DepthRaster;
using platform::Mat4;
using platform::TexelRect;
using platform::Vec3;

/// A 4 x 4 rectangle of texels from (10, 20): the corners below are in texels of the whole map.
const TexelRect kRect{10, 20, 14, 24};

/// Depth at texel (x, y) of the whole map; 1 where nothing was drawn.
float DepthAt(const DepthRaster& raster, int x, int y) {
    const TexelRect& rect = raster.Rect();
    return raster.Depths()[static_cast<std::size_t>((y - rect.y0) * rect.Width() + (x - rect.x0))];
}

/// The rectangle's texels bottom row first, '#' where something was drawn.
std::string Coverage(const DepthRaster& raster) {
    std::string rows;
    for (int y = kRect.y0; y < kRect.y1; ++y) {
        for (int x = kRect.x0; x < kRect.x1; ++x) rows += DepthAt(raster, x, y) < 1.0f ? '#' : '.';
        rows += '/';
    }
    return rows;
}

struct TriangleCase {
    const char* name;
    std::array<Vec3, 3> corners;
    const char* coverage;
};

class DepthRasterTriangle : public testing::TestWithParam<TriangleCase> {};

TEST_P(DepthRasterTriangle, CoversTheTexelsWhoseCentresItHolds) {
    DepthRaster raster;
    raster.Clear(kRect);
    const std::array<std::uint16_t, 3> triangle{0, 1, 2};
    raster.DrawBackFaces(Mat4(1.0f), GetParam().corners, triangle);
    EXPECT_EQ(Coverage(raster), GetParam().coverage);
}

// Back faces turn clockwise as the light sees them (x right, y up).
INSTANTIATE_TEST_SUITE_P(
    Shapes, DepthRasterTriangle,
    testing::Values(TriangleCase{"BackFaceHalfOfTheRectangle",
                                 {Vec3(10, 20, 0.5f), Vec3(10, 24, 0.5f), Vec3(14, 20, 0.5f)},
                                 "####/###./##../#.../"},
                    TriangleCase{"FrontFaceIsCulled",
                                 {Vec3(10, 20, 0.5f), Vec3(14, 20, 0.5f), Vec3(10, 24, 0.5f)},
                                 "..../..../..../..../"},
                    TriangleCase{"EdgeOnFaceCoversNothing",
                                 {Vec3(10, 20, 0.5f), Vec3(12, 22, 0.5f), Vec3(14, 24, 0.5f)},
                                 "..../..../..../..../"},
                    TriangleCase{"ReachingBeyondTheRectangleIsCutAtItsEdges",
                                 {Vec3(0, 0, 0.5f), Vec3(0, 100, 0.5f), Vec3(100, 0, 0.5f)},
                                 "####/####/####/####/"},
                    TriangleCase{
                        "ThinnerThanATexelBetweenCentresCoversNone",
                        {Vec3(11.6f, 20, 0.5f), Vec3(11.6f, 24, 0.5f), Vec3(11.9f, 20, 0.5f)},
                        "..../..../..../..../"},
                    TriangleCase{"PastTheFarPlaneIsClipped",
                                 {Vec3(10, 20, 1.5f), Vec3(10, 24, 1.5f), Vec3(14, 20, 1.5f)},
                                 "..../..../..../..../"},
                    TriangleCase{"BeforeTheNearPlaneIsClipped",
                                 {Vec3(10, 20, -0.5f), Vec3(10, 24, -0.5f), Vec3(14, 20, -0.5f)},
                                 "..../..../..../..../"},
                    TriangleCase{"CrossingTheNearPlaneKeepsTheFarPart",
                                 {Vec3(10, 20, -0.5f), Vec3(10, 24, -0.5f), Vec3(14, 20, 1.5f)},
                                 ".##./.##./.#../..../"}),
    [](const testing::TestParamInfo<TriangleCase>& test) { return std::string(test.param.name); });

TEST(DepthRaster, TwoTrianglesOfAQuadLeaveNoTexelBetweenThem) {
    DepthRaster raster;
    raster.Clear(kRect);
    // A slanted quad over the whole rectangle; the diagonal the two triangles share runs
    // through the centres of the texels from (10, 20) to (13, 23).
    const std::array corners{Vec3(10, 20, 0.4f), Vec3(10.2f, 23.6f, 0.4f), Vec3(14, 24, 0.4f),
                             Vec3(13.7f, 20.3f, 0.4f)};
    const std::array<std::uint16_t, 6> triangles{0, 1, 2, 0, 2, 3};
    raster.DrawBackFaces(Mat4(1.0f), corners, triangles);
    EXPECT_EQ(Coverage(raster), "####/####/####/####/");
}

TEST(DepthRaster, KeepsTheNearestDepthInterpolatedAcrossTheFace) {
    DepthRaster raster;
    raster.Clear(kRect);
    // A slope whose depth rises by 0.1 a texel along x, under a flat face half covering it.
    const std::array corners{Vec3(10, 20, 0.0f), Vec3(10, 24, 0.0f),  Vec3(14, 24, 0.4f),
                             Vec3(14, 20, 0.4f), Vec3(10, 20, 0.25f), Vec3(10, 24, 0.25f),
                             Vec3(14, 20, 0.25f)};
    const std::array<std::uint16_t, 9> triangles{0, 1, 2, 0, 2, 3, 4, 5, 6};
    raster.DrawBackFaces(Mat4(1.0f), corners, triangles);
    // The flat face reaches only the first texel of the top row, where the slope is nearer.
    for (int x = kRect.x0; x < kRect.x1; ++x)
        EXPECT_NEAR(DepthAt(raster, x, 23), 0.1f * static_cast<float>(x - kRect.x0) + 0.05f, 1e-6f)
            << "texel " << x << " of the top row";
    EXPECT_NEAR(DepthAt(raster, 13, 20), 0.25f, 1e-6f) << "the flat face is nearer here";
    EXPECT_NEAR(DepthAt(raster, 10, 20), 0.05f, 1e-6f) << "the slope is nearer here";
}

TEST(DepthRaster, DrawsCornersThroughTheMatrixAndClearsToFar) {
    DepthRaster raster;
    raster.Clear(kRect);
    // A unit triangle taken to the rectangle by the matrix: scaled by 4, moved to (10, 20).
    const Mat4 toMap =
        glm::translate(Mat4(1.0f), Vec3(10, 20, 0.5f)) * glm::scale(Mat4(1.0f), Vec3(4, 4, 1));
    const std::array corners{Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0)};
    const std::array<std::uint16_t, 3> triangle{0, 1, 2};
    raster.DrawBackFaces(toMap, corners, triangle);
    EXPECT_EQ(Coverage(raster), "####/###./##../#.../");
    EXPECT_FLOAT_EQ(DepthAt(raster, 10, 20), 0.5f);

    raster.Clear(TexelRect{0, 0, 2, 3});
    EXPECT_EQ(raster.Depths().size(), 6u);
    for (const float depth : raster.Depths()) EXPECT_EQ(depth, 1.0f);
    raster.Clear(TexelRect{5, 5, 5, 9});
    EXPECT_TRUE(raster.Depths().empty()) << "a rectangle of no width holds no texels";
}

}  // namespace
