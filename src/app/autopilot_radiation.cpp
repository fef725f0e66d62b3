/*
 * Decides from the radiation bar when to break off the errand, walk to a safe area and wait there.
 * Each Observe measures the bar's change since the previous look, handles death first, and then
 * moves the advice on by at most one step: carry on, retreat, rest, and back to carry on. The safe
 * volumes are searched for once and kept until Forget, so a new scene needs Forget before its
 * first Observe. Without game data a look changes nothing.
 */
#include "app/autopilot_radiation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "data/game_data.h"
#include "framework/bootstrap.h"
#include "platform/graphics/animator.h"
#include "platform/physics/collider.h"
#include "player/player_component.h"
#include "radiation/radiation_system.h"

namespace app {

namespace {

float Flat(const platform::Vec3& a, const platform::Vec3& b) {
    return glm::length(platform::Vec2(a.x - b.x, a.z - b.z));
}

std::string Place(const platform::Vec3& at) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << "(" << at.x << ", " << at.z << ")";
    return out.str();
}

std::string Reading(float radiation, float maximum) {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << "radiation " << radiation << " of " << maximum;
    return out.str();
}

}  // namespace

// Resets the death count as well as the search flag and the time of the last look.
void AutopilotRadiation::Forget() {
    *this = AutopilotRadiation();
}

void AutopilotRadiation::FindHavens(const platform::Scene& scene) {
    // Set before the early return, so a scene without a radiation system isn't searched again at
    // each look.
    searched_ = true;
    havens_.clear();
    // The tags the scene gives the safe areas, as it sets them up.
    const RadiationSystem* radiation = scene.FindFirst<RadiationSystem>();
    if (!radiation) return;
    const auto safe = [&](const platform::GameObject& object) {
        return object.CompareTag(radiation->mainTag) || object.CompareTag(radiation->saveTag);
    };
    // The apothem is radius times half the root of 3: a radius of 2 at scale 1 gives about 1.73.
    // Towards a corner this overstates the distance left to walk, which makes the retreat start
    // earlier rather than later.
    for (const platform::HexPrismCollider* volume : scene.FindAll<platform::HexPrismCollider>())
        if (volume->isTrigger && safe(volume->Owner()))
            havens_.push_back({&volume->Owner(), volume->radius * std::sqrt(3.0f) / 2.0f *
                                                     volume->Owner().LossyScale().x});
    for (const platform::BoxCollider* volume : scene.FindAll<platform::BoxCollider>())
        if (volume->isTrigger && safe(volume->Owner()))
            havens_.push_back({&volume->Owner(), std::min(volume->size.x, volume->size.z) / 2.0f *
                                                     volume->Owner().LossyScale().x});
}

const AutopilotRadiation::Volume* AutopilotRadiation::Nearest(const platform::Vec3& at,
                                                              float& edge) const {
    const Volume* best = nullptr;
    edge = std::numeric_limits<float>::max();
    for (const Volume& volume : havens_) {
        const platform::GameObject* object = volume.object.Get();
        if (!object || !object->ActiveInHierarchy()) continue;
        // Inside the apothem the distance is 0 rather than negative, so of several volumes around
        // the point the first one found wins.
        const float distance = std::max(0.0f, Flat(object->Position(), at) - volume.apothem);
        if (distance < edge) {
            edge = distance;
            best = &volume;
        }
    }
    return best;
}

void AutopilotRadiation::Observe(const platform::Scene& scene,
                                 const platform::GameObject& character, const platform::Vec3& at,
                                 double now, const std::function<void(const std::string&)>& say) {
    const Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
    const Vennor::GameData* game = bootstrap ? bootstrap->GameData() : nullptr;
    if (!game) return;
    if (!searched_) FindHavens(scene);
    // The bar as the screen shows it.
    const float radiation = game->Radiation();
    const float maximum = game->RadiationMaxValue();
    // The first look has nothing to compare with and counts as no change.
    const float change = lastTime_ < 0.0 ? 0.0f : radiation - lastRadiation_;
    const double elapsed = now - lastTime_;
    // The rate keeps its last value while the bar holds or falls; the elapsed check avoids
    // dividing by zero when two looks share one time.
    if (lastTime_ >= 0.0 && elapsed > 0.0 && change > 0.0f)
        rate_ = static_cast<float>(change / elapsed);
    const bool rising = change > 0.0f;
    const bool falling = change < 0.0f;
    lastRadiation_ = radiation;
    lastTime_ = now;

    // The character collapsing and standing up again.
    const PlayerComponent* rig = character.GetComponent<PlayerComponent>();
    const platform::Animator* animator = rig ? rig->CharacterAnimator() : nullptr;
    const bool dead = animator && animator->GetBool("Die");
    if (dead && !dead_) {
        ++deaths_;
        say("died at " + Place(at) + ": " + Reading(radiation, maximum));
    }
    if (!dead && dead_) say("standing again at " + Place(at));
    dead_ = dead;
    if (dead) {
        // Death overrides whatever advice stood, a retreat included. After standing up, the
        // character goes on resting until the bar has drained or rises again.
        advice_ = Advice::Rest;
        return;
    }

    switch (advice_) {
        case Advice::CarryOn: {
            if (!rising) return;
            float edge = 0.0f;
            const Volume* nearest = Nearest(at, edge);
            if (!nearest) return;
            // An edge 7 units away takes 7 / 3.5 * 1.5 + 1.5 = 4.5 seconds. At a rise of 5 per
            // second that adds 22.5, so with a maximum of 100 the retreat starts once the bar
            // reaches 67.5.
            const float walk = edge / kWalkSpeed * kWalkAllowance + kMarginSeconds;
            if (radiation + rate_ * walk < kRetreatShare * maximum) return;
            haven_ = nearest->object;
            advice_ = Advice::Retreat;
            say("retreating to " + haven_->Name() + ": " + Reading(radiation, maximum));
            return;
        }
        case Advice::Retreat:
            // The bar starting to fall ends the retreat, not the distance to the haven.
            if (falling) advice_ = Advice::Rest;
            return;
        case Advice::Rest:
            if (rising) {
                // Out again before it drained (pushed, or the area ends here): walk back in.
                advice_ = Advice::CarryOn;
                // A new retreat is judged at the next look, and only if the bar is still rising
                // then.
                return;
            }
            // With a maximum of 100, work resumes at 2 or below; a bar holding steady above that
            // keeps the character resting.
            if (radiation <= kDrainedShare * maximum) {
                advice_ = Advice::CarryOn;
                say("drained: back to work");
            }
            return;
    }
}

}  // namespace app
