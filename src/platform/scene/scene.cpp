#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/engine.h"

namespace platform {

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    if (parent) return parent->CreateChild(std::move(name));
    return Adopt(std::make_unique<GameObject>(std::move(name)));
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> root, GameObject* parent) {
    GameObject& result = *root;
    root->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(root));
    else
        roots_.push_back(std::move(root));
    result.AttachTo(this);
    result.RefreshActive(parent ? parent->ActiveInHierarchy() : true);
    return result;
}

std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](auto& root) { return root.get() == &object; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> result = std::move(*it);
    roots_.erase(it);
    return result;
}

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
