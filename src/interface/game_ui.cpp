/*
 * Keeps the play screen in step with the player record and the run record. Init subscribes to
 * both; from then on their notifications bring the values that the counters and the radiation bar
 * show, so AddMoney changes the record and leaves the text to MoneyChanged. The list that holds
 * these subscriptions also holds the button presses, including those whose purchase handlers
 * belong to the upgrade menu. During the tutorial the radiation value also drives a pulsing
 * warning, run as one named routine that RadiationBarChanged starts and stops.
 */
#include "interface/game_ui.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "data/game_data.h"
#include "data/player_data.h"
#include "framework/bootstrap.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/tween/tween_engine.h"
#include "player/player_component.h"
#include "player/player_vfx_component.h"
#include "progression/upgrade_system.h"

namespace {

/// Seconds of the death overlay's fade in, its hold, and its fade out.
constexpr float kDieFadeSeconds = 1.5f;
constexpr float kDieHoldSeconds = 1.0f;
/// Seconds of the settings panel's fades.
constexpr float kSettingsFadeSeconds = 0.5f;
/// Seconds of the warning's and the full-bag indicator's fades.
constexpr float kFadeSeconds = 1.0f;
/// The warning's pulse: each half, and from one pulse's start to the next.
constexpr float kPulseHalf = 1.0f;
// The two halves take 2 s together, which leaves 0.5 s of rest. Keep this at least twice
// kPulseHalf: with a shorter period the next sequence would start while the last one still scales
// the same object.
constexpr float kPulsePeriod = 2.5f;

// Checks the bootstrap and both records together, so callers dereference PlayerData() and
// GameData() without a test of their own. The player inside the run record is not covered;
// StorageChanged checks it separately.
const Vennor::Bootstrap& RunningGame(const platform::Component& owner) {
    const Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    if (!bootstrap || !bootstrap->PlayerData() || !bootstrap->GameData())
        throw std::logic_error(platform::DescribePart(owner) +
                               ": there is no running Bootstrap with its records");
    return *bootstrap;
}

}  // namespace

// Set-up ------------------------------------------------------------------------------------------

void GameUI::Subscribe() {
    UIScreen::Subscribe();
    Invoke(kInitCall, 0.001f, [this] { Init(); });
}

