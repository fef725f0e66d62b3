#include "platform/scene/template.h"

#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace platform {

namespace {

/// Originals of a copied tree and their copies.
class CopyMap final : public ReferenceMap {
public:
    void Add(const Object& original, Object& copy) { copies_[&original] = &copy; }
    Object* Map(Object* original) const override {
        const auto found = copies_.find(original);
        return found == copies_.end() ? original : found->second;
    }

private:
    std::unordered_map<const Object*, Object*> copies_;
};

struct CopiedComponent {
    const Component* original;
    Component* copy;
};

/// Copies objects and creates components; fields wait until every copy exists, since they may
/// refer to any part of the tree.
void CopyStructure(const GameObject& original, GameObject& target, CopyMap& map,
                   std::vector<CopiedComponent>& components) {
    target.Name(original.Name());
    target.Tag(original.Tag());
    target.LocalPosition(original.LocalPosition());
    target.LocalRotation(original.LocalRotation());
    target.LocalScale(original.LocalScale());
    target.SetActive(original.ActiveSelf());
    map.Add(original, target);
    for (const auto& component : original.Components()) {
        if (!component->IsAlive()) continue;
        const ClassInfo& info = component->GetClass();
        if (!info.create)
            throw std::logic_error("cannot copy component " + std::string(info.name) + " of \"" +
                                   original.Path() +
                                   "\": its class is abstract or has no default constructor");
        std::unique_ptr<Object> made(info.create());
        auto* typed = dynamic_cast<Component*>(made.get());
        if (!typed)
            throw std::logic_error("class " + std::string(info.name) + " of \"" + original.Path() +
                                   "\" does not create a component");
        made.release();
        std::unique_ptr<Component> copy(typed);
        copy->Enabled(component->Enabled());
        Component& added = target.AddComponent(std::move(copy));
        map.Add(*component, added);
        components.push_back({component.get(), &added});
    }
    for (const auto& child : original.Children())
        if (child->IsAlive())
            CopyStructure(*child, target.CreateChild(child->Name()), map, components);
}

/// The local placement under `parent` that puts an object at a world position and rotation.
std::pair<Vec3, Quat> LocalPlacement(const GameObject* parent, const Vec3& position,
                                     const Quat& rotation) {
    if (!parent) return {position, rotation};
    const Vec3 local = Vec3(glm::inverse(parent->WorldMatrix()) * Vec4(position, 1.0f));
    return {local, glm::inverse(parent->Rotation()) * rotation};
}

/// Copies `original` under `parent`, or at the root of the original's scene (the current
/// engine's for a template); a parent outside every scene (a template tree under construction)
/// takes the copy as a plain child.
GameObject& Place(const GameObject& original, GameObject* parent,
                  const std::optional<std::pair<Vec3, Quat>>& world) {
    if (parent && !parent->GetScene()) {
        for (const GameObject* p = parent; p; p = p->Parent())
            if (p == &original)
                throw std::logic_error("cannot copy \"" + original.Path() + "\" into its own tree");
        GameObject& child = parent->CreateChild(original.Name());
        CopyTree(original, child);
        if (world) child.SetPositionAndRotation(world->first, world->second);
        return child;
    }
    Scene& scene = parent                ? *parent->GetScene()
                   : original.GetScene() ? *original.GetScene()
                                         : Engine::Current().GetScene();
    // The whole copy is built outside the scene and joins it in one step, so the creation steps
    // of its components see every field and every object of the copy in place.
    auto copy = std::make_unique<GameObject>(original.Name());
    CopyTree(original, *copy);
    if (world) {
        const auto [localPosition, localRotation] =
            LocalPlacement(parent, world->first, world->second);
        copy->LocalPosition(localPosition);
        copy->LocalRotation(localRotation);
    }
    return scene.Adopt(std::move(copy), parent);
}

}  // namespace

Template::Template(std::string rootName)
    : root_(std::make_unique<GameObject>(std::move(rootName))) {}

Template::Template(const GameObject& original)
    : root_(std::make_unique<GameObject>(original.Name())) {
    CopyTree(original, *root_);
}

Template::~Template() = default;

void CopyTree(const GameObject& original, GameObject& target) {
    if (!original.IsAlive())
        throw std::logic_error("cannot copy destroyed \"" + original.Path() + "\"");
    if (target.GetScene() || !target.Components().empty() || target.ChildCount() != 0)
        throw std::logic_error("cannot copy \"" + original.Path() + "\" into \"" + target.Path() +
                               "\": the target must be an empty object outside every scene");
    for (const GameObject* p = &target; p; p = p->Parent())
        if (p == &original)
            throw std::logic_error("cannot copy \"" + original.Path() + "\" into its own tree");
    CopyMap map;
    std::vector<CopiedComponent> components;
    CopyStructure(original, target, map, components);
    for (const auto& [from, to] : components) {
        CopyFields(*to, *from);
        RemapFields(*to, map);
    }
}

GameObject& Instantiate(const Template& original, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
    return Place(original.Root(), parent, std::pair{position, rotation});
}

GameObject& Instantiate(const Template& original, GameObject* parent) {
    return Place(original.Root(), parent, std::nullopt);
}

GameObject& Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
    return Place(original, parent, std::pair{position, rotation});
}

GameObject& Instantiate(const GameObject& original, GameObject* parent) {
    return Place(original, parent, std::nullopt);
}

}  // namespace platform
