#include "framework/ui/ui_screen.h"

#include <stdexcept>

namespace Vennor {

void UIScreen::Awake() {
    if (getScreenFromChild) {
        if (Owner().ChildCount() == 0)
            throw std::logic_error(
                "screen " + std::string(GetClass().name) + " on \"" + Owner().Path() +
                "\" takes its panel from its first child, but it has no children");
        screen = Owner().Child(0);
    }
    statesMap = std::set<GameStateID>(statesToOpenWith.begin(), statesToOpenWith.end());
}

void UIScreen::Open() {
    for (const auto& element : elementsToHideOnOpen)
        if (element) element->SetActive(false);
    Panel().SetActive(true);
}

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
    throw std::logic_error("screen " + std::string(GetClass().name) + " on \"" + Owner().Path() +
                           "\" has no panel");
}

}  // namespace Vennor
