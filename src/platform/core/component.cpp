/*
 * Passes a component's routines and delayed calls to the scheduler of its engine, with the
 * component itself as the key beside each name, and reports changes of its switch to that engine.
 */
#include "platform/core/component.h"

#include "platform/engine.h"

namespace platform {

Component::~Component() {
    // The engine's class lists hold raw pointers, so the entry must go before this memory does.
    Engine::UnlistComponent(*this);
}

Engine& Component::GetEngine() const {
    // Without an owner or a scene, the current engine stands in.
    if (owner_ && owner_->GetScene()) return owner_->GetScene()->GetEngine();
    return Engine::Current();
}

void Component::Enabled(bool value) {
    enabled_ = value;
    // During scene building only the flag changes. Afterwards the engine gets the combined state:
    // enabling under an inactive owner reports false.
    if (owner_ && owner_->GetScene() && !owner_->GetScene()->Building())
        GetEngine().ComponentLive(*this, enabled_ && owner_->ActiveInHierarchy());
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(std::string name, Routine routine) {
    return GetEngine().GetScheduler().Start(*this, std::move(name), std::move(routine));
}

void Component::StopRoutine(std::string_view name) {
    GetEngine().GetScheduler().Stop(*this, name);
}

void Component::StopAllRoutines() {
    GetEngine().GetScheduler().StopAll(*this);
}

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
    GetEngine().GetScheduler().Invoke(*this, std::move(name), delay, std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    GetEngine().GetScheduler().CancelInvoke(*this, name);
}

bool Component::IsInvoking(std::string_view name) const {
    return GetEngine().GetScheduler().IsInvoking(*this, name);
}

}  // namespace platform
