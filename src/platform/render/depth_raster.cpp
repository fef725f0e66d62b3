#include "platform/render/depth_raster.h"

#include <algorithm>
#include <cmath>

namespace platform {

void DepthRaster::Clear(const TexelRect& rect) {
    rect_ = rect;
    depths_.assign(rect.Empty() ? 0 : static_cast<std::size_t>(rect.Width()) * rect.Height(), 1.0f);
}

void DepthRaster::DrawBackFaces(const Mat4& toMap, std::span<const Vec3> corners,
                                std::span<const std::uint16_t> triangles) {
    projected_.resize(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec4 at = toMap * Vec4(corners[i], 1.0f);
        projected_[i] = Vec3(at) / at.w;
    }
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        DrawTriangle(projected_[triangles[i]], projected_[triangles[i + 1]],
                     projected_[triangles[i + 2]]);
}

void DepthRaster::DrawTriangle(const Vec3 a, const Vec3 b, const Vec3 c) {
    // Twice the signed area: front faces turn counter-clockwise, and only back faces are drawn
    // (a lit face then never meets its own depth); a face seen edge-on covers nothing.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(area < 0.0f)) return;
    // The texels whose centres (x + 0.5, y + 0.5) lie in the triangle's bounds and the rectangle.
    const auto first = [](float low, int limit) {
        return std::max(limit, static_cast<int>(std::ceil(low - 0.5f)));
    };
    const auto last = [](float high, int limit) {
        return std::min(limit - 1, static_cast<int>(std::floor(high - 0.5f)));
    };
    const int xLow = first(std::min({a.x, b.x, c.x}), rect_.x0);
    const int xHigh = last(std::max({a.x, b.x, c.x}), rect_.x1);
    const int yLow = first(std::min({a.y, b.y, c.y}), rect_.y0);
    const int yHigh = last(std::max({a.y, b.y, c.y}), rect_.y1);
    const float inverseArea = 1.0f / area;
    // Each corner's weight at a texel centre is the area facing it, negative inside a clockwise
    // triangle: a part that stays the same along a row, less a step per texel along it.
    const float stepA = c.y - b.y, stepB = a.y - c.y, stepC = b.y - a.y;
    for (int y = yLow; y <= yHigh; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        const float rowA = (c.x - b.x) * (py - b.y), rowB = (a.x - c.x) * (py - c.y),
                    rowC = (b.x - a.x) * (py - a.y);
        float* row = depths_.data() + static_cast<std::size_t>(y - rect_.y0) * rect_.Width();
        // No branch inside the row, so that the compiler takes several texels at a time.
        for (int x = xLow; x <= xHigh; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float wa = rowA - stepA * (px - b.x);
            const float wb = rowB - stepB * (px - c.x);
            const float wc = rowC - stepC * (px - a.x);
            const float depth = (wa * a.z + wb * b.z + wc * c.z) * inverseArea;
            // Texels on an edge belong to both triangles that share it, so no texel between
            // them is left out.
            const bool covered =
                (wa <= 0.0f) & (wb <= 0.0f) & (wc <= 0.0f) & (depth >= 0.0f) & (depth <= 1.0f);
            // No texel is deeper than 1, so the far depth leaves it as it is.
            float& texel = row[x - rect_.x0];
            texel = std::min(texel, covered ? depth : 1.0f);
        }
    }
}

}  // namespace platform
