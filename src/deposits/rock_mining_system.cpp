#include "deposits/rock_mining_system.h"

#include <string_view>

#include "data/player_data.h"
#include "platform/core/scene_part.h"
#include "platform/engine.h"
#include "platform/graphics/animator.h"
#include "platform/haptics/haptics.h"
#include "platform/tween/tween_engine.h"
#include "player/player_component.h"
#include "player/player_model_contoller.h"
#include "player/player_vfx_component.h"
#include "player/trigger_listener_component.h"

namespace {

/// The animator parameter that swings the pickaxe.
constexpr std::string_view kMineParameter = "Mine";

}  // namespace

void RockMiningSystem::OnInit() {
    PlayerComponent& rig = Rig();
    // Every part is looked up once here so that a rig missing one fails at start-up, not at the
    // first strike.
    CharacterAnimator();
    Vfx();
    Model().ShowScanner();
    TriggerListenerComponent& listener =
        platform::RequiredPart(rig.InteractionTriggerListener(), rig, "interactionTriggerListener");
    onStay_ = listener.OnStayEvent.Add([this](platform::GameObject& obj) { Mine(obj); });
    onExit_ = listener.OnExitEvent.Add([this](platform::GameObject& obj) { StopMine(obj); });
}

void RockMiningSystem::Mine(platform::GameObject& obj) {
    // A frozen character (lying dead) strikes nothing until it may move again.
    if (!obj.CompareTag(mineTag) || current || game->stopMoving) return;
    current = &obj;
    Model().ShowPickAxe();
    InitMining(obj);
}

void RockMiningSystem::InitMining(platform::GameObject& obj) {
    if (target) StopRoutine("Mining");
    target = &obj;
    StartRoutine("Mining", Mining());
}

void RockMiningSystem::StopMine(platform::GameObject& obj) {
    if (!obj.CompareTag(mineTag)) return;
    if (current == &obj) current = nullptr;
    Model().ShowScanner();
    // Any minable deposit leaving the volume stops the striking, not only the one being mined;
    // the next stay report of the worked deposit starts it again.
    if (target) {
        ResetAnimations();
        StopRoutine("Mining");
    }
}

void RockMiningSystem::ResetAnimations() {
    CharacterAnimator().SetBool(kMineParameter, false);
    Model().ShowScanner();
    game->stopScanning = false;
    current = nullptr;
}

platform::Routine RockMiningSystem::Mining() {
    const platform::Ref<ResourceComponent> resource =
        &ResourceComponent::Of(platform::RequiredPart(target, *this, "target"), *this);
    platform::Engine& engine = GetEngine();
    for (;;) {
        if (resource->IsDestroy() || game->stopMoving) break;
        while (glm::length(game->playerInput) >= kMovingInput) {
            // Moving clears `current`, so the next stay report restarts the routine; mining
            // thus begins on the first physics step after the character stops.
            ResetAnimations();
            Model().ShowScanner();
            co_await platform::Wait::Seconds(kMovingPollSeconds);
        }
        // A deposit removed during a wait (the tutorial's) ends the work like a broken one.
        if (!resource) break;
        game->stopScanning = true;
        Model().ShowPickAxe();
        TurnTowards(resource->Owner());
        CharacterAnimator().SetBool(kMineParameter, true);
        co_await platform::Wait::Seconds(kWindUpSeconds);
        // Frozen during the wind-up (a death): the blow does not land.
        if (!resource || game->stopMoving) break;
        resource->Mine();
        // A run without a haptics service (a desktop without a controller's driver) strikes
        // all the same: a failed look-up here would end the routine with scanning still barred.
        if (player->hapticEnabled && engine.HasService<platform::Haptics>())
            engine.Service<platform::Haptics>().Pulse();
        if (resource->Type != Source::Scripts::Components::ResourceType::Rock)
            Vfx().Cutting();
        else
            Vfx().Mining();
        co_await platform::Wait::Seconds(kFollowThroughSeconds);
        if (!resource) break;
    }
    ResetAnimations();
}

void RockMiningSystem::TurnTowards(const platform::GameObject& deposit) {
    platform::GameObject& character = Rig().Owner();
    // About the vertical only: a deposit whose foot lies lower or higher than the character's
    // would otherwise tip it, and the trigger volumes beneath it, out of the upright for good.
    platform::Vec3 point = deposit.Position();
    point.y = character.Position().y;
    GetEngine().Tweens().LookAt(character, point, kTurnSeconds, platform::kUp);
}

PlayerComponent& RockMiningSystem::Rig() const {
    return platform::RequiredPart(game->player, *this, kPublishedRig);
}

PlayerModelContoller& RockMiningSystem::Model() const {
    const PlayerComponent& rig = Rig();
    return platform::RequiredPart(rig.Model(), rig, "model");
}

platform::Animator& RockMiningSystem::CharacterAnimator() const {
    const PlayerComponent& rig = Rig();
    return platform::RequiredPart(rig.CharacterAnimator(), rig, "characterAnimator");
}

PlayerVFXComponent& RockMiningSystem::Vfx() const {
    const PlayerComponent& rig = Rig();
    return platform::RequiredPart(rig.VfxComponent(), rig, "vfxComponent");
}
