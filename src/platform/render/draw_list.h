// What one frame draws, read from the scene: the view, the light and every shape's instances.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/graphics/meshes.h"
#include "platform/render/shadow_fit.h"

namespace platform {

class Animator;
class Camera;
class GameObject;
class Scene;

/// One drawn copy of a shape: its placement in the world and its colour.
struct InstanceData {
    /// Shape space to world space.
    Mat4 model{1.0f};
    /// Surface colour.
    Color color{1.0f};
};

/// Radius of a sphere around `instance`'s origin that holds its copy of `shape`.
float InstanceRadius(const InstanceData& instance, MeshShape shape);

/// The view of the frame, from the first active camera.
struct ViewData {
    /// World to view space.
    Mat4 view{1.0f};
    /// View to clip space.
    Mat4 projection{1.0f};
    /// The camera's position in the world.
    Vec3 position{0.0f};
    /// Background of the frame.
    Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
};

/// The light of the frame.
struct LightData {
    /// Direction the light travels in (from the light towards the scene), unit length.
    Vec3 direction = glm::normalize(Vec3(-0.4f, -1.0f, 0.55f));
    /// Direct light, colour times intensity.
    Vec3 color{1.0f, 0.96f, 0.88f};
    /// Light reaching every face.
    Vec3 ambient{0.38f, 0.42f, 0.50f};
    /// Whether the light casts shadows.
    bool shadows = true;
};

/// The six planes of a view volume, for telling what lies outside it.
class ViewVolume {
public:
    /// The volume that `viewProjection` (world to clip space) maps into the clip cube.
    explicit ViewVolume(const Mat4& viewProjection = Mat4(1.0f));
    /// Whether any of the sphere at `centre` of `radius` may lie inside.
    bool Touches(const Vec3& centre, float radius) const;

private:
    std::array<Vec4, 6> planes_;
};

/// The shapes, particles, view and light of one frame, gathered from a scene by walking it once
/// for the camera, light and animators and once for what is drawn. Shapes the camera cannot
/// see are left out of the view, and shapes outside the shadow volume out of the shadow map.
/// Storage is kept from frame to frame, so a scene that does not grow is gathered without
/// allocating.
class DrawList {
public:
    /// Light used when the scene has no active DirectionalLight.
    LightData defaultLight;

    /// Replaces the contents by what `scene` shows now; with `shadows`, also fits the shadow
    /// map (when the light casts shadows) and lists what casts into it.
    void Gather(const Scene& scene, const ShadowFitSettings* shadows = nullptr);

    /// Whether the scene has an active camera (without one nothing is drawn).
    bool HasCamera() const { return hasCamera_; }
    /// The camera's view (when HasCamera).
    const ViewData& View() const { return view_; }
    /// The scene's light, or the default one.
    const LightData& Light() const { return light_; }
    /// Whether the frame has a shadow map to draw.
    bool HasShadows() const { return hasShadows_; }
    /// The shadow map's view-projection, world to clip space (when HasShadows).
    const Mat4& ShadowMatrix() const { return shadowMatrix_; }

    /// Instances of `shape` the camera may see.
    std::span<const InstanceData> Visible(MeshShape shape) const { return visible_[Index(shape)]; }
    /// Instances of `shape` that cast shadows inside the shadow volume.
    std::span<const InstanceData> Casters(MeshShape shape) const { return casters_[Index(shape)]; }
    /// One icosphere per live particle, already shrunk and coloured for its age.
    std::span<const InstanceData> Particles() const { return particles_; }
    /// Shapes and particles the camera may see.
    std::size_t InstanceCount() const;
    /// Shapes left out of the view because the camera cannot see them.
    std::size_t CulledCount() const { return culled_; }

private:
    static std::size_t Index(MeshShape shape) { return static_cast<std::size_t>(shape); }
    void FindViewAndPoses(const GameObject& object);
    void Collect(const GameObject& object, const Mat4& parentDraw, bool posed);
    /// Sets `pose` to what the animators draw on top of `object`'s placement; false when none.
    bool PoseOf(const GameObject& object, Mat4& pose) const;

    bool hasCamera_ = false;
    bool hasLight_ = false;
    bool hasShadows_ = false;
    ViewData view_;
    LightData light_;
    Mat4 shadowMatrix_{1.0f};
    ViewVolume viewVolume_;
    ViewVolume shadowVolume_;
    std::size_t culled_ = 0;
    std::vector<const Animator*> animators_;
    std::array<std::vector<InstanceData>, kMeshShapeCount> visible_;
    std::array<std::vector<InstanceData>, kMeshShapeCount> casters_;
    std::vector<InstanceData> particles_;
};

}  // namespace platform
