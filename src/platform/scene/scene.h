// The loaded scene: its root objects and the queries over them.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

class Engine;

/// The objects of the loaded scene. Queries walk the hierarchy depth first, parents before
/// children, roots and siblings in order, and skip inactive objects with everything beneath.
class Scene {
public:
    explicit Scene(Engine& engine) : engine_(engine) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return engine_; }

    /// Creates an object at the root, or under `parent`.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Takes an object tree built elsewhere (template copies) as a root.
    GameObject& Adopt(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);

    /// The root objects in scene order. A deque: tearing a scene down removes the roots from
    /// the front one by one, which must not shift every root behind them each time.
    const std::deque<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
    /// The object at `path` ("Root/Child/Grandchild"), active or not; null if none.
    GameObject* Find(std::string_view path) const;
    /// The first active object tagged `tag`, or null.
    GameObject* FindWithTag(std::string_view tag) const;

    /// Every component of type `T` (or derived) on active objects, in scene order.
    template <typename T>
    std::vector<T*> FindAll() const {
        std::vector<T*> result;
        for (const auto& root : roots_) Collect(*root, result);
        return result;
    }
    /// The first component of type `T` on an active object, or null.
    template <typename T>
    T* FindFirst() const {
        for (const auto& root : roots_)
            if (T* found = root->GetComponentInChildren<T>()) return found;
        return nullptr;
    }

    /// True while the scene is being built: creation steps wait until the build is done.
    bool Building() const { return building_; }

private:
    friend class Engine;
    friend class GameObject;

    template <typename T>
    static void Collect(const GameObject& object, std::vector<T*>& out) {
        if (!object.ActiveInHierarchy()) return;
        for (const auto& component : object.Components())
            if (component->IsAlive())
                if (T* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
        for (const auto& child : object.Children()) Collect(*child, out);
    }

    std::unique_ptr<GameObject> Detach(GameObject& object);

    Engine& engine_;
    std::deque<std::unique_ptr<GameObject>> roots_;
    bool building_ = false;
};

}  // namespace platform
