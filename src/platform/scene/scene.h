// The loaded scene: its root objects and the queries over them.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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
        FindAll(result);
        return result;
    }
    /// Fills `out` (emptied first) with what FindAll<T>() returns; a buffer kept from one call
    /// to the next allocates nothing once it has grown to the count.
    template <typename T>
    void FindAll(std::vector<T*>& out) const {
        out.clear();
        if constexpr (kListedClass<T>) {
            Listed(T::StaticClass(), found_);
            for (Component* component : found_) out.push_back(static_cast<T*>(component));
        } else {
            for (const auto& root : roots_) Collect(*root, out);
        }
    }
    /// The first component of type `T` on an active object, or null.
    template <typename T>
    T* FindFirst() const {
        if constexpr (kListedClass<T>) {
            return static_cast<T*>(FirstListed(T::StaticClass()));
        } else {
            for (const auto& root : roots_)
                if (T* found = root->GetComponentInChildren<T>()) return found;
            return nullptr;
        }
    }

    /// True while the scene is being built: creation steps wait until the build is done.
    bool Building() const { return building_; }

private:
    friend class Engine;
    friend class GameObject;

    /// Whether the engine lists components of `T` by class: a component class that declares its
    /// own class (not one that only inherits its base's declaration).
    template <typename T>
    static constexpr bool kListedClass = [] {
        if constexpr (std::is_base_of_v<Component, T> && requires { T::StaticClass(); })
            return std::is_same_v<decltype(&T::GetClass), const ClassInfo& (T::*)() const>;
        else
            return false;
    }();

    /// Fills `out` with the components of class `type` (or derived) on active objects, in
    /// scene order, from the engine's lists.
    void Listed(const ClassInfo& type, std::vector<Component*>& out) const;
    /// The first of what Listed gives, or null.
    Component* FirstListed(const ClassInfo& type) const;
    /// Whether `component` is found by the queries: alive, on an active object of this scene.
    bool Findable(const Component& component) const;
    /// Whether `a` comes before `b` in scene order.
    static bool Before(const Component& a, const Component& b);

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
    /// The buffer Listed fills for FindAll, kept so that queries allocate nothing.
    mutable std::vector<Component*> found_;
};

}  // namespace platform
