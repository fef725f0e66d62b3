// A deposit: a rock formation that is scanned, struck three times, throws loose resources,
// breaks and re-forms.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "deposits/resource_fragment_component.h"
#include "deposits/resource_type.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/graphics/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/scene/template.h"
#include "platform/time/routine.h"

class Resource;

/// A deposit placed in the world. It stands with its plain look until a scan of one second
/// (Check) reveals it and tags it "Mine"; each strike (Mine) cuts segments of its fragments and,
/// for a radioactive deposit, throws resources; the third strike breaks it, and 30 s later it
/// re-forms with everything reset. A tutorial deposit instead leaves the game 2 s after its last
/// resource is thrown.
class ResourceComponent final : public platform::Component {
    PLATFORM_CLASS(ResourceComponent, platform::Component)
public:
    /// Tag every spawn gives a deposit, unless it is a tutorial deposit.
    static constexpr std::string_view kRockTag = "Rock";
    /// Tag a completed scan gives a deposit.
    static constexpr std::string_view kMineTag = "Mine";
    /// Seconds from a break to the re-forming spawn.
    static constexpr float kRespawnDelay = 30.0f;
    /// Seconds from a tutorial deposit's last throw to its removal.
    static constexpr float kTutorialRemoveDelay = 2.0f;

    // Scene settings -----------------------------------------------------------------------------
    // Only the kind is the game's to read; the others are the deposit's own (below).

    /// Chooses the strike effect of the mining system.
    Source::Scripts::Components::ResourceType Type =
        Source::Scripts::Components::ResourceType::Rock;

    /// Declares the scene settings, the deposit's own among them, and the running state for the
    /// scene loader, in the order the deposit has always declared them.
    static void DeclareFields(platform::FieldList<ResourceComponent>& fields) {
        fields.Private("isRadiation", &ResourceComponent::isRadiation)
            .Private("isTutorial", &ResourceComponent::isTutorial)
            .Public("Type", &ResourceComponent::Type)
            .Private("collider", &ResourceComponent::collider)
            .Private("decal", &ResourceComponent::decal)
            .Private("decalMove", &ResourceComponent::decalMove)
            .Private("simpleRocks", &ResourceComponent::simpleRocks)
            .Private("radiationRocks", &ResourceComponent::radiationRocks)
            .Private("targetRocks", &ResourceComponent::targetRocks)
            .Private("radiationFragment", &ResourceComponent::radiationFragment)
            .Private("radius", &ResourceComponent::radius)
            .Private("vfx", &ResourceComponent::vfx)
            .Private("resourceCount", &ResourceComponent::resourceCount)
            .Private("count", &ResourceComponent::count)
            .Public("IsDestroy", &ResourceComponent::isDestroy)
            .Private("hits", &ResourceComponent::hits)
            .Private("baseSize", &ResourceComponent::baseSize);
    }

    // Running state ------------------------------------------------------------------------------

    /// True from the break until the next spawn.
    bool IsDestroy() const { return isDestroy; }
    /// Strikes taken in the current cycle.
    std::int32_t Hits() const { return hits; }
    /// Resources still to throw in the current cycle.
    std::int32_t Count() const { return count; }

    // Notifications ------------------------------------------------------------------------------

    /// Raised by a tutorial deposit when it throws its last resource, with that resource.
    platform::Event<Resource&> OnResourceDestroy;
    /// Raised when a scan completes.
    platform::Event<> OnResourceScan;

    // Actions ------------------------------------------------------------------------------------

    /// true: starts a scanning routine "Scanning" (one more when one runs already); false: stops
    /// every running one.
    void Check(bool val);
    /// One strike: shakes, throws, cuts, and on the third strike breaks the deposit.
    void Mine();

    /// Creation: remembers the placed scale as the base size and spawns.
    void Awake() override;

    /// The deposit on `object`, which bears a deposit's tag; throws the scene-part error naming
    /// `asker` when the object carries none.
    static ResourceComponent& Of(platform::GameObject& object, const platform::Component& asker);

private:
    /// Where a resource thrown at angle `ang` (degrees) with spread `r` lands, relative to the
    /// deposit's origin: d = clamp(radius + r, -radius, radius) out along the angle, 3 - d up.
    platform::Vec3 SphereCoordinate(int ang, float r) const;
    /// Starts a cycle: everything reset, standing with the plain look, tagged "Rock".
    void Spawn();
    /// Throws one resource when any is left; a tutorial deposit's last throw raises
    /// OnResourceDestroy and schedules its removal.
    void SpawnResource();
    /// The breaking strike's aftermath: collider off, sinking, shrinking, respawn scheduled.
    void Break();
    /// The scan: the decal moves up and down over one second, then the look is revealed; movement
    /// frozen at the half or at the end leaves it incomplete.
    platform::Routine Scanning();
    /// Swaps the plain look for the revealed one and raises OnResourceScan.
    void EndScanning();

    /// Throws the scene-part error naming the deposit and the entry when an entry of `list`
    /// (the field `field`) is empty.
    void CheckFragments(const std::vector<platform::Ref<ResourceFragmentComponent>>& list,
                        std::string_view field) const;
    /// The loose-resource template; throws the scene-part error when it is not set or its root
    /// carries no Resource.
    const platform::Template& ThrownTemplate() const;

    // Scene settings, the deposit's own ----------------------------------------------------------

    /// Radioactive: shows its radiation fragments once scanned and throws on every strike.
    bool isRadiation = false;
    /// Tutorial deposit: keeps its placed tag and is removed 2 s after its last throw.
    bool isTutorial = false;
    /// The deposit's volume; enabled while standing, disabled while broken.
    platform::Ref<platform::CapsuleCollider> collider;
    /// Scan marker, shown and moved up and down while a scan runs.
    platform::Ref<platform::GameObject> decal;
    /// x: the decal's first target local height during a scan; y: its second.
    platform::Vec2 decalMove{0.0f, 0.0f};
    /// The plain look, shown while unscanned.
    std::vector<platform::Ref<ResourceFragmentComponent>> simpleRocks;
    /// The radioactive look, hidden until scanned.
    std::vector<platform::Ref<ResourceFragmentComponent>> radiationRocks;
    /// The loose-resource template the deposit throws.
    platform::Template* radiationFragment = nullptr;
    /// Scatter radius of thrown resources.
    float radius = 1.0f;
    /// The standing effect: plays from each spawn, stops at the break.
    platform::Ref<platform::ParticleEffect> vfx;
    /// Resources thrown per cycle, from spawn to break.
    std::int32_t resourceCount = 0;

    // Private state ------------------------------------------------------------------------------

    /// The fragments strikes cut, rebuilt on every spawn from the look the deposit reveals.
    std::vector<platform::Ref<ResourceFragmentComponent>> targetRocks;
    /// Backs Count.
    std::int32_t count = 0;
    /// Backs IsDestroy.
    bool isDestroy = false;
    /// Backs Hits.
    std::int32_t hits = 0;
    /// The deposit's local scale when it was created, which every spawn grows back to.
    platform::Vec3 baseSize{1.0f};
};
PLATFORM_REGISTER(ResourceComponent);
