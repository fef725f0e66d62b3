// A game system that is handed the registered screen of its screen class.
#pragma once

#include "framework/game_state/game_system.h"
#include "platform/core/object.h"

namespace Vennor {

/// A GameSystem with a `screen` field of screen class `T`, which the injection fills with the
/// registered screen of that class.
template <typename T>
class GameSystemWithScreen : public GameSystem {
    PLATFORM_CLASS(GameSystemWithScreen, GameSystem)
public:
    static void DeclareFields(platform::FieldList<GameSystemWithScreen>& fields) {
        fields.Protected("screen", &GameSystemWithScreen::screen);
    }

protected:
    GameSystemWithScreen() = default;

    /// The registered screen of class `T`; injected at start-up.
    platform::Ref<T> screen;
};

}  // namespace Vennor
