// The screen registry: finds the scene's screens and ties them to the state notifications.
#pragma once

#include <stdexcept>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/extensions/reflection_extensions.h"
#include "framework/game_state/game_state_id.h"
#include "framework/start_order.h"
#include "framework/ui/ui_screen.h"
#include "platform/core/event.h"

namespace Vennor {

class Bootstrap;

/// Registers every screen of the scene at start-up, one per screen class, hands them to the
/// injection list and binds their visibility to the game state: every state exit closes all
/// screens, every state entry opens the screens bound to the entered state. Game code fetches a
/// screen by its class. The registry is one for the program, rebuilt by each start-up.
class UIManager : public platform::Component {
    PLATFORM_CLASS(UIManager, platform::Component)
public:
    /// Before the Bootstrap, whose launch states raise the notifications bound here.
    static constexpr int kStartOrder = StartOrder::kUIManager;

    /// The registered screen of class `T`; throws std::out_of_range when there is none.
    template <typename T>
    static T& GetUIScreen();
    /// Closes every screen found at start-up.
    static void CloseAllScreens();
    /// Opens the registered screen of class `type`, if there is one.
    static void OpenScreen(std::type_index type);
    /// Closes the registered screen of class `type`, if there is one.
    static void CloseScreen(std::type_index type);

    /// Start-up step: registers the screens, injects and subscribes them, binds them to the
    /// state notifications and closes them all. A screen without a panel is logged and left out.
    /// Throws std::invalid_argument for two screens of one class, std::logic_error without a
    /// Bootstrap.
    void Start() override;

private:
    /// The registered screen of exactly class `type`, or null.
    static UIScreen* Find(std::type_index type);
    /// Opens the screens bound to `id`.
    void TryOpenScreenWithState(GameStateID id);

    /// One screen per concrete screen class (plain UIScreen objects excluded), in scene order.
    static inline std::vector<std::pair<std::type_index, platform::Ref<UIScreen>>> uiScreensByType;
    /// Every screen found, plain UIScreen objects included.
    static inline std::vector<platform::Ref<UIScreen>> uiScreens;

    platform::Subscription enterSubscription_;
    platform::Subscription exitSubscription_;
};
PLATFORM_REGISTER(UIManager);

template <typename T>
T& UIManager::GetUIScreen() {
    if (UIScreen* screen = Find(std::type_index(typeid(T)))) return static_cast<T&>(*screen);
    throw std::out_of_range("no screen of type " + ReflectionExtensions::TypeName<T>() +
                            " is registered");
}

}  // namespace Vennor
