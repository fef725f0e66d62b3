#include "platform/render/shadow_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/draw_list.h"

namespace platform {

Mat4 FitShadowVolume(const ViewData& view, const Vec3& lightDirection,
                     const ShadowFitSettings& settings) {
    const Mat4 inverseViewProjection = glm::inverse(view.projection * view.view);
    auto unproject = [&](float x, float y, float z) {
        const Vec4 point = inverseViewProjection * Vec4(x, y, z, 1.0f);
        return Vec3(point) / point.w;
    };

    // Where the four edge rays of the view meet the floor (or give up, at the far limit), and
    // the same points lifted to the height that must still be covered.
    std::array<Vec3, 12> points;
    std::size_t count = 0;
    for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
        const Vec3 nearPoint = unproject(corner.x, corner.y, -1.0f);
        const Vec3 farPoint = unproject(corner.x, corner.y, 1.0f);
        const Vec3 ray = farPoint - nearPoint;
        const float length = glm::length(ray);
        const Vec3 direction = ray / length;
        float reach = std::min(length, settings.maxDistance);
        if (direction.y < -1e-4f)
            reach = std::clamp((settings.groundHeight - nearPoint.y) / direction.y, 0.0f, reach);
        Vec3 ground = nearPoint + direction * reach;
        ground.y = std::max(ground.y, settings.groundHeight);
        points[count++] = ground;
        points[count++] = Vec3(ground.x, settings.groundHeight, ground.z);
        points[count++] = Vec3(ground.x, settings.groundHeight + settings.casterHeight, ground.z);
    }

    // The light's axes through the world origin: a world point keeps its light-space place
    // however the camera moves, which is what snapping to texels needs.
    const Vec3 light = glm::normalize(lightDirection);
    const Vec3 up = std::abs(light.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 lightView = glm::lookAt(-light, Vec3(0.0f), up);

    Vec3 low(1e30f), high(-1e30f);
    for (const Vec3& point : points) {
        const Vec3 inLight = Vec3(lightView * Vec4(point, 1.0f));
        low = glm::min(low, inLight);
        high = glm::max(high, inLight);
    }
    // Snap the sides to whole texels of a size that only changes in steps, so that moving the
    // camera slides the map by whole texels instead of resampling every shadow edge.
    const float mapSize = static_cast<float>(std::max(settings.mapSize, 1));
    const float side = std::ceil(std::max(high.x - low.x, high.y - low.y) + 1.0f);
    const float texel = side / mapSize;
    const float left = std::floor(low.x / texel) * texel;
    const float bottom = std::floor(low.y / texel) * texel;
    // The light looks down its -Z axis: nearer the light means larger z.
    const Mat4 projection = glm::ortho(left, left + side, bottom, bottom + side,
                                       -high.z - settings.depthMargin, -low.z + 1.0f);
    return projection * lightView;
}

}  // namespace platform
