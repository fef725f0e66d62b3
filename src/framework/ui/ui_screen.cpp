/*
 * Shows and hides one panel object together with side elements that switch the opposite way. Awake
 * settles the panel and the set of states, which the later calls rely on.
 */
#include "framework/ui/ui_screen.h"

#include <stdexcept>

#include "platform/core/scene_part.h"

namespace Vennor {

// When getScreenFromChild is set, the first child replaces a panel already assigned.
void UIScreen::Awake() {
    // With no child the panel stays unset: the screen manager reports it and leaves it out.
    if (getScreenFromChild && Owner().ChildCount() > 0) screen = Owner().Child(0);
    statesMap = std::set<GameStateID>(statesToOpenWith.begin(), statesToOpenWith.end());
}

std::string UIScreen::MissingPanel() const {
    if (screen) return {};
    const std::string what =
        getScreenFromChild
            ? "is not set: getScreenFromChild takes the first child, and the object has none"
            : "is not set";
    // The error object is built only for its text and is not thrown here.
    return platform::ScenePartError(*this, "screen", what).what();
}

void UIScreen::Open() {
    for (const auto& element : elementsToHideOnOpen)
        if (element) element->SetActive(false);
    Panel().SetActive(true);
}

// Close does not undo Open by itself: an element hidden by Open returns only if it is also in
// elementsToShowOnHide.
void UIScreen::Close() {
    for (const auto& element : elementsToShowOnHide)
        if (element) element->SetActive(true);
    Panel().SetActive(false);
}

void UIScreen::TryOpenWithState(GameStateID id) {
    if (shouldOpenWithState && statesMap.contains(id)) Open();
}

platform::GameObject& UIScreen::Panel() const {
    if (platform::GameObject* panel = screen.Get()) return *panel;
    throw std::logic_error(MissingPanel());
}

}  // namespace Vennor
