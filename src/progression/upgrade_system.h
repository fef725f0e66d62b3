// The three upgrade lines: the stored levels turned into the run's scan size, radiation limit
// and backpack capacity, at start-up and after every purchase.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/upgrade_config.h"
#include "framework/game_state/game_system.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"

/// Applies the levels of the scanner, costume and storage lines: level L of a line has the
/// effect `values[L].value` of its UpgradeConfig. The purchase itself is the upgrade menu's,
/// which then calls StatsUpdate. While the character stands in the upgrade area (a volume
/// tagged kUpgradeTag, seen by the rig's zone volume) the menu is open. It must initialise after
/// PlayerLoadingSystem.
class UpgradeSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(UpgradeSystem, Vennor::GameSystem)
public:
    /// Tag of the upgrade area's volume.
    static constexpr std::string_view kUpgradeTag = "Upgrade";

    // Notifications ------------------------------------------------------------------------------

    /// Raised at the end of every application of the levels, just before the save.
    platform::Event<> OnUpgrade;

    // Scene settings -----------------------------------------------------------------------------

    /// The scanner line: its values are scan sizes.
    const UpgradeConfig* Scanner() const { return scanner; }
    /// The costume line: its values are the radiation the character bears.
    const UpgradeConfig* Costume() const { return costume; }
    /// The storage line: its values are backpack capacities.
    const UpgradeConfig* Storage() const { return storage; }

    static void DeclareFields(platform::FieldList<UpgradeSystem>& fields) {
        fields.Private("scanner", &UpgradeSystem::scanner)
            .Private("costume", &UpgradeSystem::costume)
            .Private("storage", &UpgradeSystem::storage);
    }

    // Actions ------------------------------------------------------------------------------------

    /// Applies the stored levels, then listens to the rig's zone volume for the upgrade area.
    /// Throws std::logic_error when the rig or its zone listener is missing.
    void OnInit() override;
    /// Applies the three stored levels, in this order: ScanSize, RadiationMaxValue, MaxStorage
    /// (each notifies and plays the character's upgrade effect, also when unchanged), the
    /// scanner resized, the costume shown, OnUpgrade, save. A stored level outside
    /// 0 .. values.size() - 2 of its line is replaced by the nearest one, with one warning.
    /// Throws the scene-part error when a line, the rig's scanner or its model is missing.
    void StatsUpdate();

    /// The capacity a storage value gives: truncated toward zero, kept inside the 32-bit range.
    static std::int32_t Capacity(float value);

private:
    /// The level of `line` (the scene field `lineField`) to apply for the stored level `stored`
    /// (the record's field `levelField`), which is set to it; throws the scene-part error for a
    /// line without levels.
    const MultiValue& Level(const UpgradeConfig& line, std::string_view lineField,
                            std::string_view levelField, std::int32_t& stored) const;
    /// The zone volume reported `obj` entering.
    void Enter(platform::GameObject& obj);
    /// The zone volume reported `obj` leaving.
    void Exit(platform::GameObject& obj);

    UpgradeConfig* scanner = nullptr;
    UpgradeConfig* costume = nullptr;
    UpgradeConfig* storage = nullptr;

    /// The zone volume's reports; they end with the system.
    platform::Subscription onEnter_;
    platform::Subscription onExit_;
};
PLATFORM_REGISTER(UpgradeSystem);
