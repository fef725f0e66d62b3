// A complete game screen built in code, for the tests of systems that open its upgrade menu or
// feed its counters without loading the real level: every widget the screen wires is there.
#pragma once

#include <string>

#include "framework/extensions/reflection_extensions.h"
#include "framework/game_state/game_state_id.h"
#include "interface/game_ui.h"
#include "interface/radiation_bar.h"
#include "interface/settings_button_component.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace screen_test {

/// Sets the declared field `name` of `owner`, as a scene file would.
template <typename V>
void SetField(platform::Object& owner, std::string_view name, V value) {
    // Callers spell out V, because passing the address of a widget would otherwise deduce a raw
    // pointer instead of the platform::Ref type they name for the field. The name is an ordinary
    // string, so the compiler cannot check it against the class: renaming a field means changing
    // the string here too.
    Vennor::ReflectionExtensions::FetchField<V>(owner, name) = std::move(value);
}

/// Adds under `canvas` the object "GameUI" with its panel and every widget of the screen, the
/// screen opening with the Game state; the upgrade menu starts hidden. Returns the screen.
inline GameUI& AddGameScreen(platform::GameObject& canvas) {
    using platform::GameObject;
    GameObject& object = canvas.CreateChild("GameUI");
    object.AddComponent<platform::RectTransform>().Stretch();
    GameObject& panel = object.CreateChild("Panel");
    panel.AddComponent<platform::RectTransform>().Stretch();
    // The screen component is added before any of its widgets exist, so its references are filled
    // in one at a time below, as each widget is made.
    GameUI& screen = object.AddComponent<GameUI>();
    screen.shouldOpenWithState = true;
    screen.statesToOpenWith = {Vennor::GameStateID::Game};

    // The base of the three helpers below: each makes its object here, so a RectTransform is in
    // place before the text, image or button is added.
    const auto widget = [](GameObject& parent, const std::string& name) -> GameObject& {
        GameObject& child = parent.CreateChild(name);
        child.AddComponent<platform::RectTransform>();
        return child;
    };
    const auto text = [&](GameObject& parent, const std::string& name) -> platform::Text& {
        return widget(parent, name).AddComponent<platform::Text>();
    };
    const auto image = [&](GameObject& parent, const std::string& name) -> platform::Image& {
        return widget(parent, name).AddComponent<platform::Image>();
    };
    // The Image goes on the button's own object, not on a child, and is added before the Button.
    const auto button = [&](GameObject& parent, const std::string& name) -> platform::Button& {
        GameObject& child = widget(parent, name);
        child.AddComponent<platform::Image>();
        return child.AddComponent<platform::Button>();
    };

    SetField<platform::Ref<platform::Text>>(screen, "moneyValue", &text(panel, "Money"));
    SetField<platform::Ref<platform::Text>>(screen, "storageValue", &text(panel, "Storage"));

    GameObject& barObject = widget(panel, "RadiationBar");
    RadiationBar& bar = barObject.AddComponent<RadiationBar>();
    bar.fill = &image(barObject, "Fill");
    bar.icon = &image(barObject, "Icon");
    bar.textValue = &text(barObject, "Dose");
    // Unlike the fill, icon and text, the red square hangs from the panel, so it is a sibling of
    // the bar's object and not part of it.
    bar.redSquare = &image(panel, "RedSquare");
    SetField<platform::Ref<RadiationBar>>(screen, "bar", &bar);

    platform::Text& warning = text(panel, "Warning");
    // Hidden by transparency alone: the object stays active, unlike the upgrade menu, which is
    // switched off with SetActive.
    warning.Alpha(0.0f);
    SetField<platform::Ref<platform::Text>>(screen, "radiationDanger", &warning);
    platform::Image& full = image(panel, "BagFull");
    full.Alpha(0.0f);
    SetField<platform::Ref<platform::Image>>(screen, "bagIsFull", &full);

    SetField<platform::Ref<platform::Button>>(screen, "gear", &button(panel, "Gear"));
    platform::Image& settings = image(panel, "Settings");
    SetField<platform::Ref<platform::Image>>(screen, "settingsContent", &settings);
    // The toggle is a child of the settings image's object, and its off icon is in turn a child of
    // the toggle.
    platform::Button& toggle = button(settings.Owner(), "Vibration");
    SettingsButtonComponent& haptic = toggle.Owner().AddComponent<SettingsButtonComponent>();
    haptic.offIcon = &image(toggle.Owner(), "Off");
    SetField<platform::Ref<SettingsButtonComponent>>(screen, "hapticBtn", &haptic);
    SetField<platform::Ref<platform::Button>>(screen, "btnMoney", &button(panel, "MoneyButton"));

    GameObject& menu = widget(panel, "UpgradeMenu");
    // Switched off before it is filled, so the rows, close button and hint below are all created
    // under an inactive parent.
    menu.SetActive(false);
    SetField<platform::Ref<GameObject>>(screen, "upgradeMenu", &menu);
    for (const char* line : {"Scanner", "Costume", "Storage"}) {
        GameObject& row = widget(menu, line);
        // Scanner uses a shorter key for two of its fields: it fills btnScanner, costScan and
        // levelScan, while Costume fills btnCostume, costCostume and levelCostume. The std::string
        // makes the comparison go by text; two char pointers would compare addresses.
        const std::string key = line == std::string("Scanner") ? "Scan" : line;
        SetField<platform::Ref<platform::Button>>(screen, "btn" + std::string(line),
                                                  &button(row, "Buy" + std::string(line)));
        SetField<platform::Ref<platform::Text>>(screen, "cost" + key, &text(row, "Cost"));
        SetField<platform::Ref<platform::Text>>(screen, "level" + key, &text(row, "Level"));
    }
    SetField<platform::Ref<platform::Button>>(screen, "btnClose", &button(menu, "CloseMenu"));
    GameObject& hint = widget(menu, "Hint");
    // The braces make a list of one helper, which works because the vector type is named
    // explicitly; it could not be deduced from them.
    SetField<std::vector<platform::Ref<GameObject>>>(screen, "helpers", {&hint});

    platform::Image& die = image(panel, "DieFx");
    die.Alpha(0.0f);
    SetField<platform::Ref<platform::Image>>(screen, "dieFx", &die);
    return screen;
}

}  // namespace screen_test
