#include "app/game_session.h"

#include <chrono>
#include <stdexcept>

#include "app/autopilot.h"
#include "app/data_dir.h"
#include "app/run_report.h"
#include "platform/headless_driver.h"
#include "platform/render/render_module.h"
#include "platform/render/window.h"
#include "platform/ui/ui_renderer.h"

namespace app {

namespace {
/// A real frame longer than this is played as this long: a stall must not become a jump.
constexpr float kMaxRealFrame = 0.1f;
}  // namespace

std::filesystem::path GameSession::PrepareDataDir(const PlayOptions& options) {
    std::filesystem::path folder = DataDir::Find(options.dataDir);
    DataDir::Create(folder);
    return folder;
}

GameSession::GameSession(const PlayOptions& options, std::ostream& out)
    : options_(options),
      out_(out),
      dataDir_(PrepareDataDir(options)),
      store_(DataDir::StorageFile(dataDir_)),
      analytics_(DataDir::AnalyticsFile(dataDir_)),
      haptics_(options.headless ? std::unique_ptr<platform::Haptics>(
                                      std::make_unique<platform::CountingHaptics>())
                                : std::make_unique<platform::GamepadHaptics>()),
      assets_(options.contentDir),
      loader_(assets_) {
    if (options_.headless && !options_.screenshot.empty())
        throw std::invalid_argument(
            "--screenshot needs a window: drop --headless (with no display, set "
            "SDL_VIDEODRIVER=offscreen)");
    if (options_.dt <= 0.0 || options_.dt > 1.0)
        throw std::invalid_argument("--dt must be above 0 and at most 1 second, not " +
                                    std::to_string(options_.dt));

    engine_.Provide<platform::KeyValueStore>(&store_);
    engine_.Provide<platform::Analytics>(&analytics_);
    engine_.Provide<platform::Haptics>(haptics_.get());
    engine_.Provide<platform::AssetLibrary>(&assets_);
    engine_.Screen() = {options_.width, options_.height};

    if (!options_.headless) {
        platform::WindowOptions windowOptions;
        windowOptions.width = options_.width;
        windowOptions.height = options_.height;
        window_ = std::make_unique<platform::Window>(engine_, windowOptions);
    }
    physics_ = std::make_unique<platform::PhysicsModule>(engine_);
    input_ = std::make_unique<platform::Input>(engine_);
    if (window_) {
        windowInput_ = window_->AddEventListener(
            [this](const SDL_Event& event) { input_->HandleEvent(event); });
        render_ = std::make_unique<platform::RenderModule>(engine_, *window_);
        ui_ = std::make_unique<platform::UiRenderer>(engine_);
        uiOverlay_ =
            render_->AddOverlay([this](int width, int height) { ui_->Draw(width, height); });
    }

    if (options_.autopilot) autopilot_ = std::make_unique<Autopilot>(engine_, *input_, out_);

    if (options_.scene.empty()) {
        engine_.SetScenes(loader_.ReadSceneList());
    } else {
        engine_.SetScenes({loader_.Source(options_.scene)});
    }
    engine_.LoadScene(0);
}

GameSession::~GameSession() {
    // Take the scene down while the modules its components talk to are still there.
    autopilot_.reset();
    engine_.LoadScene([](platform::Scene&) {});
}

bool GameSession::Finished(long long framesRun) const {
    if (engine_.QuitRequested()) return true;
    if (options_.frames && framesRun >= *options_.frames) return true;
    if (options_.seconds && engine_.GetTime().time + 1e-9 >= *options_.seconds) return true;
    return false;
}

void GameSession::RunHeadless() {
    platform::HeadlessDriver driver(engine_, static_cast<float>(options_.dt));
    for (long long frame = 0; !Finished(frame); ++frame) driver.RunFrames(1);
}

void GameSession::RunWindowed() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    for (long long frame = 0; !Finished(frame); ++frame) {
        const Clock::time_point now = Clock::now();
        float seconds = std::chrono::duration<float>(now - last).count();
        last = now;
        if (frame == 0 || seconds <= 0.0f) seconds = static_cast<float>(options_.dt);
        engine_.RunFrame(std::min(seconds, kMaxRealFrame));
    }
}

int GameSession::Run() {
    if (options_.headless)
        RunHeadless();
    else
        RunWindowed();
    if (!options_.screenshot.empty()) render_->SaveScreenshot(options_.screenshot);
    if (!options_.report.empty())
        RunReport::Write(options_.report,
                         RunReport::Describe(engine_, autopilot_ ? autopilot_->Milestones()
                                                                 : std::vector<Milestone>()));
    engine_.Quit();
    return 0;
}

}  // namespace app
