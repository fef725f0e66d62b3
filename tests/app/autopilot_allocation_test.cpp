// The autopilot looks at the scene and steers every frame without touching the heap: its lists
// keep their room from one look to the next, and it builds a line only when it prints one.
#include <gtest/gtest.h>

#include <sstream>

#include "allocation_counter.h"
#include "app/autopilot.h"
#include "app/data_dir.h"
#include "app/game_session.h"
#include "data/player_data.h"
#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "platform/storage/sqlite_key_value_store.h"
#include "temp_folder.h"

namespace {

/// Counts the allocations between its BeginFrame and the closing probe's.
class AllocationWindow {
public:
    /// Opens the window: added to the engine before the module measured.
    struct Open final : platform::EngineModule {
        explicit Open(AllocationWindow& window) : window_(window) {}
        void BeginFrame() override { window_.counter_.emplace(); }
        AllocationWindow& window_;
    };
    /// Closes it: added after.
    struct Close final : platform::EngineModule {
        explicit Close(AllocationWindow& window) : window_(window) {}
        void BeginFrame() override {
            window_.last_ = window_.counter_->Count();
            window_.counter_.reset();
        }
        AllocationWindow& window_;
    };

    /// Allocations inside the window in the last frame.
    std::size_t Last() const { return last_; }

private:
    std::optional<test_support::AllocationCounter> counter_;
    std::size_t last_ = 0;
};

TEST(AutopilotAllocations, SteadyFramesAllocateNothingUnlessALineIsPrinted) {
    TempFolder data;
    {
        // Past the tutorial, the autopilot mines one deposit after another.
        Vennor::PlayerData record;
        record.tutorialCompleted = true;
        platform::SqliteKeyValueStore store(app::DataDir::StorageFile(data.Path()));
        Vennor::SaveExtension::Save(store, record, Vennor::PlayerDataInstaller::saveKey);
    }
    app::PlayOptions options;
    options.headless = true;
    options.dataDir = data.Path().string();
    options.contentDir = std::string(PROSPECTOR_SOURCE_DIR) + "/content";
    std::ostringstream out;
    app::GameSession session(options, out);
    platform::Engine& engine = session.GetEngine();

    AllocationWindow window;
    AllocationWindow::Open open(window);
    AllocationWindow::Close close(window);
    engine.AddModule(open);
    app::Autopilot autopilot(engine, engine.Service<platform::Input>(), out);
    engine.AddModule(close);

    constexpr float kFrame = 1.0f / 60.0f;
    // Two cycles in: every list the autopilot keeps has seen its largest scene.
    for (int i = 0; i < 90 * 60; ++i) engine.RunFrame(kFrame);

    int quietFrames = 0;
    std::size_t allocations = 0;
    const std::size_t linesBefore = autopilot.Milestones().Said();
    for (int i = 0; i < 60 * 60; ++i) {
        const auto printed = out.tellp();
        engine.RunFrame(kFrame);
        if (out.tellp() != printed) continue;
        ++quietFrames;
        allocations += window.Last();
    }
    engine.RemoveModule(close);
    engine.RemoveModule(open);
    EXPECT_GT(autopilot.Milestones().Said(), linesBefore) << "the stretch saw no milestone";
    EXPECT_GT(quietFrames, 3000);
    EXPECT_EQ(allocations, 0u) << out.str();
}

}  // namespace
