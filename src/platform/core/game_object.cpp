/*
 * Keeps the tree of scene objects consistent while objects are created, moved, switched and
 * destroyed. Each object is owned by its parent's child list or by the scene's roots, and
 * reparenting hands that ownership over. Scene membership and activity are pushed down the tree,
 * and the engine is told about components on the way. World placement works the other way: setters
 * change local values and mark the subtree dirty, and WorldMatrix rebuilds through the parents on
 * the next read. Structural changes therefore link the object first, then attach it to the scene,
 * and refresh activity last.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine.h"

namespace platform {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// The order must be spelled out: left to themselves, the members would be destroyed in reverse
// declaration order, components_ before children_.
GameObject::~GameObject() {
    // Children first, then components, so a component's destructor may still read its owner.
    children_.clear();
    components_.clear();
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void GameObject::SetActive(bool active) {
    if (destroyed_) return;
    activeSelf_ = active;
    // A root counts as having an active parent as long as it is in a scene; a template tree has
    // none and stays inactive.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool active = parentActive && activeSelf_ && scene_ != nullptr && !destroyed_;
    // Stored before any component is told, so callbacks that ask ActiveInHierarchy see the new
    // state.
    activeInHierarchy_ = active;
    // While the scene is building, only the flags are updated and the engine hears nothing.
    if (scene_ && !scene_->Building()) {
        if (active) everActivated_ = true;
        // Callbacks may add components or children: walk by index and re-read the sizes.
        for (std::size_t i = 0; i < components_.size(); ++i)
            scene_->GetEngine().ComponentLive(*components_[i], components_[i]->enabled_ && active);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(active);
}

void GameObject::AttachTo(Scene* scene) {
    scene_ = scene;
    for (auto& component : components_) {
        // A dead component is unlisted even when there is a scene. UnlistComponent is static, so
        // it also works when the scene is null and no engine can be reached.
        if (scene && component->IsAlive())
            scene->GetEngine().ListComponent(*component);
        else
            Engine::UnlistComponent(*component);
    }
    for (auto& child : children_) child->AttachTo(scene);
}

void GameObject::TakeLastPlace() {
    // One counter serves all objects, so a later place is always greater, whichever parent it is
    // under. The first is 1, leaving 0 for objects never placed.
    static std::uint64_t lastPlace = 0;
    place_ = ++lastPlace;
}

// Only flags the subtree, children before their parent, and frees nothing. Destroyed objects stay
// in children_ until removed, which is why FindChild skips them while Child still counts them.
void GameObject::MarkDestroyed() {
    destroyed_ = true;
    activeInHierarchy_ = false;
    for (auto& child : children_) child->MarkDestroyed();
    MarkDead();
}

GameObject* GameObject::Child(std::size_t index) const {
    if (index >= children_.size())
        throw std::out_of_range("\"" + Path() + "\" has no child " + std::to_string(index) +
                                " (it has " + std::to_string(children_.size()) + ")");
    return children_[index].get();
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (const auto& child : children_)
        if (!child->destroyed_ && child->name_ == childName) return child.get();
    return nullptr;
}

GameObject& GameObject::CreateChild(std::string childName) {
    auto child = std::make_unique<GameObject>(std::move(childName));
    // Taken before the move below; the object stays at the same heap address when its owner
    // changes.
    GameObject& result = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    result.TakeLastPlace();
    result.AttachTo(scene_);
    result.RefreshActive(activeInHierarchy_);
    return result;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // The walk starts at the new parent itself, so making an object its own parent is refused too.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this)
            throw std::invalid_argument("cannot parent \"" + Path() +
                                        "\" under its own descendant");
    // Read while the old parent is still linked, since all three are computed through it.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();

    // Owns the object between leaving the old list and joining the new one; without it, erasing
    // the list entry would destroy the object.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(),
                               [&](auto& c) { return c.get() == this; });
        self = std::move(*it);
        siblings.erase(it);
    } else if (scene_) {
        self = scene_->Detach(*this);
    } else {
        throw std::logic_error("\"" + Path() + "\" belongs to no scene and no parent");
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
        AttachTo(parent->scene_);
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    TakeLastPlace();
    if (keepWorld) {
        // Goes through the world setters after parent_ has changed, so the local values are worked
        // out against the new parent.
        Position(worldPosition);
        Rotation(worldRotation);
        const Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
        // World scale 2 under a parent of scale 4 gives local scale 0.5.
        LocalScale(worldScale / parentScale);
    } else {
        MarkWorldDirty();
    }
    RefreshActive(parent ? parent->activeInHierarchy_ : scene_ != nullptr);
}

void GameObject::MarkWorldDirty() {
    // A dirty object's descendants are dirty too, and its watchers were told when it became
    // so: nothing below needs telling again until the placement is read.
    if (worldDirty_) return;
    // Set before the watchers are told, so one that reads WorldMatrix at once gets the new
    // placement.
    worldDirty_ = true;
    for (TransformWatcher* watcher = watchers_; watcher; watcher = watcher->nextWatcher_)
        watcher->TransformChanged();
    for (auto& child : children_) child->MarkWorldDirty();
}

void GameObject::Watch(TransformWatcher& watcher) {
    watcher.nextWatcher_ = watchers_;
    watchers_ = &watcher;
}

void GameObject::Unwatch(TransformWatcher& watcher) {
    // Walks the links rather than the watchers, so removing the first needs no special case.
    for (TransformWatcher** link = &watchers_; *link; link = &(*link)->nextWatcher_)
        if (*link == &watcher) {
            *link = watcher.nextWatcher_;
            watcher.nextWatcher_ = nullptr;
            return;
        }
}

void GameObject::LocalPosition(const Vec3& value) {
    localPosition_ = value;
    worldDirty_ = false;  // force the walk: children may be clean while this one is dirty
    MarkWorldDirty();
}

void GameObject::LocalRotation(const Quat& value) {
    // Kept at unit length because WorldMatrix and Rotation treat it as a pure rotation.
    localRotation_ = glm::normalize(value);
    worldDirty_ = false;
    MarkWorldDirty();
}

void GameObject::LocalScale(const Vec3& value) {
    localScale_ = value;
    worldDirty_ = false;
    MarkWorldDirty();
}

const Mat4& GameObject::WorldMatrix() const {
    if (worldDirty_) {
        // Scale applies first, then rotation, then translation: with scale 2 and position (5, 0,
        // 0), the local point (1, 0, 0) lands at (7, 0, 0).
        const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) *
                           glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->WorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vec3 GameObject::Position() const {
    return Vec3(WorldMatrix()[3]);
}

void GameObject::Position(const Vec3& value) {
    if (parent_)
        LocalPosition(Vec3(glm::inverse(parent_->WorldMatrix()) * Vec4(value, 1.0f)));
    else
        LocalPosition(value);
}

Quat GameObject::Rotation() const {
    // Multiplied up the tree instead of taken from the matrix, where scale would distort it.
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void GameObject::Rotation(const Quat& value) {
    LocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * value : value);
}

Vec3 GameObject::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void GameObject::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
    Position(position);
    Rotation(rotation);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (destroyed_)
        throw std::logic_error("cannot add a component to destroyed \"" + Path() + "\"");
    Component& result = *component;
    component->owner_ = this;
    components_.push_back(std::move(component));
    if (scene_) scene_->GetEngine().ListComponent(result);
    // When the object is inactive or the scene is building, the component is only listed; a later
    // RefreshActive tells the engine its state.
    if (scene_ && !scene_->Building() && activeInHierarchy_)
        scene_->GetEngine().ComponentLive(result, result.enabled_);
    return result;
}

}  // namespace platform