void GameUI::Init() {
    const Vennor::Bootstrap& game = RunningGame(*this);
    Vennor::PlayerData& record = *game.PlayerData();
    Vennor::GameData& run = *game.GameData();
    // Every part is looked up before anything is wired, so a scene fault leaves no half-wired
    // screen behind.
    RadiationBar& radiation = platform::RequiredPart(bar, *this, "bar");
    platform::RequiredPart(moneyValue, *this, "moneyValue");
    platform::RequiredPart(storageValue, *this, "storageValue");
    platform::RequiredPart(radiationDanger, *this, "radiationDanger");
    platform::RequiredPart(bagIsFull, *this, "bagIsFull");
    platform::RequiredPart(settingsContent, *this, "settingsContent");
    platform::RequiredPart(upgradeMenu, *this, "upgradeMenu");
    // These texts are used only by the menu's row refresh. Checking them here reports an unset one
    // at start-up instead of when the menu first opens.
    const std::pair<const platform::Ref<platform::Text>*, const char*> rowTexts[] = {
        {&costScan, "costScan"},       {&levelScan, "levelScan"},
        {&costCostume, "costCostume"}, {&levelCostume, "levelCostume"},
        {&costStorage, "costStorage"}, {&levelStorage, "levelStorage"}};
    for (const auto& [text, field] : rowTexts) platform::RequiredPart(*text, *this, field);
    platform::Button& scan = platform::RequiredPart(btnScanner, *this, "btnScanner");
    platform::Button& suit = platform::RequiredPart(btnCostume, *this, "btnCostume");
    platform::Button& bag = platform::RequiredPart(btnStorage, *this, "btnStorage");
    platform::Button& money = platform::RequiredPart(btnMoney, *this, "btnMoney");
    platform::Button& cog = platform::RequiredPart(gear, *this, "gear");
    platform::Button& close = platform::RequiredPart(btnClose, *this, "btnClose");
    SettingsButtonComponent& haptic = platform::RequiredPart(hapticBtn, *this, "hapticBtn");
    UpgradeSystem& system = game.GetSystem<UpgradeSystem>();

    // Drops the subscriptions of an earlier run, so calling Init again does not leave two handlers
    // on one event.
    wiring_.clear();
    try {
        wiring_.push_back(
            run.OnRadiationLevelChanged.Add([this](float v) { RadiationBarChanged(v); }));
        wiring_.push_back(
            run.OnMaxRadiationLevelChanged.Add([this](float v) { RadiationMaxBarChanged(v); }));
        wiring_.push_back(
            run.OnMaxStorageChanged.Add([this](std::int32_t v) { MaxStorageChanged(v); }));
        wiring_.push_back(record.OnMoneyChanged.Add([this](std::int32_t v) { MoneyChanged(v); }));
        wiring_.push_back(
            record.OnStorageChanged.Add([this](std::int32_t v) { StorageChanged(v); }));
        upgrade = &system;
        // Read straight from the run record, so the counter has its capacity even if no change of
        // capacity is ever notified.
        maxStorage = run.MaxStorage();
        radiation.SetMaxValue(run.RadiationMaxValue());
        radiation.ChangeValue(0.0f);
        // Called once as if the gear had been pressed: with `settings` at its default of false
        // this fades the panel out and leaves the flag true, so the player's first press shows it.
        Settings();
        wiring_.push_back(scan.onClick.Add([this] { BuyScan(); }));
        wiring_.push_back(suit.onClick.Add([this] { BuyCostume(); }));
        wiring_.push_back(bag.onClick.Add([this] { BuyStorage(); }));
        wiring_.push_back(money.onClick.Add([this] { AddMoney(); }));
        wiring_.push_back(cog.onClick.Add([this] { Settings(); }));
        wiring_.push_back(haptic.OnClick.Add([this] { SetHaptic(); }));
        wiring_.push_back(close.onClick.Add([this] { CloseUpgradeMenu(); }));
        haptic.Init(record.hapticEnabled);
    } catch (...) {
        // A part of a part (the bar's fill, the toggle's icon) can still be missing: undo the
        // wiring rather than leave half of it.
        wiring_.clear();
        // Makes Upgrades() throw its scene-part error again instead of handing out a system to a
        // screen that is not wired.
        upgrade = nullptr;
        throw;
    }
}

// Counters ---------------------------------------------------------------------------------------

void GameUI::MoneyChanged(std::int32_t val) {
    platform::RequiredPart(moneyValue, *this, "moneyValue").text = std::to_string(val);
}

void GameUI::MaxStorageChanged(std::int32_t val) {
    maxStorage = val;
    ShowStorage();
}

void GameUI::StorageChanged(std::int32_t val) {
    storage = val;
    ShowStorage();
    // Looked up after the counter is written, so the text is already right if the rig or its
    // effects turn out to be missing.
    PlayerComponent& rig =
        platform::RequiredPart(RunningGame(*this).GameData()->player, *this, kPublishedRig);
    PlayerVFXComponent& effects = platform::RequiredPart(rig.VfxComponent(), rig, "vfxComponent");
    // With a capacity of 5, loads 4, 3, 5, 5, 4 give: clear the effects, nothing, start, start,
    // clear. `bagFull` starts false by default, so the first load below capacity also clears,
    // which fades out an indicator the scene left visible.
    if (storage == maxStorage) {
        // Every notification that finds the backpack full starts the routine again.
        bagFull = false;
        effects.MaxStorage(true);
    } else if (!bagFull) {
        bagFull = true;
        effects.MaxStorage(false);
        GetEngine().Tweens().Fade(platform::RequiredPart(bagIsFull, *this, "bagIsFull"), 0.0f,
                                  kFadeSeconds);
    }
}

