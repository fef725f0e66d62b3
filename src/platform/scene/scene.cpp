/*
 * Holds a scene's object trees: takes them in, hands roots back out, and answers queries by path,
 * tag and component class. Path and tag queries walk down from the roots. Class queries go through
 * the engine's per-class lists instead, keep what Findable accepts and use Before for scene order,
 * so the result does not depend on the order in which the engine lists components.
 */
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/engine.h"

namespace platform {

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent) return parent->CreateChild(std::move(name));
    return Adopt(std::make_unique<GameObject>(std::move(name)));
}

// The tree is put under its parent or among the roots before it is attached and its active state
// refreshed, so those steps already see it in its final position. A root counts as having an
// active parent.
GameObject& Scene::Adopt(std::unique_ptr<GameObject> root, GameObject* parent) {
    GameObject& result = *root;
    root->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(root));
    else
        roots_.push_back(std::move(root));
    result.TakeLastPlace();
    result.AttachTo(this);
    result.RefreshActive(parent ? parent->ActiveInHierarchy() : true);
    return result;
}

// Searches the roots only, so an object with a parent gives null. Ownership passes to the caller.
std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](auto& root) { return root.get() == &object; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> result = std::move(*it);
    roots_.erase(it);
    return result;
}

// For "A/B/C" the head "A" picks a root, then FindChild takes "B" and "C" in turn. The first live
// root of that name decides: a later namesake is not tried when the rest of the path fails.
GameObject* Scene::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    GameObject* current = nullptr;
    for (const auto& root : roots_)
        if (!root->destroyed_ && root->Name() == head) {
            current = root.get();
            break;
        }
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    while (current && !rest.empty()) {
        const auto next = rest.find('/');
        current = current->FindChild(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    return current;
}

void Scene::Listed(const ClassInfo& type, std::vector<Component*>& out) const {
    out.clear();
    engine_.ForEachOfClass(type, [&](Component& component) {
        if (Findable(component)) out.push_back(&component);
    });
    std::sort(out.begin(), out.end(),
              [](const Component* a, const Component* b) { return Before(*a, *b); });
}

Component* Scene::FirstListed(const ClassInfo& type) const {
    Component* first = nullptr;
    engine_.ForEachOfClass(type, [&](Component& component) {
        if (Findable(component) && (!first || Before(component, *first))) first = &component;
    });
    return first;
}

bool Scene::Findable(const Component& component) const {
    const GameObject& owner = component.Owner();
    return component.IsAlive() && owner.scene_ == this && owner.ActiveInHierarchy();
}

namespace {
int Depth(const GameObject* object) {
    int depth = 0;
    for (; object->Parent(); object = object->Parent()) ++depth;
    return depth;
}
}  // namespace

// std::sort needs a strict order, so a component compared with itself gives false. With owners at
// depths 3 and 1, the deeper one is lifted two levels; if it meets the other, that one is its
// ancestor and comes first. Otherwise both climb until their parents match, which for two roots is
// the shared null parent.
bool Scene::Before(const Component& a, const Component& b) {
    const GameObject* x = &a.Owner();
    const GameObject* y = &b.Owner();
    if (x == y) {
        // On one object: the order of its components.
        for (const auto& component : x->Components()) {
            if (component.get() == &a) return &a != &b;
            if (component.get() == &b) return false;
        }
        return false;
    }
    // Parents come before their children; otherwise the branches' places under their common
    // parent decide.
    int dx = Depth(x);
    int dy = Depth(y);
    for (; dx > dy; --dx) {
        x = x->Parent();
        if (x == y) return false;
    }
    for (; dy > dx; --dy) {
        y = y->Parent();
        if (y == x) return true;
    }
    while (x->Parent() != y->Parent()) {
        x = x->Parent();
        y = y->Parent();
    }
    return x->place_ < y->place_;
}

namespace {
GameObject* FindTagged(GameObject& object, std::string_view tag) {
    if (!object.ActiveInHierarchy()) return nullptr;
    if (object.CompareTag(tag)) return &object;
    for (const auto& child : object.Children())
        if (GameObject* found = FindTagged(*child, tag)) return found;
    return nullptr;
}
}  // namespace

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& root : roots_)
        if (GameObject* found = FindTagged(*root, tag)) return found;
    return nullptr;
}

}  // namespace platform
