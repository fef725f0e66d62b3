// The first-run tutorial: one full cycle of the game led by the guiding arrow, and afterwards the
// guidance to the first gate.
#pragma once

#include <cstdint>
#include <string_view>

#include "carrying/money_component.h"
#include "carrying/refinery_component.h"
#include "carrying/squeezer_component.h"
#include "deposits/resource.h"
#include "deposits/resource_component.h"
#include "framework/game_state/game_system.h"
#include "platform/core/event.h"
#include "platform/core/field_types.h"
#include "platform/core/game_object.h"
#include "player/arrow_component.h"
#include "player/player_component.h"
#include "radiation/radiation_system.h"

/// Moves from step to step by listening to the notifications of the rest of the game; it has no
/// per-frame work. Each step drops the listener that brought it in, sets the arrow and listens
/// for what leads to the next step: scan the tutorial deposit, mine it, carry its last resource
/// to the refinery, carry the first cube to the squeezer, collect the first coin, buy the first
/// storage level in the upgrade menu. A death while the resource or the cube is carried turns the
/// arrow back to the dropped item until it is picked up again. The end is stored as
/// `tutorialCompleted`. Once the money reaches kFirstZoneMoney with the tutorial done and no
/// section open, the arrow leads to the first gate until a gate is paid; a gate paid before that
/// ends the guidance unstarted.
///
/// A listener that is registered already is never registered a second time, so a step reached
/// again after a death (the item picked up anew) does not run the following steps twice. It must
/// initialise after PlayerLoadingSystem.
class TutorialSystem final : public Vennor::GameSystem {
    PLATFORM_CLASS(TutorialSystem, Vennor::GameSystem)
public:
    /// The money the coin step leaves, whatever there was: enough for the first storage level.
    static constexpr std::int32_t kUpgradeMoney = 15;
    /// The money at which the arrow starts leading to the first gate.
    static constexpr std::int32_t kFirstZoneMoney = 25;

    // Scene settings -----------------------------------------------------------------------------

    /// The guiding arrow.
    platform::Ref<ArrowComponent> tutorialArrow;
    /// The tutorial deposit; it leaves the scene once mined.
    platform::Ref<ResourceComponent> tutorialResource;
    /// The refinery the resource is carried to.
    platform::Ref<RefineryComponent> refinery;
    /// The squeezer the cube is carried to.
    platform::Ref<SqueezerComponent> squeezer;
    /// The spot of the upgrade area.
    platform::Ref<platform::GameObject> upgradePoint;
    /// The spot of the first gate.
    platform::Ref<platform::GameObject> pointOpeningZone;

    /// Declares the settings above and the running state below for the scene loader and the
    /// development views.
    static void DeclareFields(platform::FieldList<TutorialSystem>& fields) {
        fields.Public("tutorialArrow", &TutorialSystem::tutorialArrow)
            .Public("tutorialResource", &TutorialSystem::tutorialResource)
            .Public("refinery", &TutorialSystem::refinery)
            .Public("squeezer", &TutorialSystem::squeezer)
            .Public("upgradePoint", &TutorialSystem::upgradePoint)
            .Public("pointOpeningZone", &TutorialSystem::pointOpeningZone)
            .Private("playerComponent", &TutorialSystem::playerComponent)
            .Private("tmpResource", &TutorialSystem::tmpResource)
            .Private("tmpCube", &TutorialSystem::tmpCube)
            .Private("tmpMoney", &TutorialSystem::tmpMoney)
            .Private("key2", &TutorialSystem::key2)
            .Private("radiationSystem", &TutorialSystem::radiationSystem);
    }

    // Hooks --------------------------------------------------------------------------------------

    /// Listens for the first gate's money when no section is open; with the tutorial completed
    /// hides the arrow and the tutorial deposit, otherwise shows them, sends "tutorial_started"
    /// and leads to the deposit. Throws the scene-part error when a setting or the rig is
    /// missing.
    void OnInit() override;

    // Running state ------------------------------------------------------------------------------

    /// The last resource thrown by the tutorial deposit, once it is thrown.
    Resource* TutorialItem() const { return tmpResource.Get(); }
    /// The first cube the refinery made, once made.
    Resource* FirstCube() const { return tmpCube.Get(); }

private:
    // The steps, in the order a player meets them ------------------------------------------------

    void GoToResource();
    void ScanResource();
    void DestroyResource(Resource& resource);
    void GoToRefine();
    /// The character died after picking up the resource.
    void FindResource();
    void CollectCube(Resource& cube);
    void GoToSqueezer();
    /// The character died after picking up the cube.
    void FindCube();
    void CollectMoney(MoneyComponent& coin);
    void GoToUpgrade();
    void UpgradeBag(platform::GameObject& obj);
    void Ending();

    // The first gate -----------------------------------------------------------------------------

    void OpenFirstZone(std::int32_t money);
    void GoToZonePoint();
    void GexUnlock();

    // Helpers ------------------------------------------------------------------------------------

    /// Registers `handler` on `event` into `slot` unless the slot holds a live registration.
    template <typename... Args, typename Handler>
    static void Listen(platform::Subscription& slot, platform::Event<Args...>& event,
                       Handler&& handler) {
        if (!slot.Active()) slot = event.Add(std::forward<Handler>(handler));
    }
    /// Sends the design event `name`, when the engine has an analytics service.
    void Send(std::string_view name) const;
    /// The arrow; throws the scene-part error when it is not set.
    ArrowComponent& Arrow() const;
    /// The character's object.
    platform::GameObject& Character() const;

    // Private state ------------------------------------------------------------------------------

    /// The character's rig, taken from GameData at initialisation.
    platform::Ref<PlayerComponent> playerComponent;
    platform::Ref<Resource> tmpResource;
    platform::Ref<Resource> tmpCube;
    platform::Ref<MoneyComponent> tmpMoney;
    /// The design event of the cube step has been sent.
    bool key2 = false;
    /// The radiation system, whose deaths the carrying steps hear; looked up at initialisation.
    platform::Ref<RadiationSystem> radiationSystem;

    platform::Subscription onScan_;
    platform::Subscription onResourceDestroy_;
    /// The pick-up of the item being fetched: the resource, then the cube.
    platform::Subscription onPickUp_;
    platform::Subscription onDie_;
    platform::Subscription onRefine_;
    platform::Subscription onSqueeze_;
    platform::Subscription onCollectMoney_;
    platform::Subscription onZoneEnter_;
    platform::Subscription onUpgrade_;
    platform::Subscription onMoneyChanged_;
    platform::Subscription onUnlockNewGex_;
};
PLATFORM_REGISTER(TutorialSystem);
