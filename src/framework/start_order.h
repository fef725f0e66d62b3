// The order of the framework's start-up steps, stated once: the screen manager registers the
// screens and subscribes to the state notifications before the Bootstrap starts the game and
// enters the launch states, and the development views read the records the Bootstrap resolved.
#pragma once

namespace Vennor::StartOrder {

/// UIManager: fills the injection list with the screens and binds them to the state events.
inline constexpr int kUIManager = -200;
/// Bootstrap: registry, installers, injection, game start, launch states.
inline constexpr int kBootstrap = -100;
/// DatasDrawer: shows the records the Bootstrap put into the injection list.
inline constexpr int kDatasDrawer = -50;

}  // namespace Vennor::StartOrder
