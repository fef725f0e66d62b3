/*
 * Turns a scene into the flat instance lists of one frame, in two walks over the object tree. The
 * first finds the camera, the light and the animators, which may sit anywhere, so it has to finish
 * before anything is placed or culled. Gather then builds the view volume and, if wanted, the
 * shadow volume. The second walk carries each parent's drawn matrix down, applies the poses and
 * sorts instances into the visible and caster lists.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/directional_light.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_effect.h"
#include "platform/scene/scene.h"

namespace platform {

namespace {

Mat4 LocalMatrix(const GameObject& object) {
    // Read from the right: scale, then rotate, then move, so the position is not scaled or turned
    // by the object's own values.
    return glm::translate(Mat4(1.0f), object.LocalPosition()) *
           glm::mat4_cast(object.LocalRotation()) * glm::scale(Mat4(1.0f), object.LocalScale());
}

bool Live(const Component& component) {
    return component.IsAlive() && component.Enabled();
}

}  // namespace

float InstanceRadius(const InstanceData& instance, MeshShape shape) {
    const Mat4& model = instance.model;
    // The columns' lengths are the scales along the shape's axes, and the largest one counts:
    // scales of 1, 3 and 2 give three times the shape's radius.
    return BoundingRadius(shape) *
           std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                     glm::length(Vec3(model[2]))});
}

ViewVolume::ViewVolume(const Mat4& viewProjection) {
    // Each face of the clip cube pulled back into the world: row 3 plus or minus rows 0 to 2.
    const auto row = [&](int i) {
        // glm stores columns, so a row takes element i of each of the four.
        return Vec4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i],
                    viewProjection[3][i]);
    };
    for (int axis = 0; axis < 3; ++axis) {
        // A point is inside when -w <= x <= w, that is w + x >= 0 and w - x >= 0, and likewise for
        // y and z; each sum is one plane facing inwards.
        planes_[static_cast<std::size_t>(2 * axis)] = row(3) + row(axis);
        planes_[static_cast<std::size_t>(2 * axis + 1)] = row(3) - row(axis);
    }
    // With unit normals the plane equation gives a distance in world units, which Touches can
    // compare with a radius.
    for (Vec4& plane : planes_) plane /= glm::length(Vec3(plane));
}

bool ViewVolume::Touches(const Vec3& centre, float radius) const {
    // A centre 2 behind a plane with radius 1 is out; one 0.5 behind still reaches in. A sphere
    // near a corner can pass although it lies outside, which costs a draw but loses nothing
    // visible.
    for (const Vec4& plane : planes_)
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return false;
    return true;
}

std::size_t DrawList::InstanceCount() const {
    std::size_t count = particles_.size();
    for (const auto& list : visible_) count += list.size();
    return count;
}

void DrawList::Gather(const Scene& scene, const ShadowFitSettings* shadows) {
    hasCamera_ = false;
    hasLight_ = false;
    hasShadows_ = false;
    culled_ = 0;
    light_ = defaultLight;
    animators_.clear();
    for (auto& list : visible_) list.clear();
    for (auto& list : casters_) list.clear();
    particles_.clear();

    for (const auto& root : scene.Roots()) FindViewAndPoses(*root);
    // The lists were cleared above, so a frame without a camera stays empty.
    if (!hasCamera_) return;
    viewVolume_ = ViewVolume(view_.projection * view_.view);
    hasShadows_ = shadows && light_.shadows;
    if (hasShadows_) {
        shadowMatrix_ = FitShadowVolume(view_, light_.direction, *shadows);
        shadowVolume_ = ViewVolume(shadowMatrix_);
    }
    for (const auto& root : scene.Roots()) Collect(*root, Mat4(1.0f), false);
}

// Visits parents before children and components in order; the first live camera and the first live
// light win. An inactive object hides its whole subtree.
void DrawList::FindViewAndPoses(const GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    for (const auto& component : object.Components()) {
        if (!Live(*component)) continue;
        const ClassInfo& type = component->GetClass();
        // Animators are matched by exact class, cameras through IsA, so a class derived from
        // Camera also serves as the view.
        if (&type == &Animator::StaticClass()) {
            animators_.push_back(static_cast<const Animator*>(component.get()));
        } else if (!hasCamera_ && type.IsA(Camera::StaticClass())) {
            const auto& camera = static_cast<const Camera&>(*component);
            hasCamera_ = true;
            view_.view = camera.ViewMatrix();
            view_.projection = camera.ProjectionMatrix();
            view_.position = object.Position();
            view_.clearColor = camera.clearColor;
        } else if (!hasLight_ && &type == &DirectionalLight::StaticClass()) {
            const auto& light = static_cast<const DirectionalLight&>(*component);
            hasLight_ = true;
            light_.direction = glm::normalize(object.Forward());
            light_.color = Vec3(light.color) * light.intensity;
            light_.ambient = Vec3(light.ambient);
            light_.shadows = light.shadows;
        }
    }
    for (const auto& child : object.Children()) FindViewAndPoses(*child);
}

// Poses multiply in the order the animators were found, and an animator that both sits on the
// object and swings it adds its body pose first. `pose` is left untouched when the result is
// false.
bool DrawList::PoseOf(const GameObject& object, Mat4& pose) const {
    bool found = false;
    for (const Animator* animator : animators_) {
        if (&animator->Owner() == &object) {
            pose = found ? pose * animator->BodyPose() : animator->BodyPose();
            found = true;
        }
        if (animator->swingTarget.Get() == &object) {
            pose = found ? pose * animator->SwingPose() : animator->SwingPose();
            found = true;
        }
    }
    return found;
}

void DrawList::Collect(const GameObject& object, const Mat4& parentDraw, bool posed) {
    if (!object.ActiveInHierarchy()) return;
    // Objects under an animated one are drawn from their parent's drawn placement; the rest
    // use their own cached world matrix.
    Mat4 pose(1.0f);
    const bool ownPose = !animators_.empty() && PoseOf(object, pose);
    posed = posed || ownPose;
    // The cached world matrix knows nothing of poses, so once an ancestor is posed the placement
    // is rebuilt from the parent's drawn matrix.
    Mat4 draw = posed ? parentDraw * LocalMatrix(object) : object.WorldMatrix();
    // Multiplied on the right, the pose acts in the object's own space; children inherit it
    // through `draw`.
    if (ownPose) draw *= pose;

    for (const auto& component : object.Components()) {
        if (!Live(*component)) continue;
        const ClassInfo& type = component->GetClass();
        if (&type == &MeshRenderer::StaticClass()) {
            const auto& renderer = static_cast<const MeshRenderer&>(*component);
            if (!renderer.HasValidMesh()) continue;
            const InstanceData instance{draw * renderer.LocalMatrix(), renderer.color};
            const Vec3 centre(instance.model[3]);
            const float radius = InstanceRadius(instance, renderer.mesh);
            if (viewVolume_.Touches(centre, radius))
                visible_[Index(renderer.mesh)].push_back(instance);
            else
                ++culled_;
            // Tested apart from the view, since a shape outside the picture can still throw its
            // shadow into it.
            if (hasShadows_ && renderer.castShadows && shadowVolume_.Touches(centre, radius))
                casters_[Index(renderer.mesh)].push_back(instance);
        } else if (&type == &ParticleEffect::StaticClass()) {
            const auto& effect = static_cast<const ParticleEffect&>(*component);
            for (const Particle& particle : effect.Alive()) {
                const float life = effect.LifeFraction(particle);
                // Shrinks to nothing over the particle's life: size 0.2 at life 0.25 gives 0.15.
                const float diameter = effect.size * (1.0f - life);
                // The particle's position is used as a world position; the owner's `draw` matrix
                // plays no part.
                Mat4 model = glm::translate(Mat4(1.0f), particle.position);
                model = glm::scale(model, Vec3(diameter));  // the icosphere's diameter is 1
                particles_.push_back({model, glm::mix(effect.color, effect.endColor, life)});
            }
        }
    }
    for (const auto& child : object.Children()) Collect(*child, draw, posed);
}

}  // namespace platform
