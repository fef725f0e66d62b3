// What the autopilot sees of the upgrade shop: the upgrade area, the prices of the next levels
// and the menu's buy buttons, which it presses with the pointer.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"

namespace app {

/// Chooses the next upgrade the way a player weighs them (a larger backpack first, since every
/// trip carries more; then the scanner and the costume) and buys it by pressing its button in the
/// menu the upgrade area opens.
class AutopilotShop {
public:
    /// The three lines, in the order of preference when they cost the same.
    enum class Line { Storage, Scanner, Costume };

    /// Looks at the upgrade area, the levels and prices the menu offers and its buttons.
    void Observe(const platform::Scene& scene);

    /// The upgrade area, or null when the scene has none.
    platform::GameObject* Area() const { return area_.Get(); }
    /// The line wanted next; meaningful when WantedPrice is not negative.
    Line Wanted() const { return wanted_; }
    /// The price of the next level of the wanted line, or -1 when every line is at its top.
    int WantedPrice() const { return wantedPrice_; }
    /// The price of the next storage level, or -1 at its top.
    int StoragePrice() const { return prices_[0]; }
    /// Whether the menu is open: it shows a buy button.
    bool MenuOpen() const {
        return std::any_of(buttons_.begin(), buttons_.end(), [](auto* b) { return b != nullptr; });
    }
    /// Whether the menu shows the button of `line`.
    bool Offers(Line line) const { return buttons_[static_cast<int>(line)] != nullptr; }

    /// Clicks the button of `line` with a press and release at its middle; false when the menu
    /// does not show it.
    bool Press(platform::Input& input, Line line) const;
    /// Clicks the menu's close button, which covers the screen the joystick would take presses
    /// on; false when the menu does not show it.
    bool Close(platform::Input& input) const;

    /// The line's name in the printed lines: "storage", "scanner", "costume".
    static const char* Name(Line line);
    /// The names of the menu's buy buttons, by line.
    static constexpr std::array<const char*, 3> kButtons{"BuyStorage", "BuyScanner", "BuyCostume"};
    /// The name of the menu's close button.
    static constexpr const char* kCloseButton = "CloseMenu";
    /// How much dearer than the backpack a scanner or costume level may be and still be bought
    /// first: a player values the backpack most.
    static constexpr float kOtherWeight = 1.4f;

private:
    platform::Ref<platform::GameObject> area_;
    /// By line: the next level's price, or -1 at the top.
    std::array<int, 3> prices_{-1, -1, -1};
    /// By line: the menu's button when shown.
    std::array<platform::Button*, 3> buttons_{};
    platform::Button* close_ = nullptr;
    /// Clicks `button` at its middle; false without a button or its rectangle.
    static bool Click(platform::Input& input, const platform::Button* button);

    Line wanted_ = Line::Storage;
    int wantedPrice_ = -1;
    /// The scene query's buffer, kept so that looking allocates nothing once grown.
    mutable std::vector<platform::Button*> found_;
};

}  // namespace app
