#include "platform/render/shadow_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/draw_list.h"

namespace platform {

int ShadowMapTexels(const ShadowFitSettings& settings) {
    return settings.mapSize + settings.mapSize / kShadowFitSteps;
}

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
    // The map holds still while the camera moves: its corner snaps to steps of an eighth of
    // the ground it must cover, and it reaches one step further than that ground, so wherever
    // the camera stands within a step the ground stays inside. The standing casters' map is
    // then drawn again only when the camera crosses a step. The side only changes in whole
    // units, and a texel is the same share of it as before the margin was added, so shadows
    // keep their sharpness (the texture has an eighth more texels, see ShadowMapTexels).
    const float side = std::ceil(std::max(high.x - low.x, high.y - low.y) + 1.0f);
    const float step = side / static_cast<float>(kShadowFitSteps);
    const float left = std::floor(low.x / step) * step;
    const float bottom = std::floor(low.y / step) * step;
    const float reach = side + step;
    // Depth snaps to the same steps: the light looks down its -Z axis, so nearer the light
    // means larger z.
    const float depth = std::ceil(high.z - low.z + settings.depthMargin + 1.0f) + step;
    const float nearest = std::floor((-high.z - settings.depthMargin) / step) * step;
    const Mat4 projection =
        glm::ortho(left, left + reach, bottom, bottom + reach, nearest, nearest + depth);
    return projection * lightView;
}

}  // namespace platform
