// The base of screens: a panel switched on and off, with objects switched along with it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "framework/game_state/game_state_id.h"
#include "framework/ui/i_ui_screen.h"
#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"

namespace Vennor {

/// A screen: Open switches its panel on (and the objects of elementsToHideOnOpen off), Close
/// switches the panel off (and elementsToShowOnHide on). It can open itself when the game enters
/// one of its states. The panel's own switch is the screen's state; nothing else is kept.
class UIScreen : public platform::Component, public IUIScreen {
    PLATFORM_CLASS(UIScreen, platform::Component)
public:
    /// Whether state entries may open this screen. Scene data.
    bool shouldOpenWithState = false;
    /// Take the panel from the first child object at creation. Scene data.
    bool getScreenFromChild = true;
    /// The panel that Open switches on and Close off. Scene data (or the first child).
    platform::Ref<platform::GameObject> screen;
    /// The states whose entry opens this screen. Scene data.
    std::vector<GameStateID> statesToOpenWith;
    /// Editor switch; Open does not consult it. Scene data.
    bool hideElementsOnOpen = false;
    /// Editor switch; Close does not consult it. Scene data.
    bool showElementsOnHide = false;
    /// Switched off by Open. Scene data.
    std::vector<platform::Ref<platform::GameObject>> elementsToHideOnOpen;
    /// Switched on by Close. Scene data.
    std::vector<platform::Ref<platform::GameObject>> elementsToShowOnHide;

    /// Creation step: takes the panel from the first child (when asked and there is one) and
    /// the state set.
    void Awake() override;

    /// Why the screen has no panel, as a scene-part message naming the `screen` field; empty
    /// when it has one.
    std::string MissingPanel() const;

    /// Switches off elementsToHideOnOpen, then the panel on. Throws std::logic_error naming the
    /// screen when it has no panel.
    void Open() override;
    /// Switches on elementsToShowOnHide, then the panel off. Throws as Open does.
    void Close() override;
    /// Subscribes to what the screen shows; the screen manager calls it once at start-up.
    virtual void Subscribe() {}
    /// Opens the screen when it opens with states and `id` is one of them.
    void TryOpenWithState(GameStateID id);

    static void DeclareFields(platform::FieldList<UIScreen>& fields) {
        fields.Public("shouldOpenWithState", &UIScreen::shouldOpenWithState)
            .Public("getScreenFromChild", &UIScreen::getScreenFromChild)
            .Public("screen", &UIScreen::screen)
            .Public("statesToOpenWith", &UIScreen::statesToOpenWith)
            .Public("hideElementsOnOpen", &UIScreen::hideElementsOnOpen)
            .Public("showElementsOnHide", &UIScreen::showElementsOnHide)
            .Public("elementsToHideOnOpen", &UIScreen::elementsToHideOnOpen)
            .Public("elementsToShowOnHide", &UIScreen::elementsToShowOnHide);
    }

private:
    /// The panel; throws std::logic_error with MissingPanel's message when it has none.
    platform::GameObject& Panel() const;

    /// The states of statesToOpenWith, built at creation.
    std::set<GameStateID> statesMap;
};
PLATFORM_REGISTER(UIScreen);

}  // namespace Vennor
