#include "tutorial/tutorial_system.h"

#include "framework/bootstrap.h"
#include "framework/ui/ui_manager.h"
#include "interface/game_ui.h"
#include "platform/analytics/analytics.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "player/trigger_listener_component.h"
#include "progression/sections_unlock_system.h"
#include "progression/upgrade_system.h"

void TutorialSystem::OnInit() {
    // Every part is looked up before anything changes, so a scene fault stops the tutorial at
    // start-up with its name rather than halfway through.
    ArrowComponent& arrow = Arrow();
    ResourceComponent& deposit =
        platform::RequiredPart(tutorialResource, *this, "tutorialResource");
    platform::RequiredPart(refinery, *this, "refinery");
    platform::RequiredPart(squeezer, *this, "squeezer");
    platform::RequiredPart(upgradePoint, *this, "upgradePoint");
    platform::RequiredPart(pointOpeningZone, *this, "pointOpeningZone");
    if (player->lastOpenSectionId == 0)
        Listen(onMoneyChanged_, player->OnMoneyChanged,
               [this](std::int32_t money) { OpenFirstZone(money); });
    radiationSystem = &Vennor::Bootstrap::Instance()->GetSystem<RadiationSystem>();
    playerComponent = &platform::RequiredPart(game->player, *this, kPublishedRig);
    if (player->tutorialCompleted) {
        arrow.Owner().SetActive(false);
        deposit.Owner().SetActive(false);
        return;
    }
    arrow.Owner().SetActive(true);
    deposit.Owner().SetActive(true);
    arrow.SetFollowTarget(&Character());
    Send("tutorial_started");
    GoToResource();
}

// The steps --------------------------------------------------------------------------------------

void TutorialSystem::GoToResource() {
    ResourceComponent& deposit = *tutorialResource;
    Arrow().SetLookAtTarget(&deposit.Owner());
    Listen(onScan_, deposit.OnResourceScan, [this] { ScanResource(); });
}

void TutorialSystem::ScanResource() {
    onScan_.Reset();
    Send("tutorial_step1_scanresource");
    ResourceComponent& deposit = *tutorialResource;
    ArrowComponent& arrow = Arrow();
    arrow.SetFollowTarget(&deposit.Owner());
    arrow.SetIgnoreAxis(false);
    Listen(onResourceDestroy_, deposit.OnResourceDestroy,
           [this](Resource& resource) { DestroyResource(resource); });
}

void TutorialSystem::DestroyResource(Resource& resource) {
    onResourceDestroy_.Reset();
    Send("tutorial_step2_destroyresource");
    tmpResource = &resource;
    Listen(onPickUp_, resource.OnPickUp, [this] { GoToRefine(); });
}

void TutorialSystem::GoToRefine() {
    onPickUp_.Reset();
    ArrowComponent& arrow = Arrow();
    arrow.SetIgnoreAxis(true);
    arrow.SetFollowTarget(&Character());
    arrow.SetLookAtTarget(&refinery->Owner());
    Listen(onDie_, radiationSystem->OnDie, [this] { FindResource(); });
    // Picked up again after a death, the refinery's listener is still there: one cube, one step.
    Listen(onRefine_, refinery->OnRefine, [this](Resource& cube) { CollectCube(cube); });
}

void TutorialSystem::FindResource() {
    onDie_.Reset();
    // The refinery's listener stays: a resource delivered before the death still makes the cube.
    ArrowComponent& arrow = Arrow();
    Resource* resource = tmpResource.Get();
    arrow.SetLookAtTarget(resource ? &resource->Owner() : nullptr);
    arrow.SetIgnoreAxis(false);
    // Refined already, the resource has left the scene: the cube it made leads on.
    if (resource) Listen(onPickUp_, resource->OnPickUp, [this] { GoToRefine(); });
}

void TutorialSystem::CollectCube(Resource& cube) {
    onRefine_.Reset();
    onDie_.Reset();
    // The resource is in the refinery or no longer needed: its pick-up leads nowhere now.
    onPickUp_.Reset();
    ArrowComponent& arrow = Arrow();
    arrow.SetIgnoreAxis(false);
    arrow.SetFollowTarget(&cube.Owner());
    arrow.SetLookAtTarget(&cube.Owner());
    tmpCube = &cube;
    Listen(onPickUp_, cube.OnPickUp, [this] { GoToSqueezer(); });
}

void TutorialSystem::GoToSqueezer() {
    onPickUp_.Reset();
    if (!key2) {
        Send("tutorial_step3_collectcube");
        key2 = true;
    }
    ArrowComponent& arrow = Arrow();
    arrow.SetIgnoreAxis(true);
    arrow.SetFollowTarget(&Character());
    arrow.SetLookAtTarget(&squeezer->Owner());
    Listen(onDie_, radiationSystem->OnDie, [this] { FindCube(); });
    Listen(onSqueeze_, squeezer->OnSqueeze, [this](MoneyComponent& coin) { CollectMoney(coin); });
}