void GameUI::ShowStorage() {
    // Two numbers and a slash fit the string's own buffer: a new load does not allocate.
    char digits[32];
    // A 32-bit number takes at most 11 characters with its sign, so 12 is enough for each and both
    // with the slash fit in 32. A load of 5 with a capacity of 20 gives "5/20"; to_chars adds no
    // terminator, hence the assign by range.
    char* end = std::to_chars(digits, digits + 12, storage).ptr;
    *end++ = '/';
    end = std::to_chars(end, end + 12, maxStorage).ptr;
    platform::RequiredPart(storageValue, *this, "storageValue").text.assign(digits, end);
}

// Radiation --------------------------------------------------------------------------------------

void GameUI::RadiationMaxBarChanged(float val) {
    platform::RequiredPart(bar, *this, "bar").SetMaxValue(val);
}

void GameUI::RadiationBarChanged(float val) {
    platform::RequiredPart(bar, *this, "bar").ChangeValue(val);
    if (RunningGame(*this).PlayerData()->tutorialCompleted) return;
    // `ready` lets one routine run at a time: 8.5 starts it, and 9 then finds the flag false.
    // Exactly 8 matches neither test, so a running warning goes on and a stopped one stays
    // stopped.
    if (val > kDangerLevel && ready) {
        ready = false;
        StartRoutine(kDangerRoutine, RadiationDanger());
    }
    if (val < kDangerLevel) {
        // Stopping the routine ends only the pulsing; the text stays visible until the fade below
        // takes it out.
        StopRoutine(kDangerRoutine);
        FadeWarning(0.0f);
        ready = true;
    }
}

platform::Routine GameUI::RadiationDanger() {
    platform::TweenEngine& tweens = GetEngine().Tweens();
    FadeWarning(1.0f);
    // Has no exit of its own: RadiationBarChanged ends it by name, through kDangerRoutine.
    for (;;) {
        // Read again each cycle: the text may go before the screen.
        platform::GameObject& warning =
            platform::RequiredPart(radiationDanger, *this, "radiationDanger").Owner();
        tweens.Sequence(*this)
            .Append(tweens.Scale(warning, 1.15f, kPulseHalf))
            .Append(tweens.Scale(warning, 0.85f, kPulseHalf));
        co_await platform::Wait::Seconds(kPulsePeriod);
    }
}

void GameUI::FadeWarning(float alpha) {
    // Below the danger level every new value asks for the fade out again; one fade at a time
    // keeps the tweens from piling up.
    warningFade_.Kill();
    warningFade_ = GetEngine().Tweens().Fade(
        platform::RequiredPart(radiationDanger, *this, "radiationDanger"), alpha, kFadeSeconds);
}

// Settings, money, death -------------------------------------------------------------------------

void GameUI::Settings() {
    GetEngine().Tweens().Fade(platform::RequiredPart(settingsContent, *this, "settingsContent"),
                              settings ? 1.0f : 0.0f, kSettingsFadeSeconds);
    platform::RequiredPart(hapticBtn, *this, "hapticBtn").Fade(settings, kSettingsFadeSeconds);
    // Flipped last, because both fades above must read the same value: the one this press applies.
    settings = !settings;
}

void GameUI::SetHaptic() {
    Vennor::PlayerData& record = *RunningGame(*this).PlayerData();
    // Only the stored value changes here; the toggle was given its starting value once, in Init.
    record.hapticEnabled = !record.hapticEnabled;
}

void GameUI::AddMoney() {
    Vennor::PlayerData& record = *RunningGame(*this).PlayerData();
    record.Money(Vennor::PlayerData::Raised(record.Money(), kMoneyButtonAmount));
}

// The steps run one after another, 4 s in all. Init does not check `dieFx`, so an unset overlay is
// reported only here.
void GameUI::Die() {
    platform::Image& overlay = platform::RequiredPart(dieFx, *this, "dieFx");
    platform::TweenEngine& tweens = GetEngine().Tweens();
    tweens.Sequence(*this)
        .Append(tweens.Fade(overlay, 1.0f, kDieFadeSeconds))
        .AppendInterval(kDieHoldSeconds)
        .Append(tweens.Fade(overlay, 0.0f, kDieFadeSeconds));
}

void GameUI::DieFXPos(const platform::Vec3& /*point*/) {}
