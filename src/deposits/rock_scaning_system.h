// Turns the scanner's reach reports into deposit scans.
#pragma once

#include <string>

#include "deposits/resource_component.h"
#include "framework/game_state/game_system.h"
#include "platform/core/game_object.h"

/// Starts a deposit's scanning routine when it enters the scanner's reach and stops it when it
/// leaves. Once the tutorial is completed, deposits tagged `rockTag` are scanned unless the run
/// has suspended scanning; before that only the deposit tagged `tutorTag` is, whatever the flags.
/// While the character lies dead (picking up suspended) nothing is scanned.
class RockScaningSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(RockScaningSystem, Vennor::GameSystem)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// Tag of scannable deposits: every spawn gives deposits "Rock".
    std::string rockTag{ResourceComponent::kRockTag};
    /// Tag the tutorial deposit is placed with.
    std::string tutorTag;

    /// Declares the settings above for the scene loader.
    static void DeclareFields(platform::FieldList<RockScaningSystem>& fields) {
        fields.Public("rockTag", &RockScaningSystem::rockTag)
            .Public("tutorTag", &RockScaningSystem::tutorTag);
    }

    // Hooks --------------------------------------------------------------------------------------

    /// Subscribes to the enter and exit reports of the rig's scan listener, for good. Throws the
    /// scene-part error when the rig or its listener is missing.
    void OnInit() override;

private:
    /// `obj` entered the scanner's reach.
    void Scan(platform::GameObject& obj);
    /// `obj` left the scanner's reach.
    void StopScan(platform::GameObject& obj);
    /// The tag a scannable deposit bears now: `rockTag`, or `tutorTag` while the tutorial runs.
    const std::string& ScannableTag() const;

    // Private state ------------------------------------------------------------------------------

    /// The scanner's enter and exit reports; they end with the system.
    platform::Subscription onEnter_;
    platform::Subscription onExit_;
};
PLATFORM_REGISTER(RockScaningSystem);
