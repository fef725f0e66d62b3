// Scene objects: name, tag, active flags, placement in the hierarchy and the components on them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace platform {

class Component;
class GameObject;
class Scene;

/// Something that follows an object's world placement and wants to hear when it changes, so it
/// need not compare the placement itself every frame. Told once each time the placement stops
/// being the one last read through WorldMatrix: the object's own position, rotation, scale or
/// parent changed, or an ancestor's did. Watchers form a list through the objects they watch,
/// so watching allocates nothing.
class TransformWatcher {
public:
    virtual ~TransformWatcher() = default;
    /// The watched object's world placement changed since it was last read.
    virtual void TransformChanged() = 0;

private:
    friend class GameObject;
    TransformWatcher* nextWatcher_ = nullptr;
};

/// One object of a scene. Owns its components and its children.
class GameObject final : public Object {
    PLATFORM_CLASS(GameObject, void)
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // Identity -----------------------------------------------------------------------------------

    const std::string& Name() const { return name_; }
    void Name(std::string value) { name_ = std::move(value); }
    const std::string& Tag() const { return tag_; }
    void Tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// The scene the object lives in; null for template trees.
    Scene* GetScene() const { return scene_; }
    /// Path from the root, names joined by '/', for messages.
    std::string Path() const;

    // Activity -----------------------------------------------------------------------------------

    /// The object's own switch.
    bool ActiveSelf() const { return activeSelf_; }
    /// True when the object and every ancestor are switched on (and it lives in a scene).
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object on or off; components hear enable and disable, and on the first
    /// activation their creation step.
    void SetActive(bool active);

    // Hierarchy ----------------------------------------------------------------------------------

    GameObject* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    GameObject* Child(std::size_t index) const;
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
    /// The first child with this name, or null.
    GameObject* FindChild(std::string_view childName) const;
    /// Moves the object under `parent` (null: the scene root), last among its siblings. With
    /// `keepWorld` the world placement stays as it was.
    void SetParent(GameObject* parent, bool keepWorld = true);
    /// Creates a child object at the end of the children.
    GameObject& CreateChild(std::string childName);

    // Transform ----------------------------------------------------------------------------------

    const Vec3& LocalPosition() const { return localPosition_; }
    void LocalPosition(const Vec3& value);
    const Quat& LocalRotation() const { return localRotation_; }
    void LocalRotation(const Quat& value);
    const Vec3& LocalScale() const { return localScale_; }
    void LocalScale(const Vec3& value);

    /// World position.
    Vec3 Position() const;
    void Position(const Vec3& value);
    /// World rotation.
    Quat Rotation() const;
    void Rotation(const Quat& value);
    /// World scale, ignoring rotation and shear.
    Vec3 LossyScale() const;
    /// World placement as a matrix.
    const Mat4& WorldMatrix() const;
    /// The local +Z axis in world space.
    Vec3 Forward() const { return Rotation() * kForward; }
    /// The local +X axis in world space.
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    /// Sets position and rotation at once.
    void SetPositionAndRotation(const Vec3& position, const Quat& rotation);
    /// Starts telling `watcher` about changes of the world placement; it must not be watching
    /// another object. The next change is told after the placement is read once.
    void Watch(TransformWatcher& watcher);
    /// Stops telling `watcher`; does nothing when it is not watching this object.
    void Unwatch(TransformWatcher& watcher);

    // Components ---------------------------------------------------------------------------------

    /// Adds a component of type `T` constructed with `args`.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    /// Adds a component created elsewhere (the scene loader, template copies).
    Component& AddComponent(std::unique_ptr<Component> component);
    /// The first component of type `T` (or derived), or null.
    template <typename T>
    T* GetComponent() const;
    /// The first component of type `T` on this object or a descendant, depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    friend class Engine;

    void MarkWorldDirty();
    void RefreshActive(bool parentActive);
    void AttachTo(Scene* scene);
    void MarkDestroyed();
    /// Gives the object a place after every object placed before: it was just appended to its
    /// siblings (or the roots), so among them the places keep the sibling order.
    void TakeLastPlace();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool everActivated_ = false;
    bool destroyed_ = false;
    bool dontDestroyOnLoad_ = false;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    /// Orders the object among its siblings (see TakeLastPlace).
    std::uint64_t place_ = 0;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{0.0f};
    Quat localRotation_ = IdentityQuat();
    Vec3 localScale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable bool worldDirty_ = true;
    /// First of the watchers told when the world placement changes.
    TransformWatcher* watchers_ = nullptr;
};

}  // namespace platform

#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace platform {

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    AddComponent(std::move(component));
    return result;
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_)
        if (component->IsAlive())
            if (T* typed = dynamic_cast<T*>(component.get())) return typed;
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_)
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <typename T>
nlohmann::json FieldTypeOf<Ref<T>>::Write(const void* value) const {
    const T* target = static_cast<const Ref<T>*>(value)->Get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return target->Path();
    else
        return target->Owner().Path();
}

}  // namespace platform
