/*
 * Counts deaths through a subscription renewed for each scene, while the count itself carries
 * over.
 */
#include "app/death_count.h"

#include "radiation/radiation_system.h"

namespace app {

DeathCount::DeathCount(platform::Engine& engine) : engine_(engine) {
    engine_.AddModule(*this);
}

DeathCount::~DeathCount() {
    engine_.RemoveModule(*this);
}

void DeathCount::BeginFrame() {
    if (searched_) return;
    // Set before the search, so a scene without a radiation system is not searched every frame.
    searched_ = true;
    if (RadiationSystem* radiation = engine_.GetScene().FindFirst<RadiationSystem>())
        onDie_ = radiation->OnDie.Add([this] { ++count_; });
}

void DeathCount::SceneUnloading() {
    onDie_ = platform::Subscription();
    searched_ = false;
}

}  // namespace app
