// The game states a scene can define.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/core/reflection.h"

namespace Vennor {

/// Identifies a game state. The values are fixed (scene data stores them): 6 to 9 are unused.
enum class GameStateID {
    Loading = 0,
    Menu = 1,
    Game = 2,
    Pause = 3,
    Win = 4,
    Lose = 5,
    Result = 10,
    Shop = 20,
    Settings = 30,
};

}  // namespace Vennor

/// Member names of GameStateID, for scene data and messages.
template <>
struct platform::EnumNames<Vennor::GameStateID> {
    static constexpr std::array<std::pair<Vennor::GameStateID, std::string_view>, 9> members{{
        {Vennor::GameStateID::Loading, "Loading"},
        {Vennor::GameStateID::Menu, "Menu"},
        {Vennor::GameStateID::Game, "Game"},
        {Vennor::GameStateID::Pause, "Pause"},
        {Vennor::GameStateID::Win, "Win"},
        {Vennor::GameStateID::Lose, "Lose"},
        {Vennor::GameStateID::Result, "Result"},
        {Vennor::GameStateID::Shop, "Shop"},
        {Vennor::GameStateID::Settings, "Settings"},
    }};
};
