/*
 * Gathers the scene's usable screens into one static list, keys those of their own class in a
 * second, and lets the Bootstrap's state events show and hide them. Start must run first, because
 * the static calls only read what it filled. Closing and state entry walk the full list, while
 * opening or closing by class goes through Find and the keyed list.
 */
#include "framework/ui/ui_manager.h"

#include <string>

#include "framework/bootstrap.h"
#include "platform/core/log.h"

namespace Vennor {

void UIManager::Start() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap)
        throw std::logic_error("UIManager on \"" + Owner().Path() +
                               "\": there is no Bootstrap to bind the screens to");

    // A screen without a panel is said once here and left out of everything the manager does,
    // so that it cannot stop a state change; the other screens work as usual.
    uiScreens.clear();
    for (UIScreen* screen : GetEngine().GetScene().FindAll<UIScreen>()) {
        if (const std::string missing = screen->MissingPanel(); !missing.empty())
            platform::Log::Error(missing + "; the screen is left out");
        else
            uiScreens.emplace_back(screen);
    }

    uiScreensByType.clear();
    for (const auto& reference : uiScreens) {
        UIScreen* screen = reference.Get();
        const std::type_index type(typeid(*screen));
        // Plain UIScreen objects share one class, so keying them would make the second throw as a
        // duplicate. They still follow state changes through uiScreens.
        if (type == std::type_index(typeid(UIScreen))) continue;
        // Find searches the list while it grows, so the later of two same-class screens throws
        // here, before any screen is injected or subscribed.
        if (const UIScreen* previous = Find(type))
            throw std::invalid_argument("two screens of type " +
                                        ReflectionExtensions::TypeName(typeid(*screen)) +
                                        ": on \"" + previous->Owner().Path() + "\" and on \"" +
                                        screen->Owner().Path() + "\"");
        uiScreensByType.emplace_back(type, screen);
    }

    for (const auto& [type, screen] : uiScreensByType) {
        bootstrap->itemsToInject.push_back(screen.Get());
        screen->Subscribe();
    }

    enterSubscription_ =
        bootstrap->StateEnterEvent.Add([this](GameStateID id) { TryOpenScreenWithState(id); });
    exitSubscription_ = bootstrap->StateExitEvent.Add([](GameStateID) { CloseAllScreens(); });
    CloseAllScreens();
}

UIScreen* UIManager::Find(std::type_index type) {
    // The match is exact: asking for a base class does not find a registered derived screen.
    for (const auto& [registered, screen] : uiScreensByType)
        if (registered == type) return screen.Get();
    return nullptr;
}

void UIManager::CloseAllScreens() {
    // A reference may have become null if its screen was destroyed after start-up.
    for (const auto& screen : uiScreens)
        if (screen) screen->Close();
}

void UIManager::OpenScreen(std::type_index type) {
    if (UIScreen* screen = Find(type)) screen->Open();
}

void UIManager::CloseScreen(std::type_index type) {
    if (UIScreen* screen = Find(type)) screen->Close();
}

// The loop does not stop at a match, so several screens can open for one state.
void UIManager::TryOpenScreenWithState(GameStateID id) {
    for (const auto& screen : uiScreens)
        if (screen) screen->TryOpenWithState(id);
}

}  // namespace Vennor
