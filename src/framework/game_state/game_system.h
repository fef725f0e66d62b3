// The base of every game system: a scene component with the nine hooks and the shared records.
#pragma once

#include <cstdint>
#include <type_traits>

#include "data/game_config.h"
#include "data/game_data.h"
#include "data/player_data.h"
#include "framework/game_state/i_game_system.h"
#include "platform/core/component.h"
#include "platform/core/field_types.h"

namespace Vennor {

/// Base of the game systems. Every hook does nothing here; a system overrides the ones it needs
/// and only those put it into a state's hook lists, which is read from its class at compile
/// time. Hooks should be public overrides; a hook overridden as protected or private still
/// counts as overridden.
class GameSystem : public platform::Component, public IGameSystem {
    PLATFORM_CLASS(GameSystem, platform::Component)
public:
    /// The nine hooks, each doing nothing here; IGameSystem says when each runs.
    void OnCustomTick() override {}
    void OnFixedUpdate() override {}
    void OnGameEnd() override {}
    void OnGameStart() override {}
    void OnInit() override {}
    void OnLateUpdate() override {}
    void OnStateEnter() override {}
    void OnStateExit() override {}
    void OnUpdate() override {}

    /// The hooks class `T` overrides below GameSystem, as SystemHook bits; the class
    /// declaration records it for every system class.
    template <typename T>
    static constexpr std::uint32_t DeclaredHooks() {
        std::uint32_t hooks = 0;
        // A hook that `T` cannot be asked about from here is one it redeclared non-public.
#define VENNOR_SYSTEM_HOOK(Hook)                                                    \
    if constexpr (!requires { &T::Hook; })                                          \
        hooks |= k##Hook;                                                           \
    else if constexpr (!std::is_same_v<decltype(&T::Hook), void (GameSystem::*)()>) \
        hooks |= k##Hook;
        VENNOR_SYSTEM_HOOK(OnGameStart)
        VENNOR_SYSTEM_HOOK(OnStateEnter)
        VENNOR_SYSTEM_HOOK(OnInit)
        VENNOR_SYSTEM_HOOK(OnUpdate)
        VENNOR_SYSTEM_HOOK(OnLateUpdate)
        VENNOR_SYSTEM_HOOK(OnFixedUpdate)
        VENNOR_SYSTEM_HOOK(OnCustomTick)
        VENNOR_SYSTEM_HOOK(OnStateExit)
        VENNOR_SYSTEM_HOOK(OnGameEnd)
#undef VENNOR_SYSTEM_HOOK
        return hooks;
    }

    static void DeclareFields(platform::FieldList<GameSystem>& fields) {
        fields.Protected("player", &GameSystem::player)
            .Protected("config", &GameSystem::config)
            .Protected("game", &GameSystem::game);
    }

protected:
    GameSystem() = default;

    /// The player's persistent record; injected at start-up.
    PlayerData* player = nullptr;
    /// The configuration asset; injected at start-up.
    GameConfig* config = nullptr;
    /// The per-run record; injected at start-up.
    GameData* game = nullptr;
};

}  // namespace Vennor
