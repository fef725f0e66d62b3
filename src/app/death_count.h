// Counts the character's deaths in a run, for the run report.
#pragma once

#include "platform/core/event.h"
#include "platform/engine.h"

namespace app {

/// Listens to the death notification of the scene's radiation system, found once per scene at
/// its first frame, and counts the deaths of the whole run.
class DeathCount final : public platform::EngineModule {
public:
    explicit DeathCount(platform::Engine& engine);
    ~DeathCount() override;
    DeathCount(const DeathCount&) = delete;
    DeathCount& operator=(const DeathCount&) = delete;

    /// Deaths so far in this run.
    int Count() const { return count_; }

    /// Finds the scene's radiation system once and listens to it.
    void BeginFrame() override;
    /// The scene is being replaced: listen to the next one's.
    void SceneUnloading() override;

private:
    platform::Engine& engine_;
    platform::Subscription onDie_;
    bool searched_ = false;
    int count_ = 0;
};

}  // namespace app
