// The interface of game systems: the nine hooks a game state's pipelines call.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Vennor {

/// The nine hooks, one bit each, in IGameSystem order.
enum SystemHook : std::uint32_t {
    kOnGameStart = 1u << 0,
    kOnStateEnter = 1u << 1,
    kOnInit = 1u << 2,
    kOnUpdate = 1u << 3,
    kOnLateUpdate = 1u << 4,
    kOnFixedUpdate = 1u << 5,
    kOnCustomTick = 1u << 6,
    kOnStateExit = 1u << 7,
    kOnGameEnd = 1u << 8,
    kAllSystemHooks = (1u << 9) - 1,
};

/// The hooks' names, by bit index, as IsOverride takes them.
inline constexpr std::array<std::string_view, 9> kSystemHookNames{
    "OnGameStart",   "OnStateEnter", "OnInit",      "OnUpdate",  "OnLateUpdate",
    "OnFixedUpdate", "OnCustomTick", "OnStateExit", "OnGameEnd",
};

/// What a game state calls on its systems. Implemented directly, every hook is taken as
/// overridden; GameSystem tells the states which ones its class really overrides.
class IGameSystem {
public:
    virtual ~IGameSystem() = default;
    /// Once per state that holds the system, when the game starts.
    virtual void OnGameStart() = 0;
    /// Each time a state that holds the system is entered (after OnInit on the first entry).
    virtual void OnStateEnter() = 0;
    /// On the first entry into each state that holds the system.
    virtual void OnInit() = 0;
    /// Once per frame while a state that holds the system is current.
    virtual void OnUpdate() = 0;
    /// Once per frame after all frame work, while a state that holds the system is current.
    virtual void OnLateUpdate() = 0;
    /// Once per fixed physics step, while a state that holds the system is current.
    virtual void OnFixedUpdate() = 0;
    /// On a state's custom tick, which nothing drives in this game.
    virtual void OnCustomTick() = 0;
    /// Each time a state that holds the system is left.
    virtual void OnStateExit() = 0;
    /// Once per state that holds the system, when the game ends (restart).
    virtual void OnGameEnd() = 0;
};

}  // namespace Vennor
