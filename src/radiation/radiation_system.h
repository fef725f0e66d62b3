// Makes the open map dangerous: radiation builds up outside safe areas at the current world's
// rate and drains inside them; at the costume's limit the character dies and stands again at
// its world's main hexagon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/game_state/game_system.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/graphics/camera.h"
#include "platform/time/routine.h"

class GameUI;
class PlayerAnimator;
class PlayerBagSystem;
class PlayerComponent;
class WorldLoadingSystem;

/// Learns where the character is from the rig's zone volume. Volumes tagged `mainTag` or
/// `saveTag` are safe areas: while the character is inside one, `Radiation` of GameData drains at
/// a fifth of the maximum per second; outside, it grows by `radiationLevel[currentWorld]` per
/// second. Crossing a world's entrance makes that world the current one. Reaching
/// `RadiationMaxValue` outside raises OnDie once and starts the death sequence: movement and
/// picking up stop, the character collapses, 0.5 s later it drops what it carries and the death
/// overlay fades in, at 2 s it stands again at its world's main hexagon, and at 3 s it has
/// control back with radiation 1 in a safe area. The waits are real time.
///
/// Safe volumes may overlap or touch (the main zone round the machines holds the start's safe
/// zone): the character counts as outside only once it has left every one of them.
class RadiationSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(RadiationSystem, Vennor::GameSystem)
public:
    /// The exposure figure inside a safe area.
    static constexpr float baseRadiation = 0.2f;
    /// Real milliseconds from the collapse to the drop and the overlay.
    static constexpr int kDropDelayMs = 500;
    /// Real milliseconds from the drop to standing again at the main hexagon.
    static constexpr int kRespawnDelayMs = 1500;
    /// Real milliseconds from standing again to control.
    static constexpr int kControlDelayMs = 1000;
    /// Radiation the character stands again with.
    static constexpr float kRespawnRadiation = 1.0f;

    // Notifications ------------------------------------------------------------------------------

    /// Raised once when the radiation reaches the maximum, before the death sequence starts.
    platform::Event<> OnDie;
    /// Raised with the exposure figure `currentRadiation` whenever it is recomputed.
    platform::Event<float> OnCurrentRadiationChanged;

    // Scene settings -----------------------------------------------------------------------------

    /// The scene's main camera: turns the head point into the death effect's screen position.
    platform::Ref<platform::Camera> mainCamera;
    /// Radiation gained per second outside safe areas, by world index.
    std::vector<float> radiationLevel;
    /// Tag of the main zone's volume (round the machines); a safe area.
    std::string mainTag;
    /// Tag of the safe zones' volumes.
    std::string saveTag;

    /// Declares the settings above and the running state below for the scene loader and the
    /// development views.
    static void DeclareFields(platform::FieldList<RadiationSystem>& fields) {
        fields.Public("mainCamera", &RadiationSystem::mainCamera)
            .Public("radiationLevel", &RadiationSystem::radiationLevel)
            .Public("mainTag", &RadiationSystem::mainTag)
            .Public("saveTag", &RadiationSystem::saveTag)
            .Public("stop", &RadiationSystem::stop)
            .Public("currentRadiation", &RadiationSystem::currentRadiation);
    }

    // Running state ------------------------------------------------------------------------------

    /// The death sequence is running: radiation neither grows nor drains.
    bool stop = false;
    /// The last exposure figure: `baseRadiation` inside a safe area, `baseRadiation` plus a
    /// tenth of the world's rate outside.
    float currentRadiation = baseRadiation;

    // Hooks --------------------------------------------------------------------------------------

    /// Listens to the rig's zone volume and takes the systems and the screen the death sequence
    /// calls. Throws the scene-part error when the rig, its zone listener or head point, the
    /// camera or the rates are missing, and std::out_of_range when a system or the game screen
    /// the sequence needs is not registered.
    void OnInit() override;
    /// Grows or drains the radiation for this frame, or, while the character lies dead, hands
    /// the head point's screen position to the game screen.
    void OnUpdate() override;

    // Actions ------------------------------------------------------------------------------------

    /// The zone volume started to overlap `obj`'s volume: a safe area, a world's entrance or
    /// both.
    void Enter(platform::GameObject& obj);
    /// The zone volume stopped overlapping `obj`'s volume. Leaving an entrance changes nothing.
    void Exit(platform::GameObject& obj);
    /// Starts the death sequence under the name "RadiationDanger" and returns at once.
    void Death();

private:
    /// The radiation gained per second outside in the current world: its entry of
    /// `radiationLevel`, or the last entry, with one error naming the world, when it has none.
    float Rate();
    /// Whether `obj` is a safe area's volume.
    bool IsSafe(const platform::GameObject& obj) const;
    /// `currentRadiation` := `value`, raised.
    void Expose(float value);
    /// Hands the head point's screen position to the game screen.
    void ShowDeathPoint() const;
    /// The death sequence.
    platform::Routine Dying();

    // Private state ------------------------------------------------------------------------------

    /// Safe volumes the zone volume overlaps now.
    int safeVolumes_ = 0;
    /// Worlds already reported as missing from `radiationLevel`.
    std::vector<std::int32_t> reportedWorlds_;
    /// What the death sequence calls, taken at initialisation.
    platform::Ref<PlayerComponent> rig_;
    platform::Ref<platform::GameObject> head_;
    platform::Ref<PlayerAnimator> animator_;
    platform::Ref<PlayerBagSystem> bag_;
    platform::Ref<WorldLoadingSystem> map_;
    platform::Ref<GameUI> screen_;
    /// The zone volume's enter and exit reports; they end with the system.
    platform::Subscription onEnter_;
    platform::Subscription onExit_;
};
PLATFORM_REGISTER(RadiationSystem);
