#include "framework/game_state/game_state_component.h"

#include "framework/extensions/reflection_extensions.h"
#include "platform/core/game_object.h"

namespace Vennor {

namespace {

/// Depth first, parent before children: the first system component of every object that is
/// switched on, skipping switched-off objects with everything beneath them.
void CollectSystems(const platform::GameObject& object, std::vector<IGameSystem*>& out) {
    if (!object.ActiveSelf()) return;
    for (const auto& component : object.Components())
        if (component->IsAlive())
            if (auto* system = dynamic_cast<IGameSystem*>(component.get())) {
                out.push_back(system);
                break;
            }
    for (const auto& child : object.Children()) CollectSystems(*child, out);
}

}  // namespace

std::shared_ptr<GameState> GameStateComponent::CreateState() {
    std::vector<IGameSystem*> systems;
    CollectSystems(Owner(), systems);
    state = std::make_shared<GameState>(id, systems);
    systemNames.clear();
    for (IGameSystem* system : systems)
        systemNames.push_back(ReflectionExtensions::TypeName(typeid(*system)));
    return state;
}

std::shared_ptr<GameState> GameStateComponent::GetState() {
    return state ? state : CreateState();
}

}  // namespace Vennor
