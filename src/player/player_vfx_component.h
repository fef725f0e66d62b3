// The character's effects: particle bursts for mining, cutting and upgrades, and the pulsing
// full-bag indicator.
#pragma once

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/graphics/particle_effect.h"
#include "platform/ui/image.h"

/// Plays the character's particle effects and pulses the full-bag indicator. For the first real
/// second of its life every effect is blocked, so the capacity values assigned at start-up do
/// not show as purchases.
class PlayerVFXComponent : public platform::Component {
    PLATFORM_CLASS(PlayerVFXComponent, platform::Component)
public:
    // Scene settings -----------------------------------------------------------------------------

    /// Played on each pickaxe strike at a rock.
    platform::Ref<platform::ParticleEffect> mining;
    /// Played on each strike at wood.
    platform::Ref<platform::ParticleEffect> cutting;
    /// Played when an upgrade raises a capacity.
    platform::Ref<platform::ParticleEffect> upgrade;
    /// Stopped instead of the upgrade effect while effects are blocked.
    platform::Ref<platform::ParticleEffect> stars;
    /// The full-bag indicator: its alpha fades, its object's scale pulses.
    platform::Ref<platform::Image> bagIsFull;

    /// Declares the settings above and the block below for the scene loader.
    static void DeclareFields(platform::FieldList<PlayerVFXComponent>& fields) {
        fields.Public("mining", &PlayerVFXComponent::mining)
            .Public("cutting", &PlayerVFXComponent::cutting)
            .Public("upgrade", &PlayerVFXComponent::upgrade)
            .Public("stars", &PlayerVFXComponent::stars)
            .Public("bagIsFull", &PlayerVFXComponent::bagIsFull)
            .Public("block", &PlayerVFXComponent::block);
    }

    // Running state ------------------------------------------------------------------------------

    /// Effects are blocked; true during the first real second after creation.
    bool block = false;

    // Actions ------------------------------------------------------------------------------------

    /// Unless blocked, plays the mining effect.
    void Mining();
    /// Unless blocked, plays the cutting effect.
    void Cutting();
    /// Plays the upgrade effect, or while blocked stops the stars. Virtual so that test rigs
    /// of other systems can count the calls the capacity properties make.
    virtual void Upgrade();
    /// True: fades the indicator in and pulses it until told otherwise; false: stops every
    /// pulse started here and fades the indicator out over 1 s.
    void MaxStorage(bool value);

    /// Blocks the effects and starts the routine that lifts the block.
    void Awake() override;

private:
    /// Waits one second of real time, then lifts the block.
    platform::Routine Init();
    /// Fades the indicator in, then pulses its scale every 2.5 s while it runs.
    platform::Routine Pulse();
};
PLATFORM_REGISTER(PlayerVFXComponent);
