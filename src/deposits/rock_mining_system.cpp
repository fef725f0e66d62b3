#include "deposits/rock_mining_system.h"

#include <stdexcept>
#include <string_view>

#include "data/player_data.h"
#include "platform/engine.h"
#include "platform/graphics/animator.h"
#include "platform/haptics/haptics.h"
#include "platform/tween/tween_engine.h"
#include "player/player_component.h"
#include "player/player_model_contoller.h"
#include "player/player_vfx_component.h"
#include "player/required_reference.h"
#include "player/trigger_listener_component.h"

namespace {

/// The animator parameter that swings the pickaxe.
constexpr std::string_view kMineParameter = "Mine";

/// Throws std::logic_error naming `system` and the rig when `part` is missing.
template <typename T>
T& RigPart(T* part, const RockMiningSystem& system, const PlayerComponent& rig, const char* field) {
    if (part) return *part;
    throw std::logic_error("RockMiningSystem on \"" + system.Owner().Path() + "\": the rig on \"" +
                           rig.Owner().Path() + "\" has no " + field + " set");
}

}  // namespace

void RockMiningSystem::OnInit() {
    PlayerComponent& rig = Rig();
    // Every part is looked up once here so that a rig missing one fails at start-up, not at the
    // first strike.
    CharacterAnimator();
    Vfx();
    Model().ShowScanner();
    TriggerListenerComponent& listener =
        RigPart(rig.InteractionTriggerListener(), *this, rig, "interactionTriggerListener");
    onStay_ = listener.OnStayEvent.Add([this](platform::GameObject& obj) { Mine(obj); });
    onExit_ = listener.OnExitEvent.Add([this](platform::GameObject& obj) { StopMine(obj); });
}

void RockMiningSystem::Mine(platform::GameObject& obj) {
    if (!obj.CompareTag(mineTag) || current) return;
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
    const platform::GameObject& deposit = RequiredReference(target, *this, "target");
    const platform::Ref<ResourceComponent> resource = deposit.GetComponent<ResourceComponent>();
    if (!resource)
        throw std::logic_error("RockMiningSystem on \"" + Owner().Path() + "\": \"" +
                               deposit.Path() + "\" is tagged \"" + deposit.Tag() +
                               "\" but has no ResourceComponent");
    platform::Engine& engine = GetEngine();
    for (;;) {
        if (resource->IsDestroy()) break;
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
        engine.Tweens().LookAt(Rig().Owner(), resource->Owner().Position(), kTurnSeconds,
                               platform::kUp);
        CharacterAnimator().SetBool(kMineParameter, true);
        co_await platform::Wait::Seconds(kWindUpSeconds);
        if (!resource) break;
        resource->Mine();
        if (player->hapticEnabled) engine.Service<platform::Haptics>().Pulse();
        if (resource->Type != Source::Scripts::Components::ResourceType::Rock)
            Vfx().Cutting();
        else
            Vfx().Mining();
        co_await platform::Wait::Seconds(kFollowThroughSeconds);
        if (!resource) break;
    }
    ResetAnimations();
}

PlayerComponent& RockMiningSystem::Rig() const {
    return RequiredReference(game->player, *this, kPublishedRig);
}

PlayerModelContoller& RockMiningSystem::Model() const {
    const PlayerComponent& rig = Rig();
    return RigPart(rig.Model(), *this, rig, "model");
}

platform::Animator& RockMiningSystem::CharacterAnimator() const {
    const PlayerComponent& rig = Rig();
    return RigPart(rig.CharacterAnimator(), *this, rig, "characterAnimator");
}

PlayerVFXComponent& RockMiningSystem::Vfx() const {
    const PlayerComponent& rig = Rig();
    return RigPart(rig.VfxComponent(), *this, rig, "vfxComponent");
}
