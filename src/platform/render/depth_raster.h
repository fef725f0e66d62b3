// Depths along the light drawn on the CPU, into a rectangle of a shadow map's texels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace platform {

/// A rectangle of shadow-map texels, from (x0, y0) up to but not including (x1, y1).
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

/// The nearest depth of the triangles drawn into each texel of a rectangle, as a GPU's depth pass
/// would leave them: a texel takes a triangle whose inside holds its centre, and depths outside
/// [0, 1] are clipped. A frame's few moving shadow casters are drawn here instead of into a map
/// on the GPU: a software rasteriser that samples a texture drawn into in the same frame waits
/// until every frame queued before it is rasterised, while a texture uploaded from the CPU is
/// read without waiting.
class DepthRaster {
public:
    /// Empties the raster to cover `rect`: every texel as far as can be (1).
    void Clear(const TexelRect& rect);
    /// Draws the triangles of `corners` (three indices each) whose back faces the light sees, as
    /// a depth pass that culls front faces does. `toMap` takes a corner to the map: x and y in
    /// texels, z the depth.
    void DrawBackFaces(const Mat4& toMap, std::span<const Vec3> corners,
                       std::span<const std::uint16_t> triangles);

    /// The rectangle it covers.
    const TexelRect& Rect() const { return rect_; }
    /// Its depths, row by row from the bottom row of `Rect()`.
    std::span<const float> Depths() const { return depths_; }

private:
    /// Corners by value: the compiler then knows that drawing does not change them.
    void DrawTriangle(Vec3 a, Vec3 b, Vec3 c);

    TexelRect rect_;
    std::vector<float> depths_;
    /// The corners of the shape being drawn, in the map; kept between shapes.
    std::vector<Vec3> projected_;
};

}  // namespace platform
