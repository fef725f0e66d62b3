// Templates: object trees kept outside every scene, and the copying that brings them (or live
// objects) into a scene with their internal references pointing into the copy.
#pragma once

#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace platform {

/// An object tree that lives outside every scene and is never active: the thing copies are made
/// from. Scene files define templates, template files hold one each, and components keep them in
/// `Template*` fields to create copies while the game runs.
class Template final : public Object {
    PLATFORM_CLASS(Template, void)
public:
    /// An empty template whose root object is named `rootName`; build it through Root().
    explicit Template(std::string rootName = "Template");
    /// A template holding a copy of the tree of `original` (a live object or a template root).
    explicit Template(const GameObject& original);
    ~Template() override;

    /// The root of the tree.
    GameObject& Root() { return *root_; }
    /// The root of the tree.
    const GameObject& Root() const { return *root_; }

private:
    std::unique_ptr<GameObject> root_;
};

/// Copies the tree of `original` into `target`, an empty object outside every scene (a template
/// root, or a child inside a template tree): names, tags, active flags, local placements and
/// components with every declared field. References into the original tree are pointed at the
/// copy; references elsewhere are kept. Throws std::logic_error when `target` is not empty, is in
/// a scene or lies inside `original`, or a component's class cannot be created.
void CopyTree(const GameObject& original, GameObject& target);

/// Copies `original` into a scene at the world `position` and `rotation`, as the last child of
/// `parent`, or as a root of the current engine's scene when `parent` is null. The copy's
/// components are created and enabled at once when it is active; their start-up step runs before
/// its first frame.
GameObject& Instantiate(const Template& original, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
/// Copies `original` as above, keeping the template root's local placement.
GameObject& Instantiate(const Template& original, GameObject* parent = nullptr);
/// Copies the live object `original` with its subtree into its own scene (the current engine's
/// when it has none), at the world `position` and `rotation`, under `parent` or as a root.
GameObject& Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
/// Copies the live object `original` as above, keeping its local placement.
GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);

}  // namespace platform
