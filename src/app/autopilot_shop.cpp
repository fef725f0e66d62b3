/*
 * Turns the scene into a choice of upgrade, and that choice into a click. Observe reads the levels
 * and prices, picks the line wanted next and finds the menu's buttons; Press and Close then click
 * what it found, both through Click. The buttons are kept as plain pointers and looked up afresh
 * by each Observe, so it has to run before a press and again once the menu has changed.
 */
#include "app/autopilot_shop.h"

#include <string_view>

#include "data/player_data.h"
#include "data/upgrade_config.h"
#include "framework/bootstrap.h"
#include "platform/ui/rect_transform.h"
#include "progression/upgrade_system.h"

namespace app {

namespace {

/// The price of the level after `level` of `line`, as the menu offers it, or -1 at the top (the
/// menu stops a line at its last level but one).
int NextPrice(const UpgradeConfig* line, std::int32_t level) {
    if (!line) return -1;
    const std::vector<MultiValue>& values = line->Values();
    const std::size_t next = static_cast<std::size_t>(level) + 1;
    // With five values the last price offered is values[3]: level 2 gives next = 3, level 3 gives
    // -1. The size is tested before the subtraction, which would wrap round for fewer than two
    // values.
    if (level < 0 || values.size() < 2 || next > values.size() - 2) return -1;
    return values[next].cost;
}

}  // namespace

void AutopilotShop::Observe(const platform::Scene& scene) {
    if (!area_) area_ = scene.FindWithTag(UpgradeSystem::kUpgradeTag);
    // Without an upgrade system or a player record these stay, and no line is wanted.
    prices_ = {-1, -1, -1};
    const UpgradeSystem* upgrades = scene.FindFirst<UpgradeSystem>();
    const Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    const Vennor::PlayerData* record = bootstrap ? bootstrap->PlayerData() : nullptr;
    if (upgrades && record) {
        prices_[static_cast<int>(Line::Storage)] =
            NextPrice(upgrades->Storage(), record->StorageLevel());
        prices_[static_cast<int>(Line::Scanner)] =
            NextPrice(upgrades->Scanner(), record->ScannerLevel());
        prices_[static_cast<int>(Line::Costume)] =
            NextPrice(upgrades->Costume(), record->CostumeLevel());
    }
    wantedPrice_ = -1;
    float best = 0.0f;
    for (int line = 0; line < 3; ++line) {
        if (prices_[line] < 0) continue;
        // Storage at 100 loses to a scanner at 70 (weighed 98) but beats one at 80 (112). The
        // strict comparison below leaves a tie with the earlier line.
        const float weighed = static_cast<float>(prices_[line]) * (line == 0 ? 1.0f : kOtherWeight);
        if (wantedPrice_ < 0 || weighed < best) {
            wanted_ = static_cast<Line>(line);
            wantedPrice_ = prices_[line];
            best = weighed;
        }
    }
    buttons_ = {};
    close_ = nullptr;
    scene.FindAll(found_);
    for (platform::Button* button : found_) {
        const std::string_view name = button->Owner().Name();
        for (int line = 0; line < 3; ++line)
            if (name == kButtons[line]) buttons_[line] = button;
        if (name == kCloseButton) close_ = button;
    }
}

bool AutopilotShop::Press(platform::Input& input, Line line) const {
    return Click(input, buttons_[static_cast<int>(line)]);
}

bool AutopilotShop::Close(platform::Input& input) const {
    return Click(input, close_);
}

bool AutopilotShop::Click(platform::Input& input, const platform::Button* button) {
    if (!button) return false;
    const platform::RectTransform* rect = button->Owner().GetComponent<platform::RectTransform>();
    if (!rect) return false;
    input.PointerDown(rect->ScreenRect().Center());
    input.PointerUp();
    return true;
}

const char* AutopilotShop::Name(Line line) {
    switch (line) {
        case Line::Storage:
            return "storage";
        case Line::Scanner:
            return "scanner";
        case Line::Costume:
            return "costume";
    }
    return "?";
}

}  // namespace app
