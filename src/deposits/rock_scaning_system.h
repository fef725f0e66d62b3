// Turns the scanner's reach reports into deposit scans.
#pragma once

#include <string>

#include "deposits/resource_component.h"
#include "framework/game_state/game_system.h"
#include "platform/core/game_object.h"

/// Starts a deposit's scanning routine when it enters the scanner's reach and stops it when it
/// leaves. Once the tutorial is completed, deposits tagged `rockTag` are scanned unless the run
/// has suspended scanning; before that only the deposit tagged `tutorTag` is, whatever the flags.
class RockScaningSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(RockScaningSystem, Vennor::GameSystem)
public:
    /// Tag of scannable deposits: every spawn gives deposits "Rock". Scene data.
    std::string rockTag{ResourceComponent::kRockTag};
    /// Tag the tutorial deposit is placed with. Scene data.
    std::string tutorTag;

    /// Subscribes to the enter and exit reports of the rig's scan listener, for good. Throws
    /// std::logic_error when the rig or its listener is missing.
    void OnInit() override;

    static void DeclareFields(platform::FieldList<RockScaningSystem>& fields) {
        fields.Public("rockTag", &RockScaningSystem::rockTag)
            .Public("tutorTag", &RockScaningSystem::tutorTag);
    }

private:
    /// `obj` entered the scanner's reach.
    void Scan(platform::GameObject& obj);
    /// `obj` left the scanner's reach.
    void StopScan(platform::GameObject& obj);
    /// The tag a scannable deposit bears now: `rockTag`, or `tutorTag` while the tutorial runs.
    const std::string& ScannableTag() const;
    /// The deposit on `obj`; throws std::logic_error when a tagged object has none.
    ResourceComponent& DepositOf(platform::GameObject& obj) const;

    /// The scanner's enter and exit reports; they end with the system.
    platform::Subscription onEnter_;
    platform::Subscription onExit_;
};
PLATFORM_REGISTER(RockScaningSystem);