void TutorialSystem::FindCube() {
    onDie_.Reset();
    ArrowComponent& arrow = Arrow();
    Resource* cube = tmpCube.Get();
    arrow.SetLookAtTarget(cube ? &cube->Owner() : nullptr);
    arrow.SetIgnoreAxis(false);
    if (cube) Listen(onPickUp_, cube->OnPickUp, [this] { GoToSqueezer(); });
}

void TutorialSystem::CollectMoney(MoneyComponent& coin) {
    onDie_.Reset();
    onSqueeze_.Reset();
    onPickUp_.Reset();
    ArrowComponent& arrow = Arrow();
    arrow.SetIgnoreAxis(false);
    arrow.SetFollowTarget(&coin.Owner());
    arrow.SetLookAtTarget(&coin.Owner());
    tmpMoney = &coin;
    Listen(onCollectMoney_, coin.OnCollectMoney, [this] { GoToUpgrade(); });
}

void TutorialSystem::GoToUpgrade() {
    onCollectMoney_.Reset();
    Send("tutorial_step4_collectmoney");
    ArrowComponent& arrow = Arrow();
    arrow.SetLookAtTarget(upgradePoint.Get());
    arrow.SetIgnoreAxis(true);
    arrow.SetFollowTarget(&Character());
    // Assigned, not added: the first storage level is paid with exactly this.
    player->Money(kUpgradeMoney);
    TriggerListenerComponent& zone = platform::RequiredPart(
        playerComponent->ZoneTriggerListener(), *playerComponent, "zoneTriggerListener");
    Listen(onZoneEnter_, zone.OnEnterEvent, [this](platform::GameObject& obj) { UpgradeBag(obj); });
}

void TutorialSystem::UpgradeBag(platform::GameObject& obj) {
    // Safe areas and world entrances are zones too; only the upgrade area freezes the character.
    if (!obj.CompareTag(UpgradeSystem::kUpgradeTag)) return;
    onZoneEnter_.Reset();
    game->stopMoving = true;
    Listen(onUpgrade_, Vennor::Bootstrap::Instance()->GetSystem<UpgradeSystem>().OnUpgrade,
           [this] { Ending(); });
}

void TutorialSystem::Ending() {
    onUpgrade_.Reset();
    player->tutorialCompleted = true;
    Arrow().Owner().SetActive(false);
    game->stopMoving = false;
    Send("tutorial_step5_upgradebag");
    Send("tutorial_completed");
    Vennor::Bootstrap::Instance()->SaveGame();
    // The tutorial is completed now, so the menu that stayed open during it closes.
    Vennor::UIManager::GetUIScreen<GameUI>().CloseUpgradeMenu();
}

// The first gate ---------------------------------------------------------------------------------

void TutorialSystem::OpenFirstZone(std::int32_t money) {
    // A gate walked into before the money came to this has opened the first section already:
    // there is no first gate left to lead to, as at a start with a section open.
    if (player->lastOpenSectionId > 0) return onMoneyChanged_.Reset();
    if (money < kFirstZoneMoney || !player->tutorialCompleted) return;
    onMoneyChanged_.Reset();
    GoToZonePoint();
}

void TutorialSystem::GoToZonePoint() {
    Send("tutorial_step6_openfirstzone");
    ArrowComponent& arrow = Arrow();
    arrow.Owner().SetActive(true);
    arrow.SetFollowTarget(&Character());
    arrow.SetLookAtTarget(pointOpeningZone.Get());
    Listen(onUnlockNewGex_,
           Vennor::Bootstrap::Instance()->GetSystem<SectionsUnlockSystem>().OnUnlockNewGex,
           [this] { GexUnlock(); });
}

void TutorialSystem::GexUnlock() {
    Send("tutorial_step7_gexunlock");
    onUnlockNewGex_.Reset();
    Arrow().Owner().SetActive(false);
}

// Helpers ----------------------------------------------------------------------------------------

void TutorialSystem::Send(std::string_view name) const {
    platform::Engine& engine = GetEngine();
    if (engine.HasService<platform::Analytics>())
        engine.Service<platform::Analytics>().DesignEvent(name);
}

ArrowComponent& TutorialSystem::Arrow() const {
    return platform::RequiredPart(tutorialArrow, *this, "tutorialArrow");
}

platform::GameObject& TutorialSystem::Character() const {
    return platform::RequiredPart(playerComponent, *this, "playerComponent").Owner();
}
